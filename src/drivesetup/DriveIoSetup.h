#pragma once
// The drive I/O window's model: a working copy of the four I/O values of the drive setup, shown as
// list positions and polarity buttons, and written back when the window is read. The list texts are
// also the names the status window gives its lamps. No widgets here.
#include "DriveSetup.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace kel {

constexpr int kDriveInputCount = 4;
// Input 4 cannot select "Move Select": its list shows "Undefined" in that place.
constexpr int kMoveSelectPosition = 5;

// The names of the drive's I/O functions in list order.
namespace DriveIoNames {
// The list of input n (0 to 3).
QStringList inputList(int n);
QStringList outputList();
// The name of the current code of input n, and of the output, as the lists show it.
QString inputName(const DriveSetup& setup, int n);
QString outputName(const DriveSetup& setup);
// The polarity button's caption and tooltip.
QString polarityCaption(bool activeHigh);
QString polarityTooltip(bool activeHigh);
// The lamp label of input n and of the output: the name and "  ( A.H. )" or "  ( A.L. )".
QString inputLampText(const DriveSetup& setup, int n);
QString outputLampText(const DriveSetup& setup);
}  // namespace DriveIoNames

class DriveIoSetup {
public:
    // Load_IO_Setups: the working copy from the drive setup.
    void load(const DriveSetup& setup);

    // What the window shows: a code its list does not hold shows no entry (-1), and stays as
    // stored until the user chooses.
    int inputPosition(int n) const;
    int outputPosition() const;
    bool inputActiveHigh(int n) const;
    bool outputActiveHigh() const;

    // The user's choices.
    void setInputPosition(int n, int position);
    void setOutputPosition(int position);
    void toggleInputPolarity(int n);
    void toggleOutputPolarity();

    // Read_IO_Form: writes the copy into the drive setup; true when a value changed.
    bool readBack(DriveSetup& setup) const;

    std::int32_t inputDefinitions() const;

private:
    std::array<int, kDriveInputCount> inputPositions_{7, 7, 7, 7};
    int outputPosition_ = 3;
    std::int32_t storedInputs_ = 0;
    std::int32_t storedOutput_ = 0;
    std::int32_t inputPolarity_ = 0;
    std::int32_t outputPolarity_ = 0;
};

}  // namespace kel

namespace kel {

// The status window's I/O lamps as the I/O window's OK reaches them: the status window implements
// it beside its RegisteredWindow (kind DriveStatus).
class DriveIoLamps {
public:
    virtual ~DriveIoLamps() = default;
    // Relabels the lamps from the drive setup's current I/O values.
    virtual void SetIOStatus() = 0;
};

}  // namespace kel
