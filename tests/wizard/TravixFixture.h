/*
 * Builds a throwaway program folder for the wizard tests and a wizard model over a fresh project
 * that uses it. The constructor copies shipped data files in and writes the mechanics catalogue
 * and the resolution list as databases. It writes five motor files, each a copy of Other.mdb with
 * one MotorList row inserted. The model is created last, so its first load sees all of them. Tests
 * drive the model's flow, or a dialog built on the same fx.state, and use entry() to find a
 * motor's position in whichever list is shown.
 */
#pragma once
// A program folder of the Travix wizard tests: a small motor library, a small mechanics catalogue,
// the step resolutions and the shipped unit tables; the wizard's model on a fresh project.
#include "ProgramFolderFor.h"
#include "ProjectFixture.h"
#include "SqlTestFiles.h"
#include "WizardModel.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace kel::test {

// The catalogue: a system of each kind the page treats apart, and two damaged ones.
inline const QStringList kTravixMechSql = {
    "CREATE TABLE MechSystemList (MechSysName TEXT, ExtDisplay TEXT, MassEntry TEXT, PicNumber INTEGER)",
    "INSERT INTO MechSystemList VALUES ('Screws', 'Length (mm)', 'lb', 112), ('Belts', 'Travel (mm)', 'kg', 113), "
    "('Gearmotors', 'Gear Ratio', 'kg-cm²', 111), ('Motor Only', 'N/A', 'kg-cm²', 401), "
    "('Non Kel Mechanics', 'N/A', 'kg-cm²', 50), ('Ghost', 'Length (mm)', 'kg', 112), "
    "('Bare', 'Length', 'kg', 112)",
    "CREATE TABLE Screws (PartNumber TEXT, \"Data File\" TEXT, GearRatioN REAL, GearRatioD REAL, "
    "GearRatioNE REAL, GearRatioDE REAL)",
    "INSERT INTO Screws VALUES ('S1', 'S1Len', 1, 2, 127, 10), ('S2', 'S2Len', 1, 5, 127, 25)",
    "CREATE TABLE S1Len (Display TEXT, Value REAL, Addition REAL, Multiplication REAL)",
    "INSERT INTO S1Len VALUES ('100', 0.5, 0.1, 0.25), ('200', 1.0, 0.2, 0.5)",
    "CREATE TABLE S2Len (Display TEXT, Value REAL, Addition REAL, Multiplication REAL)",
    "INSERT INTO S2Len VALUES ('300', 2.0, 0.5, 2)",
    "CREATE TABLE Belts (PartNumber TEXT, \"Data File\" TEXT, GearRatioN REAL, GearRatioD REAL, "
    "GearRatioNE REAL, GearRatioDE REAL)",
    "INSERT INTO Belts VALUES ('B1', 'S2Len', 1, 60, 2, 5)",
    "CREATE TABLE Gearmotors (PartNumber TEXT, \"Data File\" TEXT, GearRatioN REAL, GearRatioD REAL, "
    "GearRatioNE REAL, GearRatioDE REAL)",
    "INSERT INTO Gearmotors VALUES ('G17', 'G17Ratio', 1, 1, 1, 1)",
    "CREATE TABLE G17Ratio (Display TEXT, Value REAL, Addition REAL, Multiplication REAL)",
    "INSERT INTO G17Ratio VALUES ('5:1', 0.3, 0, 0.04), ('10:1', 0.2, 0, 0.01)",
    "CREATE TABLE GearMotorRatio (GearRatioN REAL, GearRatioD REAL)",
    "INSERT INTO GearMotorRatio VALUES (5, 1), (10, 1)",
    "CREATE TABLE Bare (PartNumber TEXT, \"Data File\" TEXT, GearRatioN REAL, GearRatioD REAL, "
    "GearRatioNE REAL, GearRatioDE REAL)",
    "INSERT INTO Bare VALUES ('X1', 'S1Len', 1, 4, 1, 4)",
};

// Shared base of the page tests and the dialog tests; fx holds the project state and the fake
// prompts that every other member works on.
struct TravixFixture {
    ProjectFixture fx{QStringLiteral("K140")};
    // The program folder sits inside fx's directory.
    QString folder = fx.dir.filePath(QStringLiteral("program"));
    // Created on the folder in the constructor and held for as long as the fixture lives.
    std::unique_ptr<ProgramFolderFor> programFolder;
    std::unique_ptr<WizardModel> model;

    TravixFixture()
    {
        QDir().mkpath(folder);
        programFolder = std::make_unique<ProgramFolderFor>(folder);
        for (const char* db : {"Other.mdb", "UnitConv.mdb", "wizard-mechanics.txt"})
            QFile::copy(QDir(QStringLiteral(KEL_PROGRAM_DATA_DIR)).filePath(QLatin1String(db)), path(db));
        // Copies keep the source's permissions; Other.mdb is made writable because motor() copies
        // it as the template for each motor file and then writes a row into the copy.
        QFile::setPermissions(path("Other.mdb"), QFile::permissions(path("Other.mdb")) | QFileDevice::WriteOwner);
        MakeDatabase(path("Mech.mdb"), kTravixMechSql);
        // Three resolution strings: two usable ones, with and without a thousands comma, and one
        // that is not a number.
        MakeDatabase(path("ServoTun.mdb"),
                     {"CREATE TABLE StepResolution (ResolutionString TEXT)",
                      "INSERT INTO StepResolution VALUES ('200'), ('25,000'), ('abc')"});
        // Motors: inertia tells the files apart.
        motor("B Group", "K17", "0.5", "50");
        // twin exists in two folders; 'a group' sorts first when case is ignored, so its twin
        // (0.2, 100 teeth) is listed before B Group's (0.1, 50 teeth).
        motor("B Group", "twin", "0.1", "50");
        motor("a group", "twin", "0.2", "100");
        // Only the capitalised folder ending marks a special motor; the lower-case folder tests
        // that distinction.
        motor("My Special Motors", "U1", "0.3", "50");
        motor("x special motors", "L1", "0.4", "50");
        fx.state.project.ProjectIsNew = true;
        fx.state.windows.DialogCancelled = true;
        // The project is marked new and DialogCancelled is set before the model is built over the
        // state and load() reads the folder.
        model = std::make_unique<WizardModel>(fx.state);
        model->flow.load();
    }

    QString path(const QString& relative) const { return QDir(folder).filePath(relative); }

    // A motor file; `values` overrides the row's SQL when given.
    QString motor(const QString& group, const QString& name, const QString& inertia, const QString& teeth,
                  const QString& values = QString())
    {
        const QString dir = path(QStringLiteral("Step Motors/") + group);
        QDir().mkpath(dir);
        const QString file = QDir(dir).filePath(name + QStringLiteral(".mdb"));
        QFile::copy(path("Other.mdb"), file);
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner);
        // The default row fills the MotorList columns by position, with inertia fifth and tooth
        // count sixth; a non-empty values replaces it, so tests can write named columns, NULLs,
        // text or no row at all.
        const QString row = values.isEmpty()
            ? QStringLiteral("VALUES (1.2, 2.0, 2.5, 2.2, %1, %2, 1000, 3641, 4.0, 2.0, 1.0, 120, 30, 300, 3.5, 2000, "
                             "'x Stepper Motor', 'x')")
                  .arg(inertia, teeth)
            : values;
        // Inserted into the MotorList table that the copied template already holds.
        MakeDatabase(file, {QStringLiteral("INSERT INTO MotorList ") + row});
        return file;
    }

    DriveSetup& setup() { return fx.state.drive.setup; }
    WizardFlow& flow() { return model->flow; }

    // Step 0 with a Travix type, then Next to the motor page.
    void toMotorPage(int option = 14)
    {
        // Option 14 is the default; any other option is passed through as given.
        flow().chooseController(option);
        flow().navigate(WizardButton::Next);
    }
    // The list position of the nth motor of a name, in the list `shown` (the fixture's model when
    // none).
    int entry(const QString& name, int nth = 0, const WizardModel* shown = nullptr) const
    {
        const QStringList& items = (shown ? shown : model.get())->travixMotor.items;
        // Counts only exact matches: in {twin, K17, twin, U1, L1}, entry("twin", 1) skips index 0
        // and returns 2; it returns -1 when the name appears fewer than nth + 1 times.
        int seen = 0;
        for (int i = 0; i < items.size(); ++i)
            if (items[i] == name && seen++ == nth)
                return i;
        return -1;
    }
};

}  // namespace kel::test
