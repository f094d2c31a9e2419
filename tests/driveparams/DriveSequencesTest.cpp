// The download image, the read-all order and the project-name words.
#include "DriveCodecs.h"
#include "DriveParamTable.h"
#include "DriveSequences.h"
#include "FakePrompts.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kel;
using kel::test::FakePrompts;

namespace {

struct RecordedProgress : ImageProgress {
    std::vector<int> values;
    void setProgressValue(int value) override { values.push_back(value); }
};

struct Image : ::testing::Test {
    DriveState d;
    FakePrompts prompts;
    RecordedProgress progress;

    Image()
    {
        SetTravixDefaults(d);
        FillDriveParamTable(d);
    }
    std::int16_t build(DriveImage* image = nullptr)
    {
        return BuildDriveImageWithProgress(d, prompts, &progress, image);
    }
};

// Object, words (0 for a single value) and value bytes of each object of the drive's send chain.
struct ChainEntry {
    int record, object, words, bytes;
};
const ChainEntry kDriveChain[] = {
    {2, 2, 3, 6},   {3, 3, 0, 2},     {5, 5, 3, 6},     {6, 6, 0, 2},     {7, 7, 2, 4},
    {8, 9, 0, 2},   {9, 8, 2, 4},     {10, 10, 4, 8},   {12, 12, 0, 2},   {15, 15, 0, 2},
    {18, 18, 0, 2}, {19, 19, 2, 4},   {21, 21, 2, 4},   {20, 20, 0, 2},   {26, 26, 0, 2},
    {1, 1, 5, 10},  {16, 16, 4, 8},   {30, 30, 3, 6},   {32, 32, 2, 4},   {33, 33, 2, 4},
    {34, 34, 2, 4}, {120, 121, 0, 2}, {121, 122, 0, 2}, {122, 123, 0, 2}, {123, 124, 0, 2},
};

}  // namespace

TEST_F(Image, ABuildGivesTheDrivesChain)
{
    DriveImage image;
    ASSERT_EQ(build(&image), 0);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(d.StepParamWords.size(), 72u);
    EXPECT_EQ(progress.values, (std::vector<int>{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                                 14, 15, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26}));

    const std::vector<ChainObject> objects = image.Objects();
    ASSERT_EQ(objects.size(), std::size(kDriveChain));
    int walked = 2;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const ChainEntry& e = kDriveChain[i];
        EXPECT_EQ(walked, e.record) << i;
        EXPECT_EQ(image.Table[static_cast<std::size_t>(e.record)].ObjectId, e.object) << e.record;
        EXPECT_EQ(objects[i].WordIndexes.size(), static_cast<std::size_t>(e.words)) << e.record;
        EXPECT_EQ(ObjectValueBytes(image.Table, image.Words, e.record), e.bytes) << e.record;
        EXPECT_FALSE(objects[i].Broken);
        walked = objects[i].NextIndex;
    }
    EXPECT_EQ(walked, 0);

    // Where each multi-word record's words lie: in the order the encoders ran.
    const std::pair<int, int> firstWords[] = {{2, 0},   {5, 3},   {7, 6},   {9, 8},   {10, 10},
                                              {19, 14}, {21, 16}, {1, 18},  {16, 23}, {30, 27},
                                              {32, 30}, {33, 32}, {34, 34}, {41, 36}, {49, 68}};
    for (auto [record, word] : firstWords)
        EXPECT_EQ(d.StepParamTable[static_cast<std::size_t>(record)].Next, word) << record;
    EXPECT_EQ(d.StepParamWords[71].Next, 0);  // record 49 ends its own chain
    EXPECT_EQ(d.StepParamWords[71].Size, 4);

    // The default values on the wire: resolution 25000 at 50 teeth, direction 0.
    EXPECT_EQ(objects[0].Items[0].Value, 500);
    EXPECT_EQ(objects[0].Items[2].Value, 786);
    EXPECT_EQ(objects[1].Items[0].Value, 0);
}

TEST_F(Image, WireValuesOfTheListingRecords)
{
    d.setup.StepDirection = 1;
    d.setup.ShutdownPolarity = 1;
    d.setup.InputPolarity = 5;
    d.setup.OutputDefinition = 4;
    FillDriveParamTable(d);
    ASSERT_EQ(build(), 0);
    EXPECT_EQ(d.StepParamTable[3].Value, 32768);
    EXPECT_EQ(d.StepParamTable[6].Value, 1);
    EXPECT_EQ(d.StepParamTable[120].Value, 5);
    EXPECT_EQ(d.StepParamTable[123].Value, 4);

    // The next listing puts the listing back: links and the listed direction.
    FillDriveParamTable(d);
    EXPECT_EQ(d.StepParamTable[3].Next, 4);
    EXPECT_EQ(d.StepParamTable[5].Next, 87);
    EXPECT_EQ(d.StepParamTable[3].Value, 1);
}

TEST_F(Image, ARefusedValueStopsTheBuild)
{
    d.setup.ToothCount = 30;
    d.setup.StepResolution = 24000;  // a multiple of 4 × 30, so the resolution passes
    FillDriveParamTable(d);
    DriveImage image;
    image.Start = 99;
    EXPECT_EQ(build(&image), -1);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Error C-010");
    EXPECT_EQ(progress.values.back(), 9);
    EXPECT_EQ(image.Start, 99);  // nothing to send
    // Relinked as far as the build got; record 6 holds its wire value.
    for (auto [record, next] :
         {std::pair{2, 0}, std::pair{3, 5}, std::pair{5, 3}, std::pair{7, 6}, std::pair{9, 8}, std::pair{10, 10}})
        EXPECT_EQ(d.StepParamTable[static_cast<std::size_t>(record)].Next, next) << record;
}

TEST_F(Image, TheTransfersCopyKeepsItsBytesWhenTheListingIsRebuilt)
{
    d.setup.StepDirection = 1;
    FillDriveParamTable(d);
    DriveImage image;
    ASSERT_EQ(build(&image), 0);
    const std::vector<ChainObject> before = image.Objects();
    // A save or a printout while the transfer waits for an acknowledge.
    d.setup.StepResolution = 50000;
    FillDriveParamTable(d);
    const std::vector<ChainObject> after = image.Objects();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        ASSERT_EQ(after[i].Items.size(), before[i].Items.size());
        for (std::size_t j = 0; j < after[i].Items.size(); ++j) {
            EXPECT_EQ(after[i].Items[j].Value, before[i].Items[j].Value);
            EXPECT_EQ(after[i].Items[j].Size, before[i].Items[j].Size);
        }
    }
    // The live table itself was relinked for the listing and would have sent another chain.
    EXPECT_EQ(d.StepParamTable[3].Next, 4);
}

TEST(ReadAll, OrderOfTheReads)
{
    const int records[] = {15, 2,  3,  5,  6,  8,  9,  10, 12, 18, 19,  26,  21,  20, 1,
                           7,  16, 28, 29, 40, 35, 30, 32, 33, 34, 120, 121, 122, 123};
    const std::span<const DriveRead> order = ReadAllOrder();
    ASSERT_EQ(order.size(), std::size(records));
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i].Record, records[i]) << i;
    EXPECT_EQ(order[0].Decode, &DecodeToothCount);
    EXPECT_EQ(order[1].Decode, &DecodeCommandResolution);
    EXPECT_EQ(order[15].Decode, &DecodeStopRate);
}

TEST(ProjectName, PacksTwoCharactersAWord)
{
    const struct {
        QString name;
        std::vector<double> words;
        int packed;
        QString back;
    } cases[] = {
        {"untitled", {0x756E, 0x7469, 0x746C, 0x6564, 0}, 8, "untitled"},
        {"abc", {0x6162, 0x6300, 0, 0, 0}, 3, "abc"},
        {"twelve chars", {0x7477, 0x656C, 0x7665, 0x2063, 0x6861}, 10, "twelve cha"},
        {"", {0, 0, 0, 0, 0}, 0, ""},
        // Codes of 128 and more fill their byte, both ways.
        {QString::fromLatin1("\xE9t\xE9"), {0xE974, 0xE900, 0, 0, 0}, 3, QString::fromLatin1("\xE9t\xE9")},
    };
    for (const auto& c : cases) {
        StepParamWordList words(7);
        words[3].Value = 99;  // whatever the list held before
        EXPECT_EQ(EncodeProjectName(c.name, words), c.packed) << c.name.toStdString();
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(words[i].Value, c.words[i]) << c.name.toStdString() << " " << i;
            EXPECT_EQ(words[i].Size, 2);
            EXPECT_EQ(words[i].Next, i < 4 ? static_cast<int>(i + 1) : 0);
        }
        EXPECT_EQ(DecodeProjectName(words), c.back);
    }
    StepParamWordList read(5);
    read[0].Value = 0x4100;
    read[1].Value = 0x4242;
    EXPECT_EQ(DecodeProjectName(read), "A");
    EXPECT_EQ(DecodeProjectName(StepParamWordList{}), "");
    StepParamWordList few(1);  // a list that was not sized for a name
    EXPECT_EQ(EncodeProjectName("abcdef", few), 6);
    EXPECT_EQ(few.size(), 5u);
}
