#pragma once
// The Travix mechanics page of the wizard (step 25) without its widgets: the mechanical system of
// the catalogue "Mech.mdb", its part and extension, the move unit, the distance ratio of the
// user's own mechanics and the load. Every choice goes straight into the drive setup values; the
// chosen rows are the flow's iMechSystemRow, iMechPartRow and iMechExtRow.
//
// The catalogue (MechanicsCatalogue) is opened for each action and closed when it ends; table
// names read from it are looked up in its own table list. Whatever it lacks (the file, a table, a column, a
// row, a value, the "(" of an extension caption) is told once per action, naming the file; the
// page stays usable with what it could show. A distance ratio term is never 0 and a load that is
// not a number is never stored.
//
//   TravixMechanicsPage page(flow);
//   page.ReselectMechSystem();     // Next from the motor page
//   page.chooseSystem(2);          // a click in the system list
//   page.leave();                  // Next: MechSystemInertia
#include "MechanicsCatalogue.h"
#include "UnitsConverter.h"
#include "WizardFlow.h"

#include <QString>
#include <QStringList>

namespace kel {

// What the page shows.
struct TravixMechanicsView {
    QStringList systems;  // DBList1
    int systemRow = -1;
    int picture = 0;
    bool partVisible = true;  // lblWMechanical 1, cboWMechPN
    QStringList parts;
    int partRow = -1;
    bool extVisible = true;  // lblWMechanical 2 and 5, cboWMechExt
    QStringList extensions;
    int extRow = -1;
    QString extCaption;                                           // lblWMechanical 2
    QString extUnit;                                              // lblWMechanical 5
    QString inertiaLabel = QStringLiteral("Kel System Inertia");  // lblWMechanical 3
    QString inertiaText;                                          // txtWMechInertia
    QString loadLabel = QStringLiteral("Load Mass");              // lblWMLoadInertia
    QString loadText = QStringLiteral("0");                       // txtWMLoadInertia
    QString loadUnit = QStringLiteral("( kg )");                  // lblWMInertiaUnit
    int moveUnit = 1;                                             // cboMUnit
    bool ratioVisible = false;                                    // fraWMRatio
    bool ratioEnabled = true;
    QString text1 = QStringLiteral("1");  // motor revolutions
    QString text2 = QStringLiteral("1");  // distance
    QString label24 = QStringLiteral("Motor ( revs )");
    QString label26 = QStringLiteral("Distance ( revs )");
};

class TravixMechanicsPage {
public:
    explicit TravixMechanicsPage(WizardFlow& flow);
    ~TravixMechanicsPage();
    TravixMechanicsPage(const TravixMechanicsPage&) = delete;
    TravixMechanicsPage& operator=(const TravixMechanicsPage&) = delete;

    static const QStringList& MoveUnitNames();  // "steps", "revs", "mm", "inches"

    // Next from the motor page (a Travix project only): the system of iMechSystemRow selected.
    void ReselectMechSystem();

    // The user's choices; each runs its handling.
    void chooseSystem(int listRow);
    void choosePart(int position);
    void chooseExtension(int position);
    void chooseMoveUnit(int position);

    // The distance ratio fields (first: Text1, the motor revolutions). A change keeps the text a
    // whole number of at most 7 digits, cutting what is not; a 0 is refused (the text before comes
    // back); an empty field keeps its term until it is left, when the term's text comes back.
    void ratioChanged(bool first, const QString& text);
    void ratioLeft(bool first);

    // The load field's keys: Backspace; ".", "/" and digits while the text is under 7 characters.
    static bool LoadKeyAccepted(const QString& text, QChar key);
    void loadTyped(const QString& text);
    // Leaving the load field, or Enter in it: the load stored as the drive holds it.
    void storeLoad();
    // The page left by a button: storeLoad when the field's text has not been taken yet.
    void takeLoad();

    // The units converter on the load unit label, and its OK.
    ConverterHandOver converterCall() const;
    void converterDone(double value);

    // Next: pending texts taken, MechSystemInertia from the System Inertia field.
    void leave();

    const TravixMechanicsView& view() const { return view_; }
    double dMechAddition = 0;
    double dMechMultiplication = 0;
    const QString& systemName() const { return systemName_; }
    // The load unit as the unit label gives it (load_unit::).
    std::int16_t loadUnitFromLabel() const;

private:
    bool isUserRatioSystem() const;
    QString dataFile();
    void showLoad();

    WizardFlow& flow_;
    MechanicsCatalogue catalogue_;
    TravixMechanicsView view_;
    QString systemName_;
    bool loadDirty_ = false;
};

}  // namespace kel
