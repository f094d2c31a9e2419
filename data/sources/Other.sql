-- The template of a motor file: the table MotorList with every column and no row. A new user
-- motor file is a copy of it with one row added; the maker's motor files are made the same way.
CREATE TABLE MotorList (
    "Kt" REAL,
    "Operating Current" REAL,
    "Isat" REAL,
    "IGEN" REAL,
    "Inertia" REAL,
    "Tooth Count" INTEGER,
    "JerkFilterGain" REAL,
    "JerkFilterFF" REAL,
    "Test Speed 1" REAL,
    "Test Speed 2" REAL,
    "Test Speed 3" REAL,
    "3rdAmplitude" REAL,
    "3rdPhase" REAL,
    "AntiResGainA" REAL,
    "AntiResGainB" REAL,
    "Encoder Resolution" INTEGER,
    "MotorModelName" TEXT,
    "ParaName" TEXT
);
