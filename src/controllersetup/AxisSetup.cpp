/*
 * The axis setup window's logic, worked without widgets. LoadAxisSetup sets the type's rules,
 * copies records 0 to 60 of the project's setup table into WorkingCopy, and fills the controls for
 * axis 0. Each Load* method shows the current axis's item, and each Read* method writes a control
 * back through InsCmd or writeChoice only where it no longer shows the stored item. Switching axis
 * reads the shown axis before loading the next one. OK checks the home offset and copies back only
 * the owned records. While Loading is set, click handlers skip their cascades, and itemShownOn
 * runs a probe copy to learn what an untouched axis would write.
 */
#include "AxisSetup.h"

#include "AxisUnits.h"
#include "ControllerDefaults.h"
#include "ControllerTypes.h"
#include "EntryRules.h"
#include "LookupTables.h"
#include "MotorCodes.h"
#include "NumberText.h"
#include "ProjectModel.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace kel {

namespace {

// Records of the setup table by mnemonic.
namespace r {
// Indices into the setup table and WorkingCopy. The numbers in the gaps (6 to 11, 21 to 23, 33)
// have no mnemonic here, and Owned leaves them out.
constexpr int MT = 0, MR = 1, AU = 2, VU = 3, DU = 4, GR = 5, ET = 12, JA = 13, JL = 14, JH = 15, JE = 16, HE = 17,
              HF = 18, HS = 19, HO = 20, EM = 24, ER = 25, FE = 26, IR = 27, IT = 28, HM = 29, PG = 30, PV = 31,
              BK = 32, SR = 34, MD = 35, MV = 36, AM = 37, AH = 38, AW = 39, FA = 40, FV = 41, KI = 42, KP = 43,
              KV = 44, EL = 45, FL = 46, BV = 47, CU = 48, AR = 49, MH = 50, MI = 51, WA = 52, RE = 53, IL = 54;
}  // namespace r

// Records 0 to 60 are copied into WorkingCopy on load. Only those that Owned accepts go back to
// the project table.
constexpr int kWorkingRecords = 61;

// These are the records the window may change. Records 6 to 11, 21 to 23, 33 and 55 to 60 are
// loaded but never written back, so edits to them in WorkingCopy are dropped at OK.
bool Owned(int record)
{
    return (record >= 0 && record <= 5) || (record >= 12 && record <= 20) || (record >= 24 && record <= 32)
        || (record >= 34 && record <= 54);
}

// The option a stored number selects; none (-1) for a number no option has.
int OptionIndex(const QString& text, int count)
{
    // A number rounds to the option it names. For example, "1" with count 2 gives 1, while "7"
    // with count 5, or any negative value, gives -1 and selects nothing.
    const std::int64_t i = RoundHalfEvenToInt(Val(text));
    return i >= 0 && i < count ? static_cast<int>(i) : -1;
}

int ZeroOrOne(const QString& text)
{
    // Any value other than zero counts as 1, so "3" and "-1" both read as 1.
    return Val(text) == 0 ? 0 : 1;
}

// The caption a toggle shows for its stored item.
int DirectionShown(const QString& text)
{
    // Only the exact text "0" shows option 0. Empty text, " 0" and "0.0" all show option 1.
    return text == u"0" ? 0 : 1;
}

int InductanceShown(const QString& text)
{
    // Only the exact text "L" shows the low-inductance caption. Any other text, empty included,
    // shows 0.
    return text == u"L" ? 1 : 0;
}

int WaveShown(const QString& text)
{
    return text == u"1" ? 1 : 0;
}

int JogEnableShown(const QString& text)
{
    // The option is inverted: a stored 1 shows option 0, and anything else shows option 1.
    // ReadJogControls inverts it back.
    return Val(text) == 1 ? 0 : 1;
}

int HomeEdgeShown(const QString& text)
{
    return ZeroOrOne(text) == 0 ? 1 : 0;  // its options run the other way
}

bool Ticked(const QString& text)
{
    // A tick needs the value to round to exactly 1. "2" is unticked.
    return RoundHalfEvenToInt(Val(text)) == 1;
}

QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The type groups match whole names exactly. The Calyra group comes from IsCalyraType.
bool IsServoType(const QString& t)
{
    return t == u"Q3140" || t == u"Q3150";
}

bool IsIndexerType(const QString& t)
{
    return t == u"K140" || t == u"K150";
}

bool IsStepperType(const QString& t)
{
    return t == u"V5140" || t == u"V5150";
}

bool Between(int v, int low, int high)
{
    return v >= low && v <= high;
}

// A stored home offset that is a number, or empty, is shown in the box's form and meets its check
// at OK; any other text is shown as it is written and goes unchecked, as no number.
bool HomeOffsetIsNumber(const QString& item)
{
    // An empty offset counts as a number. It is shown in the box's form and checked at OK.
    if (item.isEmpty())
        return true;
    const std::optional<double> n = ReadEntryNumber(item);
    // Text that reads as infinity or NaN is not a number here. It is shown as written and left
    // unchecked.
    return n && std::isfinite(*n);
}

// A stored item into its field, held as it is written: an item the user does not edit is
// written back as it was.
void LoadItem(NumberEntry& entry, const QString& item)
{
    entry.loadStored(item);
}

}  // namespace

// The window keeps a reference to the application state. Every load, read and write-back goes
// through it.
AxisSetup::AxisSetup(AppState& state) : state_(state) {}

void AxisSetup::traced(const char* handler)
{
    if (trace)
        trace(handler);
}

// Reads the current axis's item from WorkingCopy, not from the project table. Edits made earlier
// in this session are therefore seen.
QString AxisSetup::item(int record) const
{
    return GetAxisValue(record, WorkingCopy, CurrentAxis);
}

// Only axes 0 to 3 exist, so any other axis is ignored.
void AxisSetup::InsCmd(const QString& text, int record, int axis)
{
    if (axis < 0 || axis > 3)
        return;
    // An item that already reads as the text keeps its stored text, spaces included.
    if (text == GetAxisValue(record, WorkingCopy, axis).trimmed())
        return;
    // In a probe (see itemShownOn) the write is recorded in the map and WorkingCopy stays
    // untouched. This is also why a probe's InsCmd never pads and never starts a further probe.
    if (probed_) {
        (*probed_)[record] = text;
        return;
    }
    // A value with fewer items than the unit has axes stands for the axes beyond with its last
    // item: it gets an item for every axis, each other one what the window shows on that axis.
    QStringList items = HeldSetupItems(WorkingCopy[static_cast<size_t>(record)].Value);
    // The value grows to at least the written axis plus one, and to the unit's axis count clamped
    // to 1..4. Example: value "5" read as one item, AxisCount 3, writing "7" on axis 2. Then count
    // is 3, axis 1 gets what the window shows there, and the result is "5,<shown on 1>,7".
    const int count =
        std::max({static_cast<int>(items.size()), axis + 1, std::clamp<int>(state_.project.AxisCount, 1, 4)});
    for (int k = static_cast<int>(items.size()); k < count; ++k)
        items << (k == axis ? text : itemShownOn(record, k));
    items[axis] = text;
    WorkingCopy[static_cast<size_t>(record)].Value = items.join(u',');
}

QString AxisSetup::itemShownOn(int record, int axis) const
{
    // The axis loaded and read as the window loads and reads it, with nothing edited: what it
    // would write, or the item as it is where it would keep that.
    AxisSetup probe(*this);
    // The probe is a copy of this window. Clearing its callbacks keeps it from tracing handlers or
    // asking for a controller again, and probed_ sends every InsCmd into the written map.
    probe.trace = nullptr;
    probe.selectController = nullptr;
    std::map<int, QString> written;
    probe.probed_ = &written;
    probe.CurrentAxis = axis;
    // Loading and then reading with nothing edited leaves in written only what the window would
    // write on its own, such as defaults set by a motor cascade.
    probe.LoadAllControls();
    probe.ReadAllControls();
    if (const auto it = written.find(record); it != written.end())
        return it->second;
    // Where the probe writes nothing, the stored item stays. An axis with no stored item gets what
    // an absent item shows.
    const std::optional<QString> item = HeldSetupItem(WorkingCopy[static_cast<size_t>(record)].Value, axis);
    return item ? *item : probe.absentItemShown(record);
}

// Gives the item an axis without one would show. Unit records go through the same code-to-index
// mapping that an empty stored code gets, so the result round-trips.
QString AxisSetup::absentItemShown(int record) const
{
    const bool linear = isLinear();
    switch (record) {
    // A list that shows no entry: an empty item, which shows none again.
    case r::MT: return controls.motor.selected < 0 ? QString() : MotorCode;
    case r::MR:
        return controls.resolution.selected < 0 ? QString() : GetMotorResolutionCode(controls.resolution.text());
    case r::DU: {
        const QStringList entries = DistanceEntries(linear);
        return DistanceCodeForText(entries.value(DistanceIndexForCode({}, entries)));
    }
    case r::VU: return VelocityCodeForIndex(VelocityIndexForCode({}, linear), linear);
    case r::AU: return AccelerationCodeForIndex(AccelerationIndexForCode({}, linear), linear);
    // An absent ratio shows as zero over zero, written in the "a:b" form that
    // ReadMechanicsControls writes.
    case r::GR: return QStringLiteral("0:0");
    case r::MD: return Flag(DirectionShown({}) != 0);
    case r::MH: return InductanceShown({}) != 0 ? QStringLiteral("L") : QStringLiteral("H");
    default: return QStringLiteral("0");  // a number field, or the option an empty item selects
    }
}

// Writes a list or toggle choice only when the control no longer shows the stored item, so an
// untouched option keeps its stored text.
void AxisSetup::writeChoice(int record, bool asStored, const QString& code)
{
    if (!asStored)
        InsCmd(code, record, CurrentAxis);
}

void AxisSetup::setMotorCode(const QString& code)
{
    MotorCode = code;
    // MotorCodeValue is the code rounded to 16 bits. The code ranges and comparisons below read
    // it, while MotorCode keeps the text.
    MotorCodeValue = RoundToInt16(Val(code));
}

// ---- the window as a whole ---------------------------------------------------------------------

void AxisSetup::LoadAxisSetup()
{
    // labelName is set again after EnableControlsByControllerType, because selectController may
    // change the controller type.
    labelName = state_.project.ControllerType;
    CurrentAxis = 0;
    EnableControlsByControllerType();
    labelName = state_.project.ControllerType;
    for (int i = 0; i < kWorkingRecords; ++i)
        WorkingCopy[static_cast<size_t>(i)] = state_.project.SetupParameterTable[static_cast<size_t>(i)];
    LoadAllControls();
    // The axis buttons; selecting "Axis 1" runs its handler.
    enabledAxisButtons = std::clamp<int>(state_.project.AxisCount, 0, 4);
    selectedAxis = 0;
    AxisNum_Click(0);
}

void AxisSetup::ReadAndSave()
{
    // The project is marked modified on every save, even when nothing was changed.
    state_.project.ProjectModified = true;
    ReadAllControls();
    WriteBackWorkingCopy();
}

bool AxisSetup::OK()
{
    // An offset the user typed into was already checked as they typed, and a stored non-number is
    // never checked. Otherwise a failing check shows its message, puts in 0 and returns false
    // without saving.
    if (!controls.homeOffsetEdited && HomeOffsetIsNumber(item(r::HO)) && !HomeOffsetText_Change())
        return false;
    ReadAndSave();
    return true;
}

void AxisSetup::AxisNum_Click(int axis)
{
    traced("AxisNum_Click");
    // During a load, the selection set by the fill is not a user's click. It must not read the
    // half-filled controls into the axis.
    if (Loading)
        return;
    // The shown axis is read into WorkingCopy before CurrentAxis changes, so its edits are kept.
    // Out-of-range axes clamp to 0..3.
    ReadAllControls();
    CurrentAxis = std::clamp(axis, 0, 3);
    selectedAxis = CurrentAxis;
    LoadAllControls();
}

void AxisSetup::LoadAllControls()
{
    // Loading suppresses the cascades of the click handlers that the fills call. Without it,
    // loading a stored motor would overwrite its gains, units and home settings with defaults.
    Loading = true;
    LoadMotorControls();
    LoadEncoderControls();
    LoadMechanicsControls();
    LoadJogControls();
    LoadHomeControls();
    LoadTuningControls();
    LoadClampingControls();
    Loading = false;
}

void AxisSetup::ReadAllControls()
{
    ReadMotorControls();
    ReadEncoderControls();
    ReadMechanicsControls();
    ReadJogControls();
    ReadHomeControls();
    ReadTuningControls();
    ReadClampingControls();
}

void AxisSetup::WriteBackWorkingCopy()
{
    // Only owned records are copied back. The rest of the project table keeps its text even if
    // WorkingCopy differs.
    for (int i = 0; i < kWorkingRecords; ++i)
        if (Owned(i))
            state_.project.SetupParameterTable[static_cast<size_t>(i)].Value =
                WorkingCopy[static_cast<size_t>(i)].Value;
}

void AxisSetup::EnableControlsByControllerType()
{
    // These are the rules used when no known type is chosen. Of the remaining rules, any that no
    // branch below sets keep their earlier values.
    rules.tuningClamping = false;
    rules.idleRest = false;
    rules.positionMaintenance = true;
    const auto type = [this] { return state_.project.ControllerType; };
    typeKnown_ = IsCommandLanguageType(type());
    // An unknown type asks for a controller up to twice. If it is still unknown, the type-specific
    // rules stay as they were.
    if (!typeKnown_) {
        if (selectController)
            selectController();
        typeKnown_ = IsCommandLanguageType(type());
        if (!typeKnown_ && selectController)
            selectController();
    }
    if (typeKnown_) {
        const QString t = type();
        const bool calyra = IsCalyraType(t);
        const bool servo = IsServoType(t);
        rules.polarityFrames = IsIndexerType(t);
        rules.motorCurrentFrame = calyra;
        rules.currentNote = calyra || IsStepperType(t);
        rules.inductanceWave = calyra;
        rules.antiResFrame = calyra;
        rules.idleRest = calyra;
        rules.inRangeFields = servo;
        // For a known type, exactly one of inRangeFields and pmFields is set. That one decides
        // which field loads and writes the shared IR record.
        rules.pmFields = !servo;
        rules.tuningClamping = servo;
        rules.positionMaintenance = !servo;
    }
    // The current range of the Calyra types; the other types have the window's own.
    const QString t = type();
    // Each Calyra type has its own current ceiling. Every other type gets 10 with a bar of 300.
    if (t == u"Calyra") {
        rules.currentBarMaximum = 79;
        rules.currentMaximum = 7.91;
    } else if (t == u"Calyra240V") {
        rules.currentBarMaximum = 40;
        rules.currentMaximum = 4.01;
    } else if (t == u"Calyra23") {
        rules.currentBarMaximum = 30;
        rules.currentMaximum = 3.01;
    } else {
        rules.currentBarMaximum = 300;
        rules.currentMaximum = 10.0;
    }
    // The current field's range follows the type on every load, so the MI check in
    // LoadMotorControls uses this maximum.
    controls.motorCurrent.setLimits(0, rules.currentMaximum);
}

// ---- Motor tab ---------------------------------------------------------------------------------

void AxisSetup::LoadMotorControls()
{
    AxisControls& c = controls;
    setMotorCode(item(r::MT));
    // For a linear motor, the stored resolution goes through GetMotorResolutionText with the motor
    // code. A rotary motor keeps the stored item as it is.
    ResolutionCode = isLinear() ? GetMotorResolutionText(item(r::MR), MotorCode) : item(r::MR);
    // While this is set, a stored motor or resolution that the list lacks is kept with no entry
    // selected, instead of being replaced by the first entry.
    loadingStored_ = true;
    FillMotorTypeCombo();
    FillMotorResCombo();
    loadingStored_ = false;
    c.motorDirection = DirectionShown(item(r::MD));
    c.inductance = InductanceShown(item(r::MH));
    c.wave = WaveShown(item(r::WA));
    LoadItem(c.stopRate, item(r::SR));
    c.enablePolarity = OptionIndex(item(r::EL), 2);
    c.faultPolarity = OptionIndex(item(r::FL), 2);
    // A stored current above the type's maximum is shown as 0. ReadMotorControls then writes that
    // 0 back.
    if (Val(item(r::MI)) > c.motorCurrent.rules().maximum)
        c.motorCurrent.setNumber(0.0);
    else
        LoadItem(c.motorCurrent, item(r::MI));
    LoadItem(c.antiRes, item(r::AR));
    c.idle = item(r::IL) == u"1";
    c.rest = item(r::RE) == u"1";
}

void AxisSetup::ReadMotorControls()
{
    const AxisControls& c = controls;
    const int a = CurrentAxis;
    // The motor stays as stored while the list shows what the stored item shows. A linear motor's
    // resolution is the one its list shows, which its code implies: that one is written.
    const bool motorAsStored = MotorCodeValue == RoundToInt16(Val(item(r::MT)));
    writeChoice(r::MT, motorAsStored, QString::number(MotorCodeValue));
    if (isLinear()) {
        writeChoice(r::MR, c.resolution.selected < 0, GetMotorResolutionCode(c.resolution.text()));
    } else if (ResolutionCode != item(r::MR)) {
        const std::int32_t code = RoundToInt32(Val(ResolutionCode));
        InsCmd(code < 0 ? QStringLiteral("8") : QString::number(code), r::MR, a);
    }
    writeChoice(r::MD, c.motorDirection == DirectionShown(item(r::MD)), Flag(c.motorDirection != 0));
    writeChoice(r::MH, c.inductance == InductanceShown(item(r::MH)),
                c.inductance != 0 ? QStringLiteral("L") : QStringLiteral("H"));
    writeChoice(r::WA, c.wave == WaveShown(item(r::WA)), Flag(c.wave != 0));
    InsCmd(c.stopRate.valueText(), r::SR, a);
    writeChoice(r::EL, c.enablePolarity == OptionIndex(item(r::EL), 2), Flag(c.enablePolarity != 0));
    writeChoice(r::FL, c.faultPolarity == OptionIndex(item(r::FL), 2), Flag(c.faultPolarity != 0));
    InsCmd(c.motorCurrent.valueText(), r::MI, a);
    InsCmd(c.antiRes.valueText(), r::AR, a);
    writeChoice(r::IL, c.idle == (item(r::IL) == u"1"), Flag(c.idle));
    writeChoice(r::RE, c.rest == (item(r::RE) == u"1"), Flag(c.rest));
}

void AxisSetup::FillMotorTypeCombo()
{
    const QString& type = state_.project.ControllerType;
    const Tables& t = GetTables();
    QStringList entries;
    if (IsServoType(type)) {
        for (const QString& name : t.ServoMotorNames)
            entries << name;
        // i runs over 1, 9, 17, ..., 49. That adds seven pairs, the linear names at 1 and 2, 9 and
        // 10, up to 49 and 50.
        for (int i = 1; i <= 49; i += 8)
            entries << t.LinearMotorNames[static_cast<size_t>(i)] << t.LinearMotorNames[static_cast<size_t>(i + 1)];
    } else if (IsCalyraType(type) || IsStepperType(type)) {
        entries << QStringLiteral("Stepper");
    } else if (IsIndexerType(type)) {
        entries << QStringLiteral("Indexer");
    } else {
        entries << t.ServoMotorNames[0];
    }
    controls.motor.entries = entries;
    const qsizetype found = entries.indexOf(GetMotorTypeName(type, MotorCode));
    // A stored code the list does not have is kept until the user chooses: the list shows none.
    if (found < 0 && loadingStored_) {
        controls.motor.selected = -1;
        OnMotorChangeUpdate();
        showMotorPicture();
        return;
    }
    // When no stored code needs keeping, the list falls back to its first entry as if clicked. A
    // code the list lacks is then replaced by the first entry's code.
    controls.motor.selected = found < 0 ? 0 : static_cast<int>(found);
    MotorCombo_Click();
    if (found < 0)
        setMotorCode(GetMotorTypeCode(entries[0], ResolutionCode));
}

void AxisSetup::FillMotorResCombo()
{
    const QString& type = state_.project.ControllerType;
    const Tables& t = GetTables();
    const int code = MotorCodeValue;
    // Gives the first count entries of the rotary resolution list.
    const auto rotary = [&t](int count) {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << t.ResolutionList[static_cast<size_t>(i)];
        return list;
    };
    QStringList entries;
    if (IsServoType(type)) {
        // A negative motor code means a linear motor, which is offered four linear resolutions.
        // The code ranges below pick a single fixed resolution or the full rotary list for code 9.
        if (code < 0) {
            for (int i = 0; i < 4; ++i)
                entries << t.LinearResolutionList[static_cast<size_t>(i)];
        } else if (Between(code, 1, 8) || Between(code, 10, 22) || Between(code, 27, 31)) {
            entries << t.ResolutionList[5];
        } else if (Between(code, 23, 26)) {
            entries << t.ResolutionList[12];
            // Codes 23 to 26 allow only one resolution, so the code is forced to match it.
            ResolutionCode = QStringLiteral("12");
        } else if (code == 9) {
            entries = rotary(12);
        } else {
            entries << QStringLiteral("NA");
        }
    } else if (IsCalyraType(type)) {
        entries << t.ResolutionList[10];
    } else if (IsStepperType(type) || IsIndexerType(type)) {
        entries = rotary(12);
    } else {
        entries << QStringLiteral("NA");
    }
    controls.resolution.entries = entries;
    const qsizetype found = entries.indexOf(GetMotorResolutionText(ResolutionCode, MotorCode));
    if (found >= 0) {
        controls.resolution.selected = static_cast<int>(found);
        MotorResCombo_Click();  // does nothing while loading
        return;
    }
    // A stored code the list does not have is kept until the user chooses: the list shows none,
    // or "NA" where that is all it offers (a servo axis without a motor).
    if (loadingStored_) {
        // The single "NA" entry stays shown. Any other list shows nothing until the user picks.
        controls.resolution.selected = entries == QStringList{QStringLiteral("NA")} ? 0 : -1;
        return;
    }
    // The first entry, handled as the user's choice.
    const bool wasLoading = Loading;
    // Loading is lowered only around this click, so the resolution defaults (encoder, gains, FE)
    // run even inside a motor cascade. The caller's flag is restored afterwards.
    Loading = false;
    controls.resolution.selected = 0;
    MotorResCombo_Click();
    Loading = wasLoading;
}

void AxisSetup::MotorCombo_Click()
{
    traced("MotorCombo_Click");
    // The code comes from the motor name together with the current resolution, so the same name
    // can give different codes per resolution.
    setMotorCode(GetMotorTypeCode(controls.motor.text(), ResolutionCode));
    OnMotorChangeUpdate();
    showMotorPicture();
}

void AxisSetup::showMotorPicture()
{
    const QString& type = state_.project.ControllerType;
    MotorPicture& p = controls.picture;
    if (IsServoType(type))
        p = isLinear() ? MotorPicture::LinearMotor
                       : (MotorCodeValue == 9 ? MotorPicture::Placeholder : MotorPicture::ServoController);
    else if (IsStepperType(type) || IsIndexerType(type))
        p = MotorPicture::IndexerDrive;
    else if (IsCalyraType(type))
        p = MotorPicture::CalyraDrive;
    else
        p = MotorPicture::Placeholder;
}

void AxisSetup::MotorResCombo_Click()
{
    traced("MotorResCombo_Click");
    if (Loading)
        return;
    const QString text = controls.resolution.text();
    ResolutionCode = GetMotorResolutionCode(text);
    // A motor the list does not have stays: only a motor chosen in the list names a code.
    if (controls.motor.selected >= 0)
        setMotorCode(GetMotorTypeCode(controls.motor.text(), text));
    // The order matters. The encoder resolution and the FE default read MotorCodeValue, which the
    // line before may just have changed.
    UpdateEncoderResolution();
    SetDefaultGains();
    SetDefaultFE();
}

void AxisSetup::OnMotorChangeUpdate()
{
    // The cascade rewrites resolution, gains, home, mechanics and FE defaults on the current axis.
    // It runs only for a user's choice, while the captions follow the motor even during a load.
    if (!Loading) {
        Loading = true;
        SetDefaultRes();
        SetDefaultGains();
        SetDefaultHome();
        SetDefaultMechanics();
        FillMotorResCombo();
        SetDefaultFE();
        FillDistanceCombo();
        FillVelocityCombo();
        FillAccelerationCombo();
        UpdateEncoderResolution();
        Loading = false;
    }
    controls.linearLabels = isLinear();
    controls.encoderResolutionCaption =
        isLinear() ? QStringLiteral("Resolution") : QStringLiteral("Resolution (Post Quad, 4X)");
}

void AxisSetup::SetDefaultRes()
{
    // Only motor code 9 has a default resolution, and refilling the list selects it.
    if (MotorCodeValue != 9)
        return;
    ResolutionCode = QStringLiteral("5");
    FillMotorResCombo();
}

void AxisSetup::SetDefaultGains()
{
    // The gains come from the motor code's table. The feed-forward fields are zeroed in the
    // controls only, and ReadTuningControls writes them at the next read.
    std::int32_t kp = 0, ki = 0, kv = 0;
    LookupServoGains(MotorCodeValue, kp, ki, kv);
    InsCmd(QString::number(kp), r::KP, CurrentAxis);
    InsCmd(QString::number(ki), r::KI, CurrentAxis);
    InsCmd(QString::number(kv), r::KV, CurrentAxis);
    controls.kp.setNumber(kp);
    controls.ki.setNumber(ki);
    controls.kv.setNumber(kv);
    controls.fv.setNumber(0);
    controls.fa.setNumber(0);
}

void AxisSetup::SetDefaultHome()
{
    InsCmd(isLinear() ? QStringLiteral("0") : QStringLiteral("1"), r::HS, CurrentAxis);
    // Home mode 1 goes to every code below 10, negative linear codes included, and 0 goes to the
    // rest.
    InsCmd(MotorCodeValue < 10 ? QStringLiteral("1") : QStringLiteral("0"), r::HM, CurrentAxis);
    LoadHomeControls();
}

void AxisSetup::SetDefaultMechanics()
{
    const int a = CurrentAxis;
    const int code = MotorCodeValue;
    if (isLinear()) {
        InsCmd(QStringLiteral("16"), r::DU, a);
        InsCmd(QStringLiteral("0"), r::VU, a);
    } else {
        InsCmd(QStringLiteral("1"), r::DU, a);
        InsCmd(QStringLiteral("2"), r::VU, a);
    }
    InsCmd(QStringLiteral("2"), r::AU, a);
    InsCmd(QStringLiteral(".002"), r::AM, a);
    // Example: rotary code 15 falls within 10 to 27 and gets a maximum velocity of 100, code 9
    // keeps 50, and any linear motor gets 5000.
    QString mv = QStringLiteral("50");
    if (isLinear())
        mv = QStringLiteral("5000");
    else if (Between(code, 1, 6) || Between(code, 10, 27))
        mv = QStringLiteral("100");
    InsCmd(mv, r::MV, a);
    LoadMechanicsControls();
}

void AxisSetup::SetDefaultFE()
{
    const int code = MotorCodeValue;
    QString fe = QStringLiteral("8000");
    // Codes 7 and 8 get 2000, linear motors take FE from the lookup, and every other code gets
    // 8000.
    if (code == 7 || code == 8)
        fe = QStringLiteral("2000");
    else if (code < 0)
        fe = LookupDefaultFE(MotorCodeValue);
    InsCmd(fe, r::FE, CurrentAxis);
    LoadEncoderControls();
}

// ---- Encoder tab -------------------------------------------------------------------------------

void AxisSetup::UpdateEncoderResolution()
{
    AxisControls& c = controls;
    const int code = MotorCodeValue;
    // -1 marks an editable resolution. For example, code 25 fixes 4000 and code 9 leaves the field
    // editable.
    double fixed = -1;
    if (Between(code, 1, 6) || Between(code, 12, 22))
        fixed = 8000;
    else if (Between(code, 23, 26))
        fixed = 4000;
    else if (Between(code, 27, 31))
        fixed = 8192;
    else if (code == 7 || code == 8)
        fixed = 2000;
    else if (code < 0)
        fixed = 0;
    c.encoderResolutionEnabled = fixed < 0;
    // A motor code no entry of the list shows is kept, and so is the resolution stored with it:
    // the field shows that one, as it is written.
    if (fixed < 0 || controls.motor.selected < 0)
        LoadItem(c.encoderResolution, item(r::ER));
    else
        c.encoderResolution.setNumber(fixed);
}

void AxisSetup::LoadEncoderControls()
{
    AxisControls& c = controls;
    UpdateEncoderResolution();
    LoadItem(c.followingError, item(r::FE));
    // IR serves both the servo in-range field and the deadband field of the other types. A field
    // the type disables shows "0".
    LoadItem(c.inRange, rules.inRangeFields ? item(r::IR) : QStringLiteral("0"));
    LoadItem(c.inRangeTime, rules.inRangeFields ? item(r::IT) : QStringLiteral("0"));
    LoadItem(c.pmGain, rules.pmFields ? item(r::PG) : QStringLiteral("0"));
    LoadItem(c.pmDeadband, rules.pmFields ? item(r::IR) : QStringLiteral("0"));
    LoadItem(c.pmVmax, rules.pmFields ? item(r::PV) : QStringLiteral("0"));
    c.encoderMode = OptionIndex(item(r::EM), 5);
}

void AxisSetup::ReadEncoderControls()
{
    const AxisControls& c = controls;
    const int a = CurrentAxis;
    // A resolution the motor fixes is the one shown and written; an editable one is written as
    // the field holds it.
    InsCmd(c.encoderResolution.valueText(), r::ER, a);
    InsCmd(c.followingError.valueText(), r::FE, a);
    // IR is written only from whichever field the type enables, so the disabled one's "0" does not
    // replace it.
    if (rules.inRangeFields)
        InsCmd(c.inRange.valueText(), r::IR, a);
    InsCmd(c.inRangeTime.valueText(), r::IT, a);
    InsCmd(c.pmGain.valueText(), r::PG, a);
    if (rules.pmFields)
        InsCmd(c.pmDeadband.valueText(), r::IR, a);
    InsCmd(c.pmVmax.valueText(), r::PV, a);
    // Encoder modes 0 to 3 are written as their number. A mode outside that range is written as
    // "4".
    writeChoice(r::EM, c.encoderMode == OptionIndex(item(r::EM), 5),
                c.encoderMode >= 0 && c.encoderMode <= 3 ? QString::number(c.encoderMode) : QStringLiteral("4"));
}

// ---- Mechanics tab -----------------------------------------------------------------------------

void AxisSetup::LoadMechanicsControls()
{
    AxisControls& c = controls;
    FillDistanceCombo();
    FillVelocityCombo();
    FillAccelerationCombo();
    const GearRatio gr = ParseGearRatio(item(r::GR));
    c.ratioA.setNumber(gr.a);
    c.ratioB.setNumber(gr.b);
    // The ratio loaded is remembered, so the read can tell whether the user changed either number.
    loadedRatio_ = {c.ratioA.number(), c.ratioB.number()};
    c.ratioEnabled = !isLinear();
    LoadItem(c.maxVelocity, item(r::MV));
    LoadItem(c.accelLimit, item(r::AM));
    LoadItem(c.backlash, item(r::BK));
}

void AxisSetup::ReadMechanicsControls()
{
    const AxisControls& c = controls;
    const int a = CurrentAxis;
    // A linear motor's lists offer its own units only, and the unit shown is the one written; a
    // rotary list keeps a code no entry has until the user chooses. An absent item stays absent.
    const bool linear = isLinear();
    // A linear motor's unit is written whenever its item is stored. Only an absent item, or a
    // rotary unit that still shows its stored item, stays as it is.
    const auto asStored = [&](int record, bool showsStored) {
        return showsStored && (!linear || item(record).isEmpty());
    };
    writeChoice(r::DU, asStored(r::DU, c.distance.selected == DistanceIndexForCode(item(r::DU), c.distance.entries)),
                DistanceCodeForText(c.distance.text()));
    writeChoice(r::VU, asStored(r::VU, c.velocity.selected == VelocityIndexForCode(item(r::VU), linear)),
                VelocityCodeForIndex(c.velocity.selected, linear));
    writeChoice(r::AU, asStored(r::AU, c.acceleration.selected == AccelerationIndexForCode(item(r::AU), linear)),
                AccelerationCodeForIndex(c.acceleration.selected, linear));
    // The ratio is written once its fields no longer show the stored item: a ratio written in
    // another form (absent, "5", "1.5:1") stays as stored.
    writeChoice(r::GR, c.ratioA.number() == loadedRatio_.a && c.ratioB.number() == loadedRatio_.b,
                c.ratioA.valueText() + u':' + c.ratioB.valueText());
    InsCmd(c.maxVelocity.valueText(), r::MV, a);
    InsCmd(c.accelLimit.valueText(), r::AM, a);
    InsCmd(c.backlash.valueText(), r::BK, a);
}

void AxisSetup::FillDistanceCombo()
{
    ListChoice& list = controls.distance;
    list.entries = DistanceEntries(isLinear());
    list.selected = DistanceIndexForCode(item(r::DU), list.entries);
    DistanceCombo_Click();
}

void AxisSetup::FillVelocityCombo()
{
    ListChoice& list = controls.velocity;
    list.entries = VelocityEntries(controls.distance.text(), isLinear());
    list.selected = VelocityIndexForCode(item(r::VU), isLinear());
    VelocityCombo_Click();
}

void AxisSetup::FillAccelerationCombo()
{
    ListChoice& list = controls.acceleration;
    list.entries = AccelerationEntries(controls.distance.text(), isLinear());
    list.selected = AccelerationIndexForCode(item(r::AU), isLinear());
    AccelerationCombo_Click();
}

void AxisSetup::DistanceCombo_Click()
{
    traced("DistanceCombo_Click");
    AxisControls& c = controls;
    if (!Loading) {
        // The user's new distance unit is first read into WorkingCopy. The velocity and
        // acceleration lists refilled next then start from the new unit.
        ReadMechanicsControls();
        FillVelocityCombo();
        FillAccelerationCombo();
    }
    const QString d = c.distance.text();
    if (isLinear()) {
        c.ratioEnabled = false;
        c.ratioLeftCaption = QStringLiteral("um");
        int a = 0, b = 0;
        // Some linear units have a preset ratio, which replaces the fields. A unit without one
        // leaves the ratio as it is.
        if (LinearRatioPreset(d, a, b)) {
            c.ratioA.setNumber(a);
            c.ratioB.setNumber(b);
        }
    } else {
        c.ratioEnabled = true;
        c.ratioLeftCaption = QStringLiteral("Motor Revs");
    }
    c.ratioRightCaption = d;
    c.distanceUnitLabel = u'(' + d + u')';
}

void AxisSetup::VelocityCombo_Click()
{
    traced("VelocityCombo_Click");
    controls.velocityUnitLabel = u'(' + controls.velocity.text() + u')';
}

void AxisSetup::AccelerationCombo_Click()
{
    traced("AccelerationCombo_Click");
    const QString a = controls.acceleration.text();
    // The acceleration field is reset on every click, the fills included. LoadMechanicsControls
    // loads the stored limit after its fills, so the stored item wins on load.
    controls.accelLimit.setNumber(a == u"seconds" ? 0.002 : 999999);
    controls.accelUnitLabel = u'(' + a + u')';
}

// ---- Jog, Limits, Tuning, Clamping tabs --------------------------------------------------------

void AxisSetup::LoadJogControls()
{
    AxisControls& c = controls;
    c.jogEnable = JogEnableShown(item(r::JE));
    LoadItem(c.jogAccel, item(r::JA));
    LoadItem(c.jogLow, item(r::JL));
    LoadItem(c.jogHigh, item(r::JH));
}

void AxisSetup::ReadJogControls()
{
    const AxisControls& c = controls;
    const int a = CurrentAxis;
    writeChoice(r::JE, c.jogEnable == JogEnableShown(item(r::JE)),
                c.jogEnable == 1 ? QStringLiteral("0") : QStringLiteral("1"));
    InsCmd(c.jogAccel.valueText(), r::JA, a);
    InsCmd(c.jogLow.valueText(), r::JL, a);
    InsCmd(c.jogHigh.valueText(), r::JH, a);
}

void AxisSetup::LoadHomeControls()
{
    AxisControls& c = controls;
    c.homeMode = OptionIndex(item(r::HM), 3);
    c.endOfTravel = ZeroOrOne(item(r::ET));
    // A stored offset is shown, not checked: it meets the check at OK unless the user types.
    const QString offset = item(r::HO);
    // A numeric offset is shown in the box's form, and any other text is shown trimmed. Clearing
    // the edited flag means OK will check the offset.
    c.homeOffset = HomeOffsetIsNumber(offset) ? HomeOffsetShown(offset) : offset.trimmed();
    c.homeOffsetEdited = false;
    c.homeSwitch = ZeroOrOne(item(r::HS));
    c.homeEdge = HomeEdgeShown(item(r::HE));
    c.homeFinal = ZeroOrOne(item(r::HF));
}

void AxisSetup::ReadHomeControls()
{
    const AxisControls& c = controls;
    writeChoice(r::HM, c.homeMode == OptionIndex(item(r::HM), 3), QString::number(c.homeMode));
    writeChoice(r::ET, c.endOfTravel == ZeroOrOne(item(r::ET)), Flag(c.endOfTravel != 0));
    // A stored offset the user did not type into is written back as it is written.
    writeChoice(r::HO, !c.homeOffsetEdited, c.homeOffset);
    writeChoice(r::HS, c.homeSwitch == ZeroOrOne(item(r::HS)), Flag(c.homeSwitch != 0));
    // The home edge options run the other way, so option 0 is written as "1".
    writeChoice(r::HE, c.homeEdge == HomeEdgeShown(item(r::HE)), Flag(c.homeEdge == 0));
    writeChoice(r::HF, c.homeFinal == ZeroOrOne(item(r::HF)), Flag(c.homeFinal != 0));
}

bool AxisSetup::HomeOffsetText_Change()
{
    traced("HomeOffsetText_Change");
    // An empty message means the offset passed the check.
    const QString message = HomeOffsetMessage(controls.homeOffset);
    if (message.isEmpty())
        return true;
    state_.prompts().tell(QString(), message);
    controls.homeOffset = QStringLiteral("0");
    controls.homeOffsetEdited = true;  // the check put in the 0 the next read takes
    return false;
}

void AxisSetup::LoadTuningControls()
{
    AxisControls& c = controls;
    LoadItem(c.ki, item(r::KI));
    LoadItem(c.kp, item(r::KP));
    LoadItem(c.kv, item(r::KV));
    LoadItem(c.fa, item(r::FA));
    LoadItem(c.fv, item(r::FV));
    // A stored tick is no user's tick: the in-range window stays as stored.
    c.antiHunt = Ticked(item(r::AH));
    c.antiInertial = Ticked(item(r::AW));
}

void AxisSetup::ReadTuningControls()
{
    const AxisControls& c = controls;
    const int a = CurrentAxis;
    InsCmd(c.kv.valueText(), r::KV, a);
    InsCmd(c.kp.valueText(), r::KP, a);
    InsCmd(c.ki.valueText(), r::KI, a);
    InsCmd(c.fa.valueText(), r::FA, a);
    InsCmd(c.fv.valueText(), r::FV, a);
    writeChoice(r::AH, c.antiHunt == Ticked(item(r::AH)), Flag(c.antiHunt));
    writeChoice(r::AW, c.antiInertial == Ticked(item(r::AW)), Flag(c.antiInertial));
}

void AxisSetup::checkInRangeForGains(bool ticked)
{
    // Ticking either gain box raises the in-range field to at least 5. Unticking leaves it as it
    // is.
    if (ticked && controls.inRange.number() < 5)
        controls.inRange.setNumber(5);
}

void AxisSetup::AntiHuntCB_Click()
{
    traced("AntiHuntCB_Click");
    checkInRangeForGains(controls.antiHunt);
}

void AxisSetup::AntiInertialCB_Click()
{
    traced("AntiInertialCB_Click");
    checkInRangeForGains(controls.antiInertial);
}

void AxisSetup::LoadClampingControls()
{
    LoadItem(controls.breakVelocity, item(r::BV));
    // Clamp units offer two options. A stored value outside them selects none and is kept, unless
    // the user picks one.
    controls.clampUnits = OptionIndex(item(r::CU), 2);
}

void AxisSetup::ReadClampingControls()
{
    InsCmd(controls.breakVelocity.valueText(), r::BV, CurrentAxis);
    writeChoice(r::CU, controls.clampUnits == OptionIndex(item(r::CU), 2), Flag(controls.clampUnits != 0));
}

}  // namespace kel
