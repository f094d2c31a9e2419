/*
 * Holds the step resolution, the discrete I/O and the summary logic of the Travix wizard, all
 * writing into the flow's drive setup. Typed or picked resolution text only marks the page
 * pending. check then parses it and holds it to whole multiples of 4 × ToothCount and to 100000,
 * asking before it corrects. The I/O page packs one 4-bit function code per input into
 * InputDefinitions and keeps the polarity bits through per-input high and low masks.
 * ReadServoSetup works out the total inertia, scales the motor gains to it and appends the summary
 * lines.
 */
#include "TravixResolutionPage.h"

#include "DriveAxisSetup.h"
#include "DriveCodecs.h"
#include "DriveHelpers.h"
#include "DriveIoSetup.h"
#include "NumberPattern.h"
#include "NumberText.h"
#include "ProgramFolder.h"


#include <cmath>
#include <optional>

namespace kel {

namespace {

// The most characters KeyAccepted lets the resolution field hold.
constexpr int kResolutionFieldLength = 7;
constexpr std::int64_t kMaxResolution = 100000;
// The resolution taken when the field is left empty.
constexpr std::int64_t kEmptyResolution = 200;
// The number of input and output list entries; positions at or past these are ignored, and larger
// stored codes are read as 0.
constexpr int kInputEntries = 9;
constexpr int kOutputEntries = 4;

// A resolution text as a whole number: digits, with "," between them; nothing otherwise.
std::optional<std::int64_t> WholeResolution(const QString& text)
{
    // Spaces and every ',' go before the digit test, so "25,100" gives 25100 and "-5" or "2.5"
    // give nothing. At most 9 digits, so the value always fits.
    QString digits = text.trimmed();
    digits.remove(u',');
    if (digits.isEmpty() || digits.size() > 9)
        return std::nullopt;
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return digits.toLongLong();
}

}  // namespace

// --- resolution ---

TravixResolutionPage::TravixResolutionPage(WizardFlow& flow) : flow_(flow) {}

void TravixResolutionPage::cboWCmdType_Click(int /*position*/)
{
    DriveSetup& s = flow_.state().drive.setup;
    // Only one command type exists, so the chosen position is ignored.
    commandType = 0;
    label = QStringLiteral("Step Resolution");
    visible = true;
    // A missing or damaged list is told, naming the file, as the drive setup window tells it.
    resolutions = ReadResolutionList(ProgramFolder(), flow_.state().prompts());
    // The field may show separators; WholeResolution strips them when check parses it.
    text = FormatPattern(s.StepResolution, QStringLiteral("##,##0"));
    s.StepCommandType = 0;
    // Both cleared so that leave runs check at least once after the page is prepared.
    pending_ = false;
    checked_ = false;
}

void TravixResolutionPage::chooseEntry(int position)
{
    if (position < 0 || position >= resolutions.size())
        return;
    // Taken only by the check, as a typed value is: a refused pick leaves the resolution it found.
    text = resolutions[position];
    // The picked row is not parsed here; check does that.
    pending_ = true;
}

bool TravixResolutionPage::KeyAccepted(const QString& current, QChar key)
{
    // Backspace is always allowed; the current text passed in is the text without its selection.
    if (key == QChar(8))
        return true;
    return key >= u'0' && key <= u'9' && current.size() < kResolutionFieldLength;
}

void TravixResolutionPage::typed(const QString& t)
{
    text = t;
    pending_ = true;
}

void TravixResolutionPage::leave()
{
    // Checks text that changed, or a page that has never been checked.
    if (pending_ || !checked_)
        check();
}

void TravixResolutionPage::check()
{
    DriveSetup& s = flow_.state().drive.setup;
    pending_ = false;
    checked_ = true;
    // An empty field becomes 200 before `previous` is read, so a declined correction falls back to
    // 200.
    if (text.trimmed().isEmpty()) {
        s.StepResolution = static_cast<std::int32_t>(kEmptyResolution);
        text = QString::number(kEmptyResolution);
    }
    const std::int32_t previous = s.StepResolution;
    const std::optional<std::int64_t> typed = WholeResolution(text);
    // Row text or typed text that is not digits and commas.
    if (!typed) {
        // Not a whole number (a list row of any content): the value stays.
        text = QString::number(previous);
        return;
    }
    const std::int64_t r = *typed;
    // Example with ToothCount 50: t is 200. 150 is raised to 200, 150000 is held to 100000, and
    // 25100 is rounded down to 25000 because 25100 % 200 is 100. The tests run in that order, so
    // the limit is applied without rounding to a multiple.
    const std::int64_t t = 4 * static_cast<std::int64_t>(s.ToothCount);
    std::optional<std::int64_t> corrected;
    // Without teeth there is no multiple to keep: only the upper limit holds.
    if (t > 0 && r < t)
        corrected = t;
    else if (r > kMaxResolution)
        corrected = kMaxResolution;
    else if (t > 0 && r % t != 0)
        corrected = r / t * t;
    // The value is stored before asking, so it is in place whether or not a correction is offered.
    s.StepResolution = static_cast<std::int32_t>(std::min<std::int64_t>(r, INT32_MAX));
    if (corrected) {
        const PromptAnswer a =
            flow_.state().prompts().ask(QStringLiteral("Setup Error"),
                                        QStringLiteral("The Step Resolution has been set to an invalid value.")
                                            + QStringLiteral(" Do you wish to have Kinvora correct this value?"),
                                        PromptIcon::Question, PromptButtons::YesNo);
        // Yes takes the correction; No restores the value held before this check.
        s.StepResolution = a == PromptAnswer::Yes
            ? static_cast<std::int32_t>(std::min<std::int64_t>(*corrected, INT32_MAX))
            : previous;
    }
    // Plain digits with no separators, whatever was typed.
    text = QString::number(s.StepResolution);
}

// --- I/O ---

TravixIoPage::TravixIoPage(WizardFlow& flow) : flow_(flow) {}

QStringList TravixIoPage::InputItems(int n)
{
    // Each of the four inputs may have its own list.
    return DriveIoNames::inputList(n);
}

QStringList TravixIoPage::OutputItems()
{
    // The wizard names code 2 "Moving".
    QStringList list = DriveIoNames::outputList();
    // Replaces the second entry, list index 1.
    list[1] = QStringLiteral("Moving");
    return list;
}

QString TravixIoPage::Caption(bool activeHigh)
{
    return activeHigh ? QStringLiteral("A.H.") : QStringLiteral("A.L.");
}

QString TravixIoPage::Tooltip(bool activeHigh)
{
    return activeHigh ? QStringLiteral("Active High") : QStringLiteral("Active Low");
}

void TravixIoPage::LoadWIODefinitions()
{
    DriveSetup& s = flow_.state().drive.setup;
    // Inputs 1 and 2 mean active high with bits 1 and 2 set. Inputs 3 and 4 mean active low with
    // bits 4 and 8 set.
    highMasks = {1, 2, 0, 0};
    lowMasks = {0, 0, 4, 8};
    for (int n = 0; n < 4; ++n) {
        // Input n is the nibble at bits 4n: 0x0321 gives codes 1, 2, 3 and 0.
        std::int32_t code = (s.InputDefinitions >> (4 * n)) & 0xF;
        if (code > kInputEntries)
            code = 0;
        // Going through chooseInput writes the code back as the list shows it, so a code with no
        // entry is stored as 0.
        chooseInput(n, InputFunctionToListIndex(code));
        const std::size_t i = static_cast<std::size_t>(n);
        const bool bit = (s.InputPolarity & (highMasks[i] | lowMasks[i])) != 0;
        // High when a high-mask bit is set or a low-mask bit is clear. Example: input 3 with
        // InputPolarity 4 has its low bit set, so it is active low.
        inputHigh[i] =
            (highMasks[i] != 0 && bit) || (lowMasks[i] != 0 && !bit) || (highMasks[i] == 0 && lowMasks[i] == 0);
    }
    std::int32_t code = s.OutputDefinition;
    // Only the low nibble is tested against the list; a code in range is passed on whole.
    if ((code & 0xF) > kOutputEntries)
        code = 0;
    chooseOutput(OutputFunctionToListIndex(code));
    // Only bit 0 holds the output's polarity.
    outputHigh = (s.OutputPolarity & 1) != 0;
}

void TravixIoPage::chooseInput(int n, int position)
{
    if (n < 0 || n > 3 || position < 0 || position >= kInputEntries)
        return;
    DriveSetup& s = flow_.state().drive.setup;
    inputSelected[static_cast<std::size_t>(n)] = position;
    // Maps the list position to the stored function code.
    std::int32_t code = ListIndexToInputFunction(position);
    // Input 4 cannot be a move select: both its "Undefined" entries store 0.
    if (n == 3 && code == 8)
        code = 0;
    const std::int32_t shift = 4 * n;
    // Keeps the low 16 bits and clears this input's nibble; for n = 2 that is mask 0xF00.
    std::int32_t v = s.InputDefinitions & 0xFFFF & ~(0xF << shift);
    s.InputDefinitions = v | (code << shift);
}

void TravixIoPage::chooseOutput(int position)
{
    if (position < 0 || position >= kOutputEntries)
        return;
    outputSelected = position;
    flow_.state().drive.setup.OutputDefinition = ListIndexToOutputFunction(position);
}

void TravixIoPage::toggleInput(int n)
{
    if (n < 0 || n > 3)
        return;
    DriveSetup& s = flow_.state().drive.setup;
    const std::size_t i = static_cast<std::size_t>(n);
    // Each toggle sets the chosen state's bit and clears the other mask's bit, so the two bits of
    // one input never disagree.
    if (!inputHigh[i]) {
        inputHigh[i] = true;
        s.InputPolarity = (s.InputPolarity | highMasks[i]) & ~lowMasks[i];
    } else {
        inputHigh[i] = false;
        s.InputPolarity = (s.InputPolarity & ~highMasks[i]) | lowMasks[i];
    }
}

void TravixIoPage::toggleOutput()
{
    DriveSetup& s = flow_.state().drive.setup;
    outputHigh = !outputHigh;
    // Other bits of OutputPolarity are kept.
    s.OutputPolarity = outputHigh ? (s.OutputPolarity | 1) : (s.OutputPolarity & ~1);
}

// --- summary ---

void WorkOutServoInertia(WizardFlow& flow, const TravixSummaryTexts& t)
{
    DriveSetup& s = flow.state().drive.setup;
    const double L = s.LoadMassOrInertia;
    double reflected = L;
    // "lb" is tested before "kg )", so a label holding both counts as pounds.
    if (t.loadUnitLabel.contains(QStringLiteral("lb"))) {
        s.LoadUnit = load_unit::Pounds;
        // Example: L = 10 lb, addition 0, multiplication 1 gives 10 × 0.45359 × 2.205, about 10.0.
        reflected = (L * 0.45359 + t.addition) * 2.205 * t.multiplication;
    } else if (t.loadUnitLabel.contains(QStringLiteral("kg )"))) {
        s.LoadUnit = load_unit::Kilograms;
        // Example: L = 2 kg, addition 0, multiplication 1 gives 4.41.
        reflected = (L + t.addition) * 2.205 * t.multiplication;
    } else {
        s.LoadUnit = load_unit::Inertia;
        reflected = t.systemName == QLatin1String("Gearmotors") ? L * t.multiplication * 0.837854403 : L;
    }
    // The mechanics' own inertia plus the load as reflected above.
    s.TotalInertia = s.MechSystemInertia + reflected;
}

void ReadServoSetup(WizardFlow& flow, const TravixSummaryTexts& t)
{
    DriveSetup& s = flow.state().drive.setup;
    // Inertia comes first because the gains are scaled to the TotalInertia it writes.
    WorkOutServoInertia(flow, t);
    // Scaled to the load, and held where the drive axis window would hold them, so that what the
    // builder sends is a setup that window takes.
    flow.scaleMotorGains();

    const QString& unit = t.moveUnitText;
    flow.addFinish1(QStringLiteral("Setup->Axis->Motor:"));
    flow.addFinish2(QStringLiteral("Kel Motor:  ") + t.motorText);
    flow.addFinish2(QStringLiteral("*Motor Operating Current:  ")
                    + FormatPattern(s.OperatingCurrent, QStringLiteral("#####0.0#")) + QStringLiteral(" A"));
    flow.addFinish(QStringLiteral(" "));

    flow.addFinish1(QStringLiteral("Setup->Axis->Command:"));
    flow.addFinish2(QStringLiteral("*Command Type:  ") + t.commandTypeText);
    // Separators are removed so that Val reads the whole number.
    QString resolution = t.resolutionText;
    resolution.remove(u',');
    flow.addFinish2(t.resolutionLabel + QStringLiteral(":  ")
                    + FormatPattern(Val(resolution), QStringLiteral("###########0")));
    flow.addFinish2(QStringLiteral("*Stop Rate:  ") + FormatPattern(s.StopRate, QStringLiteral("#####0.0#"))
                    + QStringLiteral(" ") + unit + QStringLiteral("/sec²"));
    // StepDirection 0 is shown as "+", any other value as "-".
    flow.addFinish2(s.StepDirection == 0 ? QStringLiteral("*Direction:  +") : QStringLiteral("*Direction:  -"));
    flow.addFinish2(s.ShutdownPolarity != 0 ? QStringLiteral("*Shutdown Polarity:  Active High")
                                            : QStringLiteral("*Shutdown Polarity:  Active Low"));
    flow.addFinish2(QStringLiteral("*Jog Velocity High:  ") + FormatPattern(s.JogVelHigh, QStringLiteral("##0.0#"))
                    + QStringLiteral(" ") + unit + QStringLiteral("/sec"));
    flow.addFinish2(QStringLiteral("*Jog Velocity Low:  ") + FormatPattern(s.JogVelLow, QStringLiteral("##0.0#"))
                    + QStringLiteral(" ") + unit + QStringLiteral("/sec"));
    flow.addFinish2(QStringLiteral("*Jog Acceleration:  ") + FormatPattern(s.JogAccel, QStringLiteral("##0.0#"))
                    + QStringLiteral(" ") + unit + QStringLiteral("/sec²"));
    flow.addFinish(QStringLiteral(" "));

    flow.addFinish1(QStringLiteral("Setup->Axis->Mechanics:"));
    flow.addFinish2(QStringLiteral("Gear Ratio:  ") + FormatPattern(s.GearRatioMotorRevs, QStringLiteral("######0"))
                    + QStringLiteral(":") + FormatPattern(s.GearRatioDistance, QStringLiteral("######0")));
    flow.addFinish2(QStringLiteral("Distance Units:  ") + unit);
    flow.addFinish2(QStringLiteral("Total System Inertia:  ")
                    + FormatPattern(s.TotalInertia, QStringLiteral("####0.0###")) + QStringLiteral(" kg-cm²"));
    flow.addFinish(QStringLiteral(" "));

    flow.addFinish1(QStringLiteral("Setup->Axis->Advanced:"));
    flow.addFinish2(QStringLiteral("*Damping Gain 1:  ") + FormatPattern(s.AntiResGainA, QStringLiteral("#######0")));
    flow.addFinish2(QStringLiteral("*Damping Gain 2:  ") + FormatPattern(s.AntiResGainB, QStringLiteral("#######0.0")));
    flow.addFinish2(QStringLiteral("*Current Reduction Rest:  Disabled"));
    flow.addFinish2(QStringLiteral("*Current Reduction Idle:  Disabled"));
    flow.addFinish2(QStringLiteral("*Multi-Stepping:  Disabled"));
    flow.addFinish2(QStringLiteral("*Dynamic Smoothing:  Enabled"));
    flow.addFinish2(QStringLiteral("*Stall Detection:  Enabled"));
    flow.addFinish(QStringLiteral(" "));

    flow.addFinish1(QStringLiteral("Setup->I/O->Inputs:"));
    // Inputs are numbered 1 to 4 in the summary, from the other pages' texts and captions.
    for (std::size_t n = 0; n < 4; ++n)
        flow.addFinish2(QString::number(n + 1) + QStringLiteral(": ") + t.inputTexts[n] + QStringLiteral("  ")
                        + t.inputCaptions[n]);
    flow.addFinish(QStringLiteral(" "));
    flow.addFinish1(QStringLiteral("Setup->I/O->Output"));
    flow.addFinish2(QStringLiteral("1: ") + t.outputText + QStringLiteral("  ") + t.outputCaption);
    flow.addFinish(QStringLiteral(" "));
}

}  // namespace kel
