-- Step resolutions of the drive, and the two motor-library index tables. The program keeps its
-- library index in memory, so the index tables stay empty; they are here for the layout's sake.
CREATE TABLE StepResolution (ResolutionString TEXT);
INSERT INTO StepResolution (ResolutionString) VALUES
    ('200'), ('400'), ('1000'), ('2000'), ('5000'), ('10000'), ('12800'), ('18000'), ('20000'),
    ('25000'), ('25400'), ('36000'), ('50000'), ('50800'), ('100000');

CREATE TABLE MotorList (FilePath TEXT, SpecialMotor INTEGER);
CREATE TABLE MotorFilePath (FilePath TEXT, SpecialMotor INTEGER);
