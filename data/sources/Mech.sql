-- The catalogue of mechanical systems. Projects keep row positions (system, part number, length),
-- so rows are only ever appended to a table, never inserted, moved or removed.
--
-- MechSystemList: one row per system. ExtDisplay is the caption of the length choice with its
-- unit in parentheses, "Gear Ratio", or "N/A" for the systems without part numbers; MassEntry is
-- the unit of the load; PicNumber the picture the project wizard shows for it. A system's part numbers are in the table named after it; "Data File" names
-- the part's length table. Ratios are whole numbers, as the drive keeps them: GearRatioN motor
-- revolutions per GearRatioD millimetres, GearRatioNE per GearRatioDE inches.
--
-- A length table gives for each length the inertia of the mechanics at the motor (Value, kg-cm²,
-- without the motor), the mass that moves with the load (Addition, kg) and the factor that turns a
-- load in lb into inertia at the motor (Multiplication, kg-cm² per lb; for the gearmotors the
-- factor that takes a load inertia through the gear, 1 / ratio²).
--
-- Physics used below: a solid cylinder of density rho, length L and radius r has the inertia
-- pi rho L r^4 / 2 (steel 7850 kg/m³, aluminium 2700 kg/m³); a mass m moved by a lead l per
-- revolution looks like m (l / 2 pi)² at the motor, one on a pulley of radius r like m r².
-- 1 kg-m² = 10000 kg-cm²; 1 lb = 0.45359237 kg.

CREATE TABLE MechSystemList (MechSysName TEXT, ExtDisplay TEXT, MassEntry TEXT, PicNumber INTEGER);
INSERT INTO MechSystemList VALUES
    ('LS Lead Screws', 'Length (mm)', 'lb', 112),
    ('BD Belt Drives', 'Travel (mm)', 'kg', 113),
    ('Gearmotors', 'Gear Ratio', 'kg-cm²', 111),
    ('Mordane Series', 'Table Diameter (mm)', 'kg-cm²', 450),
    ('Motor Only', 'N/A', 'kg-cm²', 401),
    ('Non Kel Mechanics', 'N/A', 'kg-cm²', 50);

-- Lead screws: steel, nominal diameter and lead in the part number.
CREATE TABLE "LS Lead Screws" (PartNumber TEXT, "Data File" TEXT,
                               GearRatioN REAL, GearRatioD REAL, GearRatioNE REAL, GearRatioDE REAL);
INSERT INTO "LS Lead Screws" VALUES
    ('LS08-02', 'LS08Len', 1, 2, 127, 10),     -- 8 mm, lead 2 mm
    ('LS10-05', 'LS10Len', 1, 5, 127, 25),     -- 10 mm, lead 5 mm
    ('LS12-508', 'LS12Len', 25, 127, 5, 1),    -- 12 mm, lead 5.08 mm (0.2 in)
    ('LS16-10', 'LS16Len', 1, 10, 127, 50),    -- 16 mm, lead 10 mm
    ('LS20-127', 'LS20Len', 10, 127, 2, 1),    -- 20 mm, lead 12.7 mm (0.5 in)
    ('LS25-254', 'LS25Len', 5, 127, 1, 1);     -- 25 mm, lead 25.4 mm (1 in)

CREATE TABLE LS08Len (Display TEXT, Value REAL, Addition REAL, Multiplication REAL);
WITH RECURSIVE len(mm) AS (SELECT 100 UNION ALL SELECT mm + 50 FROM len WHERE mm < 600)
INSERT INTO LS08Len
SELECT CAST(mm AS TEXT), 3.14159265358979 * 7850 * (mm / 1000.0) * 0.004 * 0.004 * 0.004 * 0.004 / 2 * 10000,
       0.1, 0.45359237 * (0.2 / 6.28318530717959) * (0.2 / 6.28318530717959)
FROM len ORDER BY mm;

CREATE TABLE LS10Len (Display TEXT, Value REAL, Addition REAL, Multiplication REAL);
WITH RECURSIVE len(mm) AS (SELECT 100 UNION ALL SELECT mm + 50 FROM len WHERE mm < 800)
INSERT INTO LS10Len
SELECT CAST(mm AS TEXT), 3.14159265358979 * 7850 * (mm / 1000.0) * 0.005 * 0.005 * 0.005 * 0.005 / 2 * 10000,
       0.15, 0.45359237 * (0.5 / 6.28318530717959) * (0.5 / 6.28318530717959)
FROM len ORDER BY mm;

CREATE TABLE LS12Len (Display TEXT, Value REAL, Addition REAL, Multiplication REAL);
WITH RECURSIVE len(mm) AS (SELECT 100 UNION ALL SELECT mm + 100 FROM len WHERE mm < 1000)
INSERT INTO LS12Len
SELECT CAST(mm AS TEXT), 3.14159265358979 * 7850 * (mm / 1000.0) * 0.006 * 0.006 * 0.006 * 0.006 / 2 * 10000,
       0.2, 0.45359237 * (0.508 / 6.28318530717959) * (0.508 / 6.28318530717959)
FROM len ORDER BY mm;

CREATE TABLE LS16Len (Display TEXT, Value REAL, Addition REAL, Multiplication REAL);
WITH RECURSIVE len(mm) AS (SELECT 200 UNION ALL SELECT mm + 100 FROM len WHERE mm < 1500)
INSERT INTO LS16Len
SELECT CAST(mm AS TEXT), 3.14159265358979 * 7850 * (mm / 1000.0) * 0.008 * 0.008 * 0.008 * 0.008 / 2 * 10000,
       0.3, 0.45359237 * (1.0 / 6.28318530717959) * (1.0 / 6.28318530717959)
FROM len ORDER BY mm;

CREATE TABLE LS20Len (Display TEXT, Value REAL, Addition REAL, Multiplication REAL);
WITH RECURSIVE len(mm) AS (SELECT 200 UNION ALL SELECT mm + 100 FROM len WHERE mm < 2000)
INSERT INTO LS20Len
SELECT CAST(mm AS TEXT), 3.14159265358979 * 7850 * (mm / 1000.0) * 0.01 * 0.01 * 0.01 * 0.01 / 2 * 10000,
       0.4, 0.45359237 * (1.27 / 6.28318530717959) * (1.27 / 6.28318530717959)
FROM len ORDER BY mm;

CREATE TABLE LS25Len (Display TEXT, Value REAL, Addition REAL, Multiplication REAL);
WITH RECURSIVE len(mm) AS (SELECT 300 UNION ALL SELECT mm + 100 FROM len WHERE mm < 2500)
INSERT INTO LS25Len
SELECT CAST(mm AS TEXT), 3.14159265358979 * 7850 * (mm / 1000.0) * 0.0125 * 0.0125 * 0.0125 * 0.0125 / 2 * 10000,
       0.6, 0.45359237 * (2.54 / 6.28318530717959) * (2.54 / 6.28318530717959)
FROM len ORDER BY mm;

-- Belt drives: two aluminium pulleys (solid, width w) and a belt of mass per metre mb, as long as
-- twice the travel plus one turn of a pulley; pitch circumference 60, 120 and 150 mm.
CREATE TABLE "BD Belt Drives" (PartNumber TEXT, "Data File" TEXT,
                               GearRatioN REAL, GearRatioD REAL, GearRatioNE REAL, GearRatioDE REAL);
INSERT INTO "BD Belt Drives" VALUES
    ('BD-20T3', 'BD20T3Len', 1, 60, 127, 300),    -- 20 teeth, 3 mm pitch: 60 mm per revolution
    ('BD-24T5', 'BD24T5Len', 1, 120, 127, 600),   -- 24 teeth, 5 mm pitch: 120 mm
    ('BD-30T5', 'BD30T5Len', 1, 150, 127, 750);   -- 30 teeth, 5 mm pitch: 150 mm

CREATE TABLE BD20T3Len (Display TEXT, Value REAL, Addition REAL, Multiplication REAL);
WITH RECURSIVE len(mm) AS (SELECT 250 UNION ALL SELECT mm + 250 FROM len WHERE mm < 2000),
     p(r, w, mb) AS (SELECT 0.060 / 6.28318530717959, 0.010, 0.02)
INSERT INTO BD20T3Len
SELECT CAST(mm AS TEXT),
       (2 * 3.14159265358979 * 2700 * w * r * r * r * r / 2
        + (2 * mm / 1000.0 + 6.28318530717959 * r) * mb * r * r) * 10000,
       0.3, 0.45359237 * (r * 100) * (r * 100)
FROM len, p ORDER BY mm;

CREATE TABLE BD24T5Len (Display TEXT, Value REAL, Addition REAL, Multiplication REAL);
WITH RECURSIVE len(mm) AS (SELECT 250 UNION ALL SELECT mm + 250 FROM len WHERE mm < 3000),
     p(r, w, mb) AS (SELECT 0.120 / 6.28318530717959, 0.015, 0.04)
INSERT INTO BD24T5Len
SELECT CAST(mm AS TEXT),
       (2 * 3.14159265358979 * 2700 * w * r * r * r * r / 2
        + (2 * mm / 1000.0 + 6.28318530717959 * r) * mb * r * r) * 10000,
       0.5, 0.45359237 * (r * 100) * (r * 100)
FROM len, p ORDER BY mm;

CREATE TABLE BD30T5Len (Display TEXT, Value REAL, Addition REAL, Multiplication REAL);
WITH RECURSIVE len(mm) AS (SELECT 500 UNION ALL SELECT mm + 250 FROM len WHERE mm < 4000),
     p(r, w, mb) AS (SELECT 0.150 / 6.28318530717959, 0.020, 0.05)
INSERT INTO BD30T5Len
SELECT CAST(mm AS TEXT),
       (2 * 3.14159265358979 * 2700 * w * r * r * r * r / 2
        + (2 * mm / 1000.0 + 6.28318530717959 * r) * mb * r * r) * 10000,
       0.6, 0.45359237 * (r * 100) * (r * 100)
FROM len, p ORDER BY mm;

-- Gearmotors: planetary gearheads by motor frame. Every ratio table lists the same ratios in the
-- same order, and GearMotorRatio holds their distance ratios in that order: one turn of the output
-- is one distance unit. A ratio table's Value is the gearhead's inertia at its input, Jin + Jout /
-- ratio²; a load inertia at the output is taken through the gear by Multiplication = 1 / ratio².
CREATE TABLE Gearmotors (PartNumber TEXT, "Data File" TEXT,
                         GearRatioN REAL, GearRatioD REAL, GearRatioNE REAL, GearRatioDE REAL);
INSERT INTO Gearmotors VALUES
    ('GM17-P', 'GM17Ratio', 1, 1, 1, 1),
    ('GM23-P', 'GM23Ratio', 1, 1, 1, 1),
    ('GM34-P', 'GM34Ratio', 1, 1, 1, 1);

CREATE TABLE GearRatios (ratio REAL);
INSERT INTO GearRatios VALUES (3), (4), (5), (7), (10), (15), (20), (50), (100);

CREATE TABLE GM17Ratio (Display TEXT, Value REAL, Addition REAL, Multiplication REAL);
INSERT INTO GM17Ratio
SELECT CAST(CAST(ratio AS INTEGER) AS TEXT) || ':1', 0.006 + 0.05 / (ratio * ratio), 0, 1 / (ratio * ratio)
FROM GearRatios ORDER BY rowid;

CREATE TABLE GM23Ratio (Display TEXT, Value REAL, Addition REAL, Multiplication REAL);
INSERT INTO GM23Ratio
SELECT CAST(CAST(ratio AS INTEGER) AS TEXT) || ':1', 0.03 + 0.4 / (ratio * ratio), 0, 1 / (ratio * ratio)
FROM GearRatios ORDER BY rowid;

CREATE TABLE GM34Ratio (Display TEXT, Value REAL, Addition REAL, Multiplication REAL);
INSERT INTO GM34Ratio
SELECT CAST(CAST(ratio AS INTEGER) AS TEXT) || ':1', 0.2 + 3.0 / (ratio * ratio), 0, 1 / (ratio * ratio)
FROM GearRatios ORDER BY rowid;

CREATE TABLE GearMotorRatio (GearRatioN REAL, GearRatioD REAL);
INSERT INTO GearMotorRatio SELECT ratio, 1 FROM GearRatios ORDER BY rowid;

DROP TABLE GearRatios;

-- Mordane Series: rotary tables on a worm gear; the table top is an aluminium disc 15 mm thick,
-- taken through the worm (1 / ratio²), plus the worm's own 0.02 kg-cm². One turn of the table is
-- one distance unit.
CREATE TABLE "Mordane Series" (PartNumber TEXT, "Data File" TEXT,
                               GearRatioN REAL, GearRatioD REAL, GearRatioNE REAL, GearRatioDE REAL);
INSERT INTO "Mordane Series" VALUES
    ('MRT-60', 'MRT60Dia', 60, 1, 60, 1),
    ('MRT-90', 'MRT90Dia', 90, 1, 90, 1),
    ('MRT-180', 'MRT180Dia', 180, 1, 180, 1);

CREATE TABLE MRT60Dia (Display TEXT, Value REAL, Addition REAL, Multiplication REAL);
WITH RECURSIVE d(mm) AS (SELECT 100 UNION ALL SELECT mm + 50 FROM d WHERE mm < 300)
INSERT INTO MRT60Dia
SELECT CAST(mm AS TEXT),
       0.02 + 3.14159265358979 * 2700 * 0.015 * power4 / 2 * 10000 / (60 * 60), 0, 1.0 / (60 * 60)
FROM (SELECT mm, (mm / 2000.0) * (mm / 2000.0) * (mm / 2000.0) * (mm / 2000.0) AS power4 FROM d) ORDER BY mm;

CREATE TABLE MRT90Dia (Display TEXT, Value REAL, Addition REAL, Multiplication REAL);
WITH RECURSIVE d(mm) AS (SELECT 100 UNION ALL SELECT mm + 50 FROM d WHERE mm < 300)
INSERT INTO MRT90Dia
SELECT CAST(mm AS TEXT),
       0.02 + 3.14159265358979 * 2700 * 0.015 * power4 / 2 * 10000 / (90 * 90), 0, 1.0 / (90 * 90)
FROM (SELECT mm, (mm / 2000.0) * (mm / 2000.0) * (mm / 2000.0) * (mm / 2000.0) AS power4 FROM d) ORDER BY mm;

CREATE TABLE MRT180Dia (Display TEXT, Value REAL, Addition REAL, Multiplication REAL);
WITH RECURSIVE d(mm) AS (SELECT 150 UNION ALL SELECT mm + 50 FROM d WHERE mm < 400)
INSERT INTO MRT180Dia
SELECT CAST(mm AS TEXT),
       0.02 + 3.14159265358979 * 2700 * 0.015 * power4 / 2 * 10000 / (180 * 180), 0, 1.0 / (180 * 180)
FROM (SELECT mm, (mm / 2000.0) * (mm / 2000.0) * (mm / 2000.0) * (mm / 2000.0) AS power4 FROM d) ORDER BY mm;
