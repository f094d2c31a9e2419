// Any stored setup values load into the axis, I/O and misc windows' logic, take a few of the
// user's choices and write back without a crash, and the write-back keeps its promises: the axis
// window writes only the records it owns, the I/O records keep the positions they had, the misc
// numbers are within their ranges or held as stored for the window's check, the stop-scan flags as
// stored until a box is ticked; a second pass through the three windows with nothing edited
// changes nothing.
//
// Input: one byte picks the type, one byte the choices; then lines (LF), line i the value of
// record i (0 to 60), line 61 the unit number. Missing lines keep the type's defaults.
#include "AxisSetup.h"
#include "ControllerDefaults.h"
#include "ControllerTypes.h"
#include "IoSetup.h"
#include "LookupTables.h"
#include "MiscSetup.h"
#include "NumberText.h"
#include "ProjectModel.h"

#include <cstdint>
#include <cstdlib>

namespace {

class SilentPrompts : public kel::Prompts {
public:
    kel::PromptAnswer ask(const QString&, const QString&, kel::PromptIcon, kel::PromptButtons) override
    {
        return kel::PromptAnswer::Ok;
    }
};

const char* const kTypes[] = {"K140",  "K150",   "Q3140",      "Q3150",    "V5140",
                              "V5150", "Calyra", "Calyra240V", "Calyra23", "K9000"};

void Check(bool promise)
{
    if (!promise)
        std::abort();
}

bool Owned(int r)
{
    return (r >= 0 && r <= 5) || (r >= 12 && r <= 20) || (r >= 24 && r <= 32) || (r >= 34 && r <= 54);
}

void Pick(kel::ListChoice& list, unsigned seed)
{
    if (!list.entries.isEmpty())
        list.selected = static_cast<int>(seed % static_cast<unsigned>(list.entries.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    SilentPrompts prompts;
    kel::AppState state;
    state.setPrompts(&prompts);
    kel::InitTables(state);
    const QString type = QString::fromLatin1(kTypes[data[0] % std::size(kTypes)]);
    const unsigned choices = data[1];
    state.project.ControllerFamily = kel::kFamilyCommand;
    kel::ResetProject(state);
    QString name = type;
    std::int16_t axes = kel::AxisCountForType(type);
    kel::ApplyControllerDefaults(type, state.project.SetupParameterTable, name, axes);
    state.project.ControllerType = name;
    state.project.AxisCount = axes;

    const QByteArray text(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size() && i <= 61; ++i) {
        const QString value = QString::fromLatin1(lines[i]);
        if (i == 61)
            state.link.UnitAddress = value;
        else
            state.project.SetupParameterTable[static_cast<size_t>(i)].Value = value;
    }

    // Axis: load, the user's choices, OK.
    const kel::SetupParameterTable before = state.project.SetupParameterTable;
    kel::AxisSetup axis(state);
    axis.LoadAxisSetup();
    if (choices & 1) {
        Pick(axis.controls.motor, choices >> 4);
        axis.MotorCombo_Click();
    }
    if (choices & 2) {
        Pick(axis.controls.resolution, choices >> 3);
        axis.MotorResCombo_Click();
    }
    if (choices & 4) {
        Pick(axis.controls.distance, choices >> 2);
        axis.DistanceCombo_Click();
        Pick(axis.controls.acceleration, choices);
        axis.AccelerationCombo_Click();
    }
    if (choices & 8) {
        axis.controls.antiHunt = true;
        axis.AntiHuntCB_Click();
        axis.selectedAxis = axis.enabledAxisButtons > 1 ? 1 : 0;
        axis.AxisNum_Click(axis.selectedAxis);
    }
    axis.OK();
    for (int r = 0; r < kel::kSetupParamCount; ++r)
        if (!Owned(r))
            Check(state.project.SetupParameterTable[static_cast<size_t>(r)].Value
                  == before[static_cast<size_t>(r)].Value);

    // I/O: load, a few choices, write back; every position of a record the choices write is
    // there, and no "?"; a record nobody edited keeps its text.
    kel::IoView io;
    kel::IO_Load(state.project, io, prompts);
    for (int n = 0; n < 8; ++n) {
        if (choices & (16u << (n % 4))) {
            io.optoOutput[static_cast<size_t>(n)] = !io.optoOutput[static_cast<size_t>(n)];
            io.optoEdited[static_cast<size_t>(n)] = true;
        }
        if (io.inputs[static_cast<size_t>(n)].list.size() > 0 && (choices & 32)) {
            io.inputs[static_cast<size_t>(n)].selected = n % io.inputs[static_cast<size_t>(n)].list.size();
            io.inputEdited[static_cast<size_t>(n)] = true;
        }
    }
    const bool calyra = kel::IsCalyraType(state.project.ControllerType);
    bool optoWritten = false, inputWritten = false;
    for (int n = 0; n < 8; ++n) {
        optoWritten = optoWritten || (!calyra && io.optoChanged(n));
        inputWritten = inputWritten || io.inputChanged(n);
    }
    const bool idWritten = optoWritten || inputWritten;
    const kel::SetupParameterTable ioBefore = state.project.SetupParameterTable;
    const QString& idBefore = ioBefore[kel::rec::ID].Value;
    kel::WriteIoSetup(state.project, io);
    const QString& id = state.project.SetupParameterTable[kel::rec::ID].Value;
    const QString& od = state.project.SetupParameterTable[kel::rec::OD].Value;
    if (idWritten) {
        Check(id.size() >= (calyra ? 8 : 16) && id.size() >= idBefore.size());
        Check(!id.left(calyra ? 8 : 16).contains(u'?') || idBefore.left(16).contains(u'?'));
    } else {
        Check(id == idBefore);
    }
    Check(optoWritten ? od.size() >= 16 : od == ioBefore[kel::rec::OD].Value);
    for (int r : {kel::rec::OE_P, kel::rec::OE_F, kel::rec::OE_S})
        Check(state.project.SetupParameterTable[static_cast<size_t>(r)].Value
              == ioBefore[static_cast<size_t>(r)].Value);

    // Misc: load, write back; a number is within its range or the item as stored (the window's
    // check meets that one at OK), SN seven flags, DF four items.
    kel::MiscView misc;
    kel::MiscLoad(state, misc);
    if (choices & 64) {
        misc.display[1].index = kel::DisplayTextIndex(state.project.ControllerType);
        kel::DisplayCombo_Click(misc, 1, state.project.ControllerType);
    }
    const QString unitBefore = state.link.UnitAddress;
    const QString puBefore = state.project.SetupParameterTable[kel::rec::PU].Value;
    const QString snBefore = state.project.SetupParameterTable[kel::rec::SN].Value;
    kel::MiscOK(state, misc);
    const double unit = kel::Val(state.link.UnitAddress);
    Check((unit >= 1 && unit <= 99) || state.link.UnitAddress == unitBefore.trimmed() || !misc.unitNumber.inRange());
    const double pu = kel::Val(state.project.SetupParameterTable[kel::rec::PU].Value);
    Check((pu >= 0 && pu <= 400) || state.project.SetupParameterTable[kel::rec::PU].Value == puBefore.trimmed()
          || !misc.powerUp.inRange());
    // No box is ticked here, so SN stays as stored.
    Check(state.project.SetupParameterTable[kel::rec::SN].Value == snBefore);
    const kel::MiscView before2 = misc;
    kel::MiscLoad(state, misc);
    for (int n = 0; n < 4; ++n)
        Check(misc.display[static_cast<size_t>(n)].index == before2.display[static_cast<size_t>(n)].index
              || before2.display[static_cast<size_t>(n)].text.isEmpty());

    // A second pass through the same axes of every window with nothing edited changes nothing.
    const kel::SetupParameterTable first = state.project.SetupParameterTable;
    kel::AxisSetup again(state);
    again.LoadAxisSetup();
    if (choices & 8)
        again.AxisNum_Click(axis.selectedAxis);
    again.OK();
    kel::IoView io2;
    kel::IO_Load(state.project, io2, prompts);
    kel::WriteIoSetup(state.project, io2);
    kel::MiscView misc2;
    kel::MiscLoad(state, misc2);
    kel::MiscOK(state, misc2);
    for (int r = 0; r < kel::kSetupParamCount; ++r)
        Check(state.project.SetupParameterTable[static_cast<size_t>(r)].Value == first[static_cast<size_t>(r)].Value);
    return 0;
}
