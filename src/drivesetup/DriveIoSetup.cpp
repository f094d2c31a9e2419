/*
 * Converts between the drive setup's packed I/O words and the list positions and polarity flags an
 * editor shows. The input definitions word holds one 4-bit function code per input. load splits it
 * into list positions, marking a code the list cannot show as -1, and keeps the original words so
 * such codes are written back unchanged. The setters change positions and polarity bits in this
 * copy; readBack packs them again and writes them into the setup. DriveIoNames builds list texts
 * and lamp captions straight from a DriveSetup.
 */
#include "DriveIoSetup.h"

#include "DriveHelpers.h"

namespace kel {

namespace {

bool ValidInput(int n)
{
    return n >= 0 && n < kDriveInputCount;
}

std::int32_t InputCode(std::int32_t definitions, int n)
{
    // Input n owns bits 4n to 4n+3, so input 0 is the low nibble.
    return (definitions >> (4 * n)) & 0xF;
}

// Inputs 1 and 2 are active high with their bit set, inputs 3 and 4 with it clear.
bool ActiveHigh(std::int32_t polarity, int n)
{
    const auto i = static_cast<std::size_t>(n);
    if (InputHighMasks[i] != 0)
        return (polarity & InputHighMasks[i]) != 0;
    return (polarity & InputLowMasks[i]) == 0;
}

// The position of input n's code in its list; -1 for a code the list does not hold.
int InputPosition(std::int32_t definitions, int n)
{
    const std::int32_t code = InputCode(definitions, n);
    const std::int32_t position = InputFunctionToListIndex(code);
    // The last input's list shows "Undefined" at the move-select position, so a code landing there
    // cannot be shown.
    if (n == kDriveInputCount - 1 && position == kMoveSelectPosition)
        return -1;
    // A nonzero code that does not map back to itself through its list position is unknown to the
    // list.
    return code != 0 && ListIndexToInputFunction(position) != code ? -1 : position;
}

std::int32_t InputCodeAt(int n, int position)
{
    // Choosing "Undefined" on the last input stores code 0.
    if (n == kDriveInputCount - 1 && position == kMoveSelectPosition)
        return 0;
    return ListIndexToInputFunction(position);
}

}  // namespace

namespace DriveIoNames {

QStringList inputList(int n)
{
    QStringList list;
    for (const IoFunction& f : InputFunctionList())
        list << QString::fromLatin1(f.Text);
    if (n == kDriveInputCount - 1)
        list[kMoveSelectPosition] = QStringLiteral("Undefined");
    return list;
}

QStringList outputList()
{
    QStringList list;
    for (const IoFunction& f : OutputFunctionList())
        list << QString::fromLatin1(f.Text);
    return list;
}

QString inputName(const DriveSetup& setup, int n)
{
    if (!ValidInput(n))
        return {};
    // QStringList::value gives an empty string for a position outside the list.
    return inputList(n).value(InputFunctionToListIndex(InputCode(setup.InputDefinitions, n)));
}

QString outputName(const DriveSetup& setup)
{
    return outputList().value(OutputFunctionToListIndex(setup.OutputDefinition));
}

QString polarityCaption(bool activeHigh)
{
    return activeHigh ? QStringLiteral("A.H.") : QStringLiteral("A.L.");
}

QString polarityTooltip(bool activeHigh)
{
    return activeHigh ? QStringLiteral("Active High") : QStringLiteral("Active Low");
}

QString inputLampText(const DriveSetup& setup, int n)
{
    if (!ValidInput(n))
        return {};
    return inputName(setup, n) + QStringLiteral("  ( ") + polarityCaption(ActiveHigh(setup.InputPolarity, n))
        + QStringLiteral(" )");
}

QString outputLampText(const DriveSetup& setup)
{
    return outputName(setup) + QStringLiteral("  ( ") + polarityCaption((setup.OutputPolarity & 1) != 0)
        + QStringLiteral(" )");
}

}  // namespace DriveIoNames

void DriveIoSetup::load(const DriveSetup& setup)
{
    storedInputs_ = setup.InputDefinitions;
    storedOutput_ = setup.OutputDefinition;
    for (int n = 0; n < kDriveInputCount; ++n)
        inputPositions_[static_cast<std::size_t>(n)] = InputPosition(setup.InputDefinitions, n);
    const std::int32_t output = OutputFunctionToListIndex(setup.OutputDefinition);
    // An unknown output code gets -1, as unknown input codes do, so readBack keeps the stored
    // code.
    outputPosition_ =
        setup.OutputDefinition != 0 && ListIndexToOutputFunction(output) != setup.OutputDefinition ? -1 : output;
    inputPolarity_ = setup.InputPolarity;
    outputPolarity_ = setup.OutputPolarity;
}

int DriveIoSetup::inputPosition(int n) const
{
    return ValidInput(n) ? inputPositions_[static_cast<std::size_t>(n)] : -1;
}

int DriveIoSetup::outputPosition() const
{
    return outputPosition_;
}

bool DriveIoSetup::inputActiveHigh(int n) const
{
    return ValidInput(n) && ActiveHigh(inputPolarity_, n);
}

bool DriveIoSetup::outputActiveHigh() const
{
    return (outputPolarity_ & 1) != 0;
}

void DriveIoSetup::setInputPosition(int n, int position)
{
    if (ValidInput(n))
        inputPositions_[static_cast<std::size_t>(n)] = position;
}

void DriveIoSetup::setOutputPosition(int position)
{
    outputPosition_ = position;
}

void DriveIoSetup::toggleInputPolarity(int n)
{
    if (!ValidInput(n))
        return;
    const auto i = static_cast<std::size_t>(n);
    // XOR with both masks flips whichever bit the input uses, so ActiveHigh's answer turns over.
    inputPolarity_ ^= InputHighMasks[i] | InputLowMasks[i];
}

void DriveIoSetup::toggleOutputPolarity()
{
    outputPolarity_ ^= 1;
}

std::int32_t DriveIoSetup::inputDefinitions() const
{
    std::int32_t word = 0;
    // Packs from the highest input down, shifting one nibble each step. If input 1 has code 5,
    // input 0 has code 3 and the others have 0, the word is 5*16+3 = 83.
    for (int n = kDriveInputCount - 1; n >= 0; --n) {
        const int position = inputPositions_[static_cast<std::size_t>(n)];
        // A -1 position puts back the code that load read.
        word = word * 16 + (position < 0 ? InputCode(storedInputs_, n) : InputCodeAt(n, position));
    }
    return word;
}

bool DriveIoSetup::readBack(DriveSetup& setup) const
{
    bool changed = false;
    const std::int32_t inputs = inputDefinitions();
    const std::int32_t output = outputPosition_ < 0 ? storedOutput_ : ListIndexToOutputFunction(outputPosition_);
    // All four words are written below whatever the result; changed only tells the caller whether
    // any of them differed from the setup.
    changed = changed || inputs != setup.InputDefinitions;
    changed = changed || inputPolarity_ != setup.InputPolarity;
    changed = changed || output != setup.OutputDefinition;
    changed = changed || outputPolarity_ != setup.OutputPolarity;
    setup.InputDefinitions = inputs;
    setup.InputPolarity = inputPolarity_;
    setup.OutputDefinition = output;
    setup.OutputPolarity = outputPolarity_;
    return changed;
}

}  // namespace kel
