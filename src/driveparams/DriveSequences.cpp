/*
 * Builds the drive's download image by running a fixed table of encoder steps. Each step grows the
 * shared word list for its record and relinks records into the send chain from record 2; the
 * parameter block comes last. A Build value carries the running word count and the next free word
 * through every step, and a finished build can be copied into a DriveImage. The same file holds
 * the read-all decode order, walks a built image object by object, and packs the project name two
 * Latin-1 bytes to a word.
 */
#include "DriveSequences.h"

#include "DriveCodecs.h"
#include "NumberText.h"

#include <QByteArray>

namespace kel {

namespace {

// The state of one build: the running word count and word index.
struct Build {
    DriveState& d;
    Prompts& prompts;
    std::int16_t words = 0;  // words the list holds
    std::int16_t word = 0;   // the next free word

    StepParamRec& rec(int index) { return d.StepParamTable[static_cast<std::size_t>(index)]; }
    // Makes room for the words of `record`, keeping the words already written.
    void grow(int record)
    {
        // A negative WordCount adds nothing. resize keeps the words already written by earlier
        // encoders, so 4 words held plus a record of 3 words gives 7.
        words = static_cast<std::int16_t>(words + std::max<std::int16_t>(rec(record).WordCount, 0));
        d.StepParamWords.resize(static_cast<std::size_t>(words));
    }
    void link(int record, int next) { rec(record).Next = static_cast<std::int16_t>(next); }
};

using Step = CodecResult (*)(Build&);

// The build in the drive's order; after each step the bar shows its value.
struct BuildStep {
    int Progress;
    Step Run;
};

// A step that calls grow does so before calling its encoder, so the list already holds that
// record's words. The last entry reports 26, the value kImageBuildSteps gives the caller.
const BuildStep kBuildSteps[] = {
    {1, [](Build& b) { return EncodeCommandResolution(b.d, b.prompts, b.word); }},
    {2,
     [](Build& b) {
         // A StepDirection of 1 gives 32768; 0 gives 0.
         b.rec(3).Value = b.d.setup.StepDirection * 32768.0;  // bit 15: the negative direction
         b.link(3, 5);
         return CodecResult(0);
     }},
    {3,
     [](Build& b) {
         b.grow(5);
         b.link(5, 6);
         return EncodeProfiling(b.d, b.word);
     }},
    {4,
     [](Build& b) {
         b.rec(6).Value = b.d.setup.ShutdownPolarity;
         return CodecResult(0);
     }},
    {5,
     [](Build& b) {
         b.grow(7);
         return EncodeStopRate(b.d, b.word);
     }},
    {6, [](Build& b) { return EncodeStopModeTimer(b.d); }},
    {7,
     [](Build& b) {
         b.grow(9);
         b.link(9, 10);
         return EncodeIdleMode(b.d, b.word);
     }},
    {8,
     [](Build& b) {
         b.grow(10);
         b.link(10, 12);
         EncodeMotorName(b.d, b.word);
         return CodecResult(0);
     }},
    {9,
     [](Build& b) {
         EncodeRotorInertia(b.d);
         return CodecResult(0);
     }},
    {10, [](Build& b) { return EncodeToothCount(b.d, b.prompts); }},
    {11,
     [](Build& b) {
         EncodeRatedTorque(b.d);
         return CodecResult(0);
     }},
    {12,
     [](Build& b) {
         b.grow(19);
         return EncodeOperatingCurrent(b.d, b.prompts, b.word);
     }},
    {13, [](Build& b) { return EncodeSaturationCurrent(b.d, b.prompts); }},
    {14,
     [](Build& b) {
         b.grow(21);
         return EncodeEncoderResolution(b.d, b.word);
     }},
    {15,
     [](Build& b) {
         EncodeRatedCurrent(b.d);
         return CodecResult(0);
     }},
    {17,
     [](Build& b) {
         EncodePara1(b.d);
         EncodePara2(b.d);
         EncodePara3(b.d);
         EncodePara4(b.d);
         b.link(1, 16);
         b.grow(1);
         return EncodeMoveUnitAndRatio(b.d, b.word);
     }},
    {18,
     [](Build& b) {
         b.link(16, 30);
         b.grow(16);
         return EncodeMechanicalSystem(b.d, b.word);
     }},
    {19,
     [](Build& b) {
         EncodeComponent1A(b.d);
         EncodeComponent1B(b.d);
         EncodeComponent2(b.d);
         EncodeComponent3(b.d);
         b.link(30, 32);
         b.grow(30);
         return EncodeAntiResonanceGains(b.d, b.word);
     }},
    {20,
     [](Build& b) {
         b.grow(32);
         b.link(32, 33);
         return EncodeJogVelocityHigh(b.d, b.word);
     }},
    {21,
     [](Build& b) {
         b.grow(33);
         b.link(33, 34);
         return EncodeJogVelocityLow(b.d, b.word);
     }},
    {22,
     [](Build& b) {
         b.grow(34);
         // Record 34 leads on to record 120, the first of the four input and output records the
         // next steps fill.
         b.link(34, 120);
         return EncodeJogAcceleration(b.d, b.word);
     }},
    {23,
     [](Build& b) {
         b.rec(120).Value = b.d.setup.InputPolarity;
         return CodecResult(0);
     }},
    {24,
     [](Build& b) {
         b.rec(121).Value = b.d.setup.OutputPolarity;
         return CodecResult(0);
     }},
    {25,
     [](Build& b) {
         b.rec(122).Value = b.d.setup.InputDefinitions;
         return CodecResult(0);
     }},
    {26,
     [](Build& b) {
         b.rec(123).Value = b.d.setup.OutputDefinition;
         return CodecResult(0);
     }},
};

// The parameter block: objects 41 to 49 get their words, the last one ending its chain.
void EncodeParameterBlock(Build& b)
{
    // Records 37 and 38 take only a value and no words. For the block records, k runs 0 to 8 for
    // records 41 to 49, and each record's words are grown before EncodeParaBlock runs for it.
    b.rec(37).Value = b.d.setup.Para7Value;
    b.rec(38).Value = b.d.setup.Para8Value;
    constexpr int kBlockObjects = 9;
    for (int k = 0; k < kBlockObjects; ++k) {
        b.grow(41 + k);
        if (k == kBlockObjects - 1)
            b.link(41 + k, 0);
        EncodeParaBlock(b.d, b.word, k);
    }
}

// The record numbers are table indexes. Tooth count (record 15) is read first, and move unit and
// ratio (record 1) come before the stop rate, mechanical system and jog reads that follow.
const DriveRead kReadAll[] = {
    {15, DecodeToothCount},        {2, DecodeCommandResolution},
    {3, DecodeCommandDirection},   {5, DecodeProfiling},
    {6, DecodeShutdownPolarity},   {8, DecodeStopModeTimer},
    {9, DecodeIdleMode},           {10, DecodeMotorName},
    {12, DecodeRotorInertia},      {18, DecodeRatedTorque},
    {19, DecodeOperatingCurrent},  {26, DecodeSaturationCurrent},
    {21, DecodeEncoderResolution}, {20, DecodeRatedCurrent},
    {1, DecodeMoveUnitAndRatio},   {7, DecodeStopRate},
    {16, DecodeMechanicalSystem},  {28, DecodeComponent1A},
    {29, DecodeComponent1B},       {40, DecodeComponent2},
    {35, DecodeComponent3},        {30, DecodeAntiResonanceGains},
    {32, DecodeJogVelocityHigh},   {33, DecodeJogVelocityLow},
    {34, DecodeJogAcceleration},   {120, DecodeInputPolarity},
    {121, DecodeOutputPolarity},   {122, DecodeInputDefinitions},
    {123, DecodeOutputDefinition},
};

// Grows the list to at least five words but never shrinks it. It then zeroes words 0 to 4 and
// links them 0 to 1 up to 4, with word 4 pointing to 0, so EncodeProjectName adds bytes onto zero.
// Words from 5 on keep their contents.
void LinkNameWords(StepParamWordList& words)
{
    if (words.size() < static_cast<std::size_t>(kProjectNameWords))
        words.resize(static_cast<std::size_t>(kProjectNameWords));
    for (int i = 0; i < kProjectNameWords; ++i) {
        StepParamRec& w = words[static_cast<std::size_t>(i)];
        w.Value = 0;
        w.Size = 2;
        w.WordCount = 1;
        w.Next = static_cast<std::int16_t>(i + 1 < kProjectNameWords ? i + 1 : 0);
    }
}

}  // namespace

std::vector<ChainObject> DriveImage::Objects() const
{
    // A Next of 0 or below ends the walk. A broken object is still pushed, as the last one, so the
    // caller sees where the chain was cut.
    std::vector<ChainObject> objects;
    // A chain is never longer than the table; a loop in the links ends there.
    for (int index = Start; index > 0 && objects.size() < kStepParamRecordCount;) {
        ChainObject object = WalkObject(Table, Words, index);
        index = object.NextIndex;
        // Read before object is moved into the vector.
        const bool broken = object.Broken;
        objects.push_back(std::move(object));
        if (broken)
            break;
    }
    return objects;
}

std::int16_t BuildDriveImageWithProgress(DriveState& drive, Prompts& prompts, ImageProgress* progress,
                                         DriveImage* image)
{
    Build b{drive, prompts};
    // The list starts with as many cleared words as record 2, the chain's first record, declares
    // (none when negative); anything it held before is dropped.
    b.words = std::max<std::int16_t>(drive.StepParamTable[2].WordCount, 0);
    drive.StepParamWords.assign(static_cast<std::size_t>(b.words), StepParamRec{});
    for (const BuildStep& step : kBuildSteps) {
        // The first refusing step ends the build: its progress value is not shown, later steps and
        // the parameter block do not run, and the table and words keep what earlier steps wrote.
        if (step.Run(b) != 0)
            return -1;
        if (progress)
            progress->setProgressValue(step.Progress);
    }
    EncodeParameterBlock(b);
    if (image) {
        image->Table = drive.StepParamTable;
        image->Words = drive.StepParamWords;
        // The same record the steps chain from.
        image->Start = 2;
    }
    return 0;
}

std::span<const DriveRead> ReadAllOrder()
{
    return kReadAll;
}

// Character p (counted from 1) goes into word (p-1)/2: odd p in the high byte, even p in the low
// byte. "AB" gives 65*256 + 66 = 16706 in word 0. An odd-length name leaves the last word's low
// byte 0.
int EncodeProjectName(const QString& name, StepParamWordList& words)
{
    LinkNameWords(words);
    const QByteArray bytes = name.toLatin1();
    const int count = static_cast<int>(std::min<qsizetype>(bytes.size(), kProjectNameLength));
    for (int p = 1; p <= count; ++p) {
        const int code = static_cast<std::uint8_t>(bytes[p - 1]);
        words[static_cast<std::size_t>((p - 1) / 2)].Value += p % 2 ? code * 256 : code;
    }
    return count;
}

// Reads at most five words, fewer when the list is shorter, rounding each word and taking the high
// byte first. A zero byte ends the name: 16706 gives "AB", and 17152 (67*256) gives "C" and stops.
QString DecodeProjectName(const StepParamWordList& words)
{
    QString name;
    for (int i = 0; i < kProjectNameWords && static_cast<std::size_t>(i) < words.size(); ++i) {
        const std::int64_t value = RoundHalfEvenToInt(words[static_cast<std::size_t>(i)].Value);
        const int high = static_cast<int>((value / 256) & 255);
        if (high == 0)
            break;
        name += QChar(high);
        const int low = static_cast<int>(value & 255);
        if (low == 0)
            break;
        name += QChar(low);
    }
    return name;
}

}  // namespace kel
