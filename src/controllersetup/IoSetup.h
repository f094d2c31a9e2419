#pragma once
// What the I/O configuration window shows and writes: the function lists of the discrete inputs,
// outputs and opto points with their selections, the opto types and the output-state buttons,
// loaded from and written into the records OP, ID, OD and the three OE records. No widgets: the
// window mirrors an IoView, and the I/O status window reads the same view without a window.
//
//   IoView view;
//   IO_Load(state, view, state.prompts());   // the lists of the type, selected from the records
//   view.optoOutput[2] = true;                // opto point 3 set to output
//   WriteIoSetup(state.project, view);         // OP, ID, OD and OE from what the view shows
#include "AppState.h"
#include "IoFunctions.h"

#include <array>

namespace kel {

class Prompts;

// One list box: its entries and the entry shown (-1: none).
struct IoChoice {
    IoList list;
    int selected = -1;

    QString shownText() const { return selected >= 0 && selected < list.size() ? list.names[selected] : QString(); }
};

inline const QString kStateOn = QStringLiteral("On");
inline const QString kStateOff = QStringLiteral("Off");
inline const QString kStateUnchanged = QStringLiteral("X");

struct IoView {
    std::array<IoChoice, 8> inputs;    // Indata(1) to Indata(8)
    std::array<IoChoice, 8> outputs;   // Out(1) to Out(8)
    std::array<IoChoice, 8> optoIn;    // OptoIn(1) to OptoIn(8)
    std::array<IoChoice, 8> optoOut;   // OptoOut(1) to OptoOut(8)
    std::array<bool, 8> optoOutput{};  // the type button of opto point n reads "Output"
    // Captions of the state buttons: outputs 1 to 8, then opto points 1 to 8.
    std::array<QString, 16> powerUp;
    std::array<QString, 16> fault;
    std::array<QString, 16> stop;
    bool optoTabEnabled = true;
    // What the user changed since the records were shown; the write-back writes nothing else.
    // An opto point's type or either of its lists marks the point.
    std::array<bool, 8> inputEdited{};
    std::array<bool, 8> outputEdited{};
    std::array<bool, 8> optoEdited{};
    bool powerUpEdited = false;
    bool faultEdited = false;
    bool stopEdited = false;

    // What the view showed when the records were loaded.
    struct Shown {
        std::array<int, 8> inputs{};
        std::array<int, 8> outputs{};
        std::array<int, 8> optoIn{};
        std::array<int, 8> optoOut{};
        std::array<bool, 8> optoOutput{};
        std::array<QString, 16> powerUp;
        std::array<QString, 16> fault;
        std::array<QString, 16> stop;
    } loaded;

    IoView();

    // What the user changed: an edit that shows what the records showed again (an opto point
    // clicked Input, Output, Input) is none. An opto point shows its type and that type's list.
    bool inputChanged(int n) const;
    bool outputChanged(int n) const;
    bool optoChanged(int n) const;
    bool powerUpChanged() const { return powerUpEdited && powerUp != loaded.powerUp; }
    bool faultChanged() const { return faultEdited && fault != loaded.fault; }
    bool stopChanged() const { return stopEdited && stop != loaded.stop; }
};

inline const QString kIdTooShort = QStringLiteral("The ID command has too few parameters.");
inline const QString kOdTooShort = QStringLiteral("The OD command has too few parameters.");
inline const QString kOptoTooShort = QStringLiteral("The ID, OD or OP command has too few parameters.");

// Refills every list for the project's type and shows the stored values; a value too short is
// told (one box each, in this order) and leaves its lists without a selection.
void IO_Load(const Project& project, IoView& view, Prompts& prompts);

// Writes what the user changed in the view into OP, ID, OD and the OE records: the positions of the
// changed lists and opto points, and an OE record whole when its buttons show another state; every
// other character keeps its stored text. ID, OD and OP shorter than a position written are first
// completed with the type's default characters; a list without a selection leaves its character
// as it is. Does not touch ProjectModified.
void WriteIoSetup(Project& project, const IoView& view);

// The state buttons: the power-up state toggles On/Off; fault and stop cycle On, Off, X.
QString NextPowerUpState(const QString& caption);
QString NextOutputState(const QString& caption);

// The texts the I/O status window shows for points 1 to 8.
struct IoShownTexts {
    std::array<QString, 8> input;
    std::array<QString, 8> output;
    std::array<QString, 8> optoType;      // "Input" or "Output"
    std::array<QString, 8> optoFunction;  // of the list the type shows
};
IoShownTexts ShownIoTexts(const IoView& view);

}  // namespace kel
