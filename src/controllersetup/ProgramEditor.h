#pragma once
// The program editor without its widgets: the 400 slots' directory, the slot switch with its size
// question, the edit flag the one-second timer turns into ProjectModified, and the run and stop
// lines. The window (ProgramEditorWindow) shows `directory()` and `text()` and calls these.
//
//   ProgramEditor editor(state);
//   editor.load();                 // ProjectModified, LoadValues
//   editor.setText(typed);         // what the box holds
//   editor.next();                 // size question, store, show the next slot
#include <QString>
#include <QStringList>

#include <cstdint>

namespace kel {

class LinePort;
class WindowUnit;
struct AppState;
struct LinkSettings;

inline constexpr int kEditorProgramCount = 400;

// "12 - Cutter" for index 11 when the text's name is Cutter, else "12".
QString ProgramDirectoryEntry(const QString& programText, int index);
// "Program Editor - Cutter", or "Program Editor" for a text without a name.
QString ProgramEditorCaption(const QString& programText);
// The "Program Error" question for leaving an over-long program listed as `entry`.
QString ProgramSizeQuestion(const QString& entry);
// A slot below 0 or beyond 399 becomes 0.
int NormaliseProgramSlot(long long slot);
// The slot a typed directory text names: its leading number minus 1, rounded halves to even;
// slot 0 for a text without a number or a number outside 1 to 400.
int TypedProgramSlot(const QString& typed);

// "3RN12": runs program `programNumber` (text as given) on the unit.
QString RunCommandLine(const QString& unitAddress, const QString& programNumber);
// "3S".
QString StopCommandLine(const QString& unitAddress);

// What a press of Run or Stop came to.
enum class CommandOutcome { Sent, NotSent, LinkBusy };

// Run of the shown program: the unit's idle check, then "<unit>RN<n>". Holds CommBusy; a press
// that finds the link busy sends nothing. The window's `unit` is the one the run read.
CommandOutcome RunProgramFromEditor(LinePort& line, int slot, WindowUnit* unit = nullptr);
// Stop: opens the port and sends "<unit>S" to `to` (the unit the window read), else to the unit
// set now. Holds CommBusy; LinkBusy (nothing sent) when another exchange has the link.
CommandOutcome SendStopCommand(LinePort& line, const LinkSettings* to = nullptr);
// The Stop of the editor and of the run dialog: SendStopCommand, or, while the link is busy, the
// same stop kept by the link's pending stops and sent as soon as the link is free, whether or not
// the window is still open. LinkBusy then.
CommandOutcome StopProgram(LinePort& line, const LinkSettings* to = nullptr);

// The run dialog's "&Run": `value` outside 1 to 400 gives the range message; else the port and
// unit check ("Communications failed..." when it fails), the idle check, then "<unit>RN" and
// `numberText`. Holds CommBusy; nothing for a drive project or while the link is busy. The
// window's `unit` is the one the run read.
inline const QString kRunRangeText = QStringLiteral("Enter a program number between 1 and 400");
CommandOutcome RunProgramNumber(LinePort& line, long long value, const QString& numberText,
                                WindowUnit* unit = nullptr);

class ProgramEditor {
public:
    explicit ProgramEditor(AppState& state);

    // The window's load: ProjectModified, then LoadValues.
    void load();
    // Rebuilds the directory and the shown text from the project; caption and flags unchanged.
    void loadValues();
    // The shown text into the project (no size check).
    void save();

    const QStringList& directory() const { return directory_; }
    // The directory's text field.
    const QString& directoryText() const { return directoryText_; }
    const QString& text() const { return text_; }
    void setText(const QString& text) { text_ = text; }
    const QString& caption() const { return caption_; }
    int slot() const;

    // The switch every navigation uses; false when nothing changed (same slot, or No to the size
    // question).
    bool switchTo(long long slot);
    void next();
    void prev();
    // A click on list position `position` (ignored while the list is dropped down).
    void clickDirectory(int position, bool droppedDown);
    // Enter or leaving the directory's text field with `typed` in it.
    bool confirmTyped(const QString& typed);

    // A character typed into the editor box (Tab, Backspace included).
    void characterTyped() { editFlag_ = true; }
    bool editFlag() const { return editFlag_; }
    // The one-second timer.
    void tick();

private:
    void rebuildEntry(int index);

    AppState& state_;
    QStringList directory_;
    QString directoryText_;
    QString text_;
    QString caption_;
    bool editFlag_ = false;
};

}  // namespace kel
