#pragma once
// The mechanical system setup's rules (the window is MechanicsSetupDialog): a system of the
// catalogue Mech.mdb, its part number and length, the load, the move unit and the distance ratio.
// Every choice is written into the drive setup values at once; OK works out the total inertia and
// hands it, with the move unit and the ratio, to the drive axis window; Cancel puts back what the
// dialog found when it opened.
//
// The catalogue is read through MechanicsCatalogue, opened for each action of the user; rows are
// taken by position, as the setup values keep them. A missing table, column or row, or an empty
// value, is told once, naming the file and what is missing; failed() is then true and the window
// acts as Cancel. A stored position past the end of its table is such a missing row.
//
//   MechanicsSetup mech(state.drive.setup, prompts, ProgramFolder());
//   if (!mech.load()) return reject();
//   mech.activate();                       // the stored choice fills the window
//   mech.selectSystem(2); if (mech.failed()) return reject();
//   mech.ok(axisWindow);
#include "DriveSetup.h"
#include "MechanicsCatalogue.h"
#include "Prompts.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace kel {

// What OK hands to the drive axis window.
class MechanicsReceiver {
public:
    virtual ~MechanicsReceiver() = default;
    // The total inertia T in kg-cm², and the move unit and distance ratio the dialog left in the
    // setup values; the window shows them and takes T as its new total inertia.
    virtual void takeMechanics(double totalInertia, std::int16_t moveUnit, double motorRevs, double distance) = 0;
};

// What the window shows.
struct MechanicsView {
    QStringList systems;  // listMechSys
    int systemRow = -1;
    QStringList partNumbers;  // cboMechPN
    int partIndex = -1;
    QStringList lengths;  // cboMechExt
    int lengthIndex = -1;
    int moveUnitIndex = -1;          // cboMoveUnit
    bool partVisible = true;         // lblPartNumber, cboMechPN
    bool lengthVisible = true;       // Label1, cboMechExt, Label5
    bool ratioFrameVisible = false;  // fraDisRatio in the place of the part and length row
    bool ratioEnabled = true;        // fraDisRatio, the two fields and their labels
    QString systemInertiaLabel = QStringLiteral("Kel System Inertia");
    QString systemInertiaText = QStringLiteral("0");
    QString loadLabel = QStringLiteral("Load Mass");
    QString loadText = QStringLiteral("0");
    QString loadUnitLabel = QStringLiteral("( kg )");
    QString lengthCaption;                                          // Label1
    QString lengthUnit;                                             // Label5
    QString ratioMotorLabel = QStringLiteral("Motor ( revs )");     // Label2
    QString ratioDistanceLabel = QStringLiteral("Distance Units");  // Label3
    QString ratioNText;
    QString ratioDText;
};

class MechanicsSetup {
public:
    MechanicsSetup(DriveSetup& setup, Prompts& prompts, QString programFolder);
    ~MechanicsSetup();
    MechanicsSetup(const MechanicsSetup&) = delete;
    MechanicsSetup& operator=(const MechanicsSetup&) = delete;

    // Load: the copy for Cancel and the system list. False when the catalogue cannot be read.
    bool load();
    // The first activation (later ones do nothing): the stored system is selected, which fills
    // the window from the stored values.
    void activate();
    // A message about the catalogue was shown: the window acts as Cancel.
    bool failed() const;

    const MechanicsView& view() const { return view_; }
    double addition() const { return addition_; }
    double multiplication() const { return multiplication_; }

    // The user's choices; each runs the rules that follow from it.
    void selectSystem(int row);
    void selectPartNumber(int index);
    void selectLength(int index);
    void selectMoveUnit(int index);

    // Keys of the ratio fields: digits, at most 7 characters; nothing while the unit is steps.
    static bool RatioFieldAccepts(std::int16_t moveUnit, const QString& before, const QString& after);
    void ratioTyped(bool motorRevs, const QString& text);
    // Leaving a ratio field: empty is a ratio term of 1 (the field stays empty), 0 becomes 1.
    void ratioLeft(bool motorRevs);

    // Keys of the load field: digits and ".", at most 7 characters.
    static bool LoadFieldAccepts(const QString& before, const QString& after);
    void loadTyped(const QString& text);
    // Enter in, or leaving, the load field: the load is stored in the drive's scaled-decimal form.
    void storeLoad();

    // The units converter on the load unit label, and what it gave back (shown, not stored).
    struct ConverterCall {
        QString table;
        double value = 0;
    };
    ConverterCall loadConverter() const;
    void loadConverterDone(double value);

    // OK: LoadUnit from the unit label, the total inertia to the receiver.
    void ok(MechanicsReceiver& receiver);
    // Cancel, and the close box: the values as they were at load.
    void cancel();
    // The total inertia OK would hand over now.
    double totalInertia() const;

private:
    QString systemName() const { return systemName_; }
    bool isUserRatioSystem() const;
    std::int16_t loadUnitFromLabel() const;
    void showLoad();

    DriveSetup& s_;
    Prompts& prompts_;
    QString path_;
    MechanicsCatalogue catalogue_;
    MechanicsView view_;

    struct Saved {
        double LoadMassOrInertia, TotalInertia;
        std::int16_t MechSystem, MechPartNumber, MechLength, MoveUnit;
        double GearRatioMotorRevs, GearRatioDistance;
    } saved_{};

    QString systemName_;
    QString extDisplay_;
    double addition_ = 0;
    double multiplication_ = 0;
    bool activated_ = false;
    bool loadDirty_ = false;
    bool ratioNDirty_ = false;
    bool ratioDDirty_ = false;
};

}  // namespace kel
