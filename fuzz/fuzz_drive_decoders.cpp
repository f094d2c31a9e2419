// Whatever words a drive sends, every decoder gives numbers (no NaN, no infinity, no overflow), and
// what was decoded encodes again into finite words or a refusal. The input is read as the 16-bit
// words (and 32-bit values) of the replies of a read-all, the stored moves and the other objects,
// in that order.
#include "DriveCodecs.h"
#include "DriveHelpers.h"
#include "DriveParamTable.h"
#include "DriveSequences.h"
#include "Prompts.h"
#include "StoredMoveCodecs.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

class SilentPrompts : public kel::Prompts {
public:
    kel::PromptAnswer ask(const QString&, const QString&, kel::PromptIcon, kel::PromptButtons buttons) override
    {
        return buttons == kel::PromptButtons::YesNo ? kel::PromptAnswer::Yes : kel::PromptAnswer::Ok;
    }
};

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

void CheckFinite(double v)
{
    Check(std::isfinite(v));
}

struct Words {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    double next()
    {
        if (at + 1 >= size)
            return 0;
        const double w = data[at] | (data[at + 1] << 8);
        at += 2;
        return w;
    }
    // A 4-byte value as a read leaves it: signed.
    double next32()
    {
        const auto low = static_cast<std::uint32_t>(next());
        const auto high = static_cast<std::uint32_t>(next());
        return static_cast<std::int32_t>(low | (high << 16));
    }
};

void FillWords(kel::DriveState& d, Words& in, int count)
{
    d.StepParamWords.assign(static_cast<std::size_t>(count), kel::StepParamRec{});
    for (int i = 0; i < count; ++i)
        d.StepParamWords[static_cast<std::size_t>(i)].Value = in.next();
}

void CheckSetup(const kel::DriveSetup& s)
{
    for (double v : {s.SmoothingGain, s.SmoothingFF, s.ProfilingMode, s.StopRate, s.StopModeDelay, s.IdleModeDelay,
                     s.GearRatioMotorRevs, s.GearRatioDistance, s.LoadMassOrInertia, s.AntiResGainA, s.AntiResGainB,
                     s.JogAccel, s.JogVelHigh, s.JogVelLow, s.RotorInertia, s.RatedTorque, s.OperatingCurrent,
                     s.RatedCurrent, s.SaturationCurrent})
        CheckFinite(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kel;
    SilentPrompts prompts;
    DriveState d;
    SetTravixDefaults(d);
    FillDriveParamTable(d);
    Words in{data, size};

    // The read-all order: each object's words or value as the reply put them.
    d.setup.NumericPrecision = in.next() != 0;
    for (const DriveRead& read : ReadAllOrder()) {
        StepParamRec& rec = d.StepParamTable[static_cast<std::size_t>(read.Record)];
        if (rec.WordCount >= 2)
            FillWords(d, in, rec.WordCount);
        else
            rec.Value = rec.Size == 4 ? in.next32() : in.next();
        read.Decode(d);
    }
    CheckSetup(d.setup);

    // Stored moves read back and brought into the project's unit.
    for (int k = 0; k < kStoredMoveCount; ++k) {
        DecodeMoveAccel(d, in.next(), in.next(), k);
        DecodeMoveVelocity(d, in.next(), in.next(), k);
        DecodeMoveDecel(d, in.next(), in.next(), k);
        DecodeMoveType(d, in.next(), k);
        DecodeMoveDistance(d, in.next(), in.next(), k);
        ConvertMoveToUserUnits(d, k);
        const auto i = static_cast<std::size_t>(k);
        CheckFinite(d.moves.ProjectMoveAccels[i]);
        CheckFinite(d.moves.ProjectMoveVelocities[i]);
        CheckFinite(d.moves.ProjectMoveDistances[i]);
    }
    FillWords(d, in, 5);
    DecodeProjectName(d.StepParamWords);
    FaultHistoryText(static_cast<std::int64_t>(in.next32()));
    OperatingHoursText(static_cast<std::int64_t>(in.next32()));
    BoardRevisionsText(static_cast<std::int64_t>(in.next()), static_cast<std::int64_t>(in.next()));
    FirmwareRevisionText(static_cast<std::int64_t>(in.next()));

    // What was decoded goes out again: finite words or a refusal.
    FillDriveParamTable(d);
    DriveImage image;
    if (BuildDriveImageWithProgress(d, prompts, nullptr, &image) == 0) {
        for (const ChainObject& object : image.Objects())
            for (const WireItem& item : object.Items)
                CheckFinite(item.Value);
    }
    for (int k = 0; k < kStoredMoveCount; ++k) {
        ConvertMoveToDriveUnits(d, k);
        if (EncodeStoredMoveProfile(d, prompts, k) == 0)
            for (std::size_t w = 0; w < 6; ++w)
                CheckFinite(d.StepParamWords[w].Value);
        if (EncodeStoredMoveDistance(d, prompts, k) == 0)
            for (std::size_t w = 0; w < 7; ++w)
                CheckFinite(d.StepParamWords[w].Value);
    }
    return 0;
}
