-- Unit conversion tables, one per quantity. A row is one unit: its name, a flag that is 0 on the
-- last unit of the list, and the factor f by which a value in the first unit becomes a value in
-- this unit. The factors are worked out here from the units' definitions:
--   1 lbf = 0.45359237 kg x 9.80665 m/s^2, 1 ozf = 0.028349523125 kg x 9.80665 m/s^2,
--   1 kgf = 9.80665 N, 1 in = 2.54 cm, 1 ft = 30.48 cm.

-- Torque, first unit N-m (two tables: the drive axis window and the motor editor each name one).
CREATE TABLE RKtTable (UnitType TEXT, More INTEGER, Factor REAL);
INSERT INTO RKtTable VALUES
    ('N-m', 1, 1),
    ('N-cm', 1, 100),
    ('mN-m', 1, 1000),
    ('kgf-cm', 1, 100 / 9.80665),
    ('oz-in', 1, 1 / (0.028349523125 * 9.80665 * 0.0254)),
    ('lb-in', 1, 1 / (0.45359237 * 9.80665 * 0.0254)),
    ('lb-ft', 0, 1 / (0.45359237 * 9.80665 * 0.3048));

CREATE TABLE TorUnit (UnitType TEXT, More INTEGER, Factor REAL);
INSERT INTO TorUnit SELECT UnitType, More, Factor FROM RKtTable ORDER BY rowid;

-- Inertia, first unit kg-cm^2.
CREATE TABLE Rinertia (UnitType TEXT, More INTEGER, Factor REAL);
INSERT INTO Rinertia VALUES
    ('kg-cm²', 1, 1),
    ('g-cm²', 1, 1000),
    ('kg-m²', 1, 0.0001),
    ('oz-in²', 1, 1 / (0.028349523125 * 2.54 * 2.54)),
    ('lb-in²', 1, 1 / (0.45359237 * 2.54 * 2.54)),
    ('lb-ft²', 1, 1 / (0.45359237 * 30.48 * 30.48)),
    -- 1 oz-in-s^2 = 1 ozf-in x s^2: 0.028349523125 x 9.80665 N x 0.0254 m x s^2 in kg-m^2, x 10000.
    ('oz-in-s²', 1, 1 / (0.028349523125 * 9.80665 * 0.0254 * 10000)),
    ('lb-in-s²', 0, 1 / (0.45359237 * 9.80665 * 0.0254 * 10000));

-- Mass, first unit kg.
CREATE TABLE MassUnit (UnitType TEXT, More INTEGER, Factor REAL);
INSERT INTO MassUnit VALUES
    ('kg', 1, 1),
    ('g', 1, 1000),
    ('lb', 1, 1 / 0.45359237),
    ('oz', 0, 1 / 0.028349523125);
