#pragma once
// The rules of the stored move editor without its widgets: the texts of its seven rows and of the
// scan time, what leaving a field, choosing a move type, OK and Cancel do with them and with the
// project's moves. The window shows `rows()` and `scanText()` after each call.
//
// - A field's value reaches the project when the field is left; the move types and the scan time
//   only with OK. Every change of a value marks the project modified, so a later exit asks.
// - Only a field the user edited (typed into, or whose text a rule of another field changed) is
//   read back: a value shown with fewer decimals than it holds keeps them.
// - A move's type is derived from its row only where the user changed what it is derived from
//   (the option chosen, or a home move's velocity sign); an untouched row keeps the type it has,
//   a home type the window cannot show apart or a type word read back from a drive included.
// - Text that passes the key filter but is no number ("/", "1/2", "." alone) puts the field's last
//   accepted value back; the distance takes "." and "-" alone as empty.
// - Cancel puts the rows' values back as they were at opening (or at the last reload).
#include "AppState.h"

#include <array>

namespace kel {

enum class MoveField { Accel, Decel, Velocity, Position, ScanTime };
enum class MoveOption { Inc, Abs, Home };

struct StoredMoveRow {
    QString accel, decel, velocity, position;
    MoveOption option = MoveOption::Abs;
    // The user typed into the field (accel, decel, velocity, position), also where the text came
    // out as it was shown.
    std::array<bool, 4> typed{};
};

class StoredMoveEditor {
public:
    explicit StoredMoveEditor(AppState& state);

    // Shows the project's moves. `opening` marks the project modified, as opening the window does,
    // and clears the changed flag; a reload after a retrieve does neither.
    void load(bool opening);

    // Whether a key with this character code may go into a field whose text is `text`.
    static bool keyPasses(MoveField field, const QString& text, int keyCode);

    void leaveAccel(int k) { leaveRamp(k, false); }
    void leaveDecel(int k) { leaveRamp(k, true); }
    void leaveVelocity(int k);
    void leavePosition(int k);
    // Enter in the scan-time field, or leaving it (which also shows "0" for an empty field).
    void roundScanTime(bool leaving);
    void chooseOption(int k, MoveOption option);

    // Takes all seven rows into the project (no conversion, no limits).
    void updateMoveProfile();
    void ok();
    void cancel();

    std::array<StoredMoveRow, kStoredMoveCount>& rows() { return rows_; }
    QString& scanText() { return scanText_; }
    bool movesChanged() const { return movesChanged_; }

    QString accelFormat() const;
    QString velocityFormat() const;
    QString distanceFormat() const;

private:
    void leaveRamp(int k, bool decel);
    void markChanged();
    void showAccel(int k);
    void showDecel(int k);
    void showVelocity(int k);
    void showDistance(int k);
    void applyType(int k);
    bool typeEdited(int k);
    bool correct(int k, const char* phrase, bool above);
    QString& text(int k, MoveField field);
    bool edited(int k, MoveField field);
    void shown(int k, MoveField field);

    AppState& state_;
    std::array<StoredMoveRow, kStoredMoveCount> rows_{};
    QString scanText_;
    bool movesChanged_ = false;
    std::array<double, kStoredMoveCount> lastAccel_{}, lastDecel_{}, lastVelocity_{}, lastDistance_{};
    // The rows' project values at opening, for Cancel.
    std::array<double, kStoredMoveCount> openAccel_{}, openDecel_{}, openVelocity_{}, openDistance_{};
    QString lastScanText_;
    // The option each row showed at opening, and whether the user changed a home move's velocity.
    std::array<MoveOption, kStoredMoveCount> openOption_{};
    std::array<bool, kStoredMoveCount> velocityTaken_{};
    // The texts as last shown: accel, decel, velocity, position.
    std::array<std::array<QString, 4>, kStoredMoveCount> shownTexts_{};
};

}  // namespace kel
