// The drive parameter records and the walking rule of their chains.
#include "AppState.h"
#include "StepParam.h"

#include <gtest/gtest.h>

using namespace kel;

TEST(StepParam, TableStartsEmpty)
{
    AppState state;
    ASSERT_EQ(state.drive.StepParamTable.size(), 127u);
    for (const StepParamRec& rec : state.drive.StepParamTable) {
        EXPECT_TRUE(rec.Name.isEmpty());
        EXPECT_EQ(rec.ObjectId, 0);
        EXPECT_EQ(rec.Size, 0);
        EXPECT_EQ(rec.Value, 0.0);
        EXPECT_EQ(rec.Next, 0);
        EXPECT_EQ(rec.WordCount, 0);
    }
    EXPECT_TRUE(state.drive.StepParamWords.empty());
    EXPECT_EQ(state.drive.KeypadSelectFlag, 0);
}

TEST(StepParam, WalkingRule)
{
    StepParamArray table{};
    StepParamWordList words(4);
    // Record 5: three words at 1 -> 3 -> 0, the last word leading on to record 87.
    table[5] = {QStringLiteral("Dynamic Smoothing Gain (Enabled)"), 5, 6, 12.0, 1, 3};
    words[1] = {{}, 0, 2, 10, 3, 0};
    words[3] = {{}, 0, 2, 11, 0, 0};
    words[0] = {{}, 0, 4, 12, 87, 0};
    const ChainObject multi = WalkObject(table, words, 5);
    ASSERT_EQ(multi.Items.size(), 3u);
    EXPECT_EQ(multi.Items[0].Value, 10);
    EXPECT_EQ(multi.Items[1].Value, 11);
    EXPECT_EQ(multi.Items[2].Value, 12);
    EXPECT_EQ(multi.Items[2].Size, 4);
    EXPECT_EQ(multi.WordIndexes, (std::vector<int>{1, 3, 0}));
    EXPECT_EQ(multi.NextIndex, 87);
    EXPECT_FALSE(multi.Broken);
    EXPECT_EQ(ObjectValueBytes(table, words, 5), 8);

    // A record of one value, or of none (word count 0), is one item and leads on by its Next.
    table[3] = {QStringLiteral("Command Direction (Positive)"), 3, 2, 32768, 4, 1};
    table[27] = {};
    for (int index : {3, 27}) {
        const ChainObject single = WalkObject(table, words, index);
        ASSERT_EQ(single.Items.size(), 1u);
        EXPECT_EQ(single.NextIndex, table[static_cast<std::size_t>(index)].Next);
    }
    EXPECT_EQ(ObjectValueBytes(table, words, 3), 2);

    // Links that lead outside the table or the word list end the walk instead of reading past it.
    table[5].Next = 2;
    words[2].Next = 9;
    const ChainObject broken = WalkObject(table, words, 5);
    EXPECT_TRUE(broken.Broken);
    EXPECT_EQ(broken.Items.size(), 1u);
    EXPECT_EQ(broken.NextIndex, 0);
    for (int index : {-1, 127, 30000})
        EXPECT_TRUE(WalkObject(table, words, index).Broken) << index;
    EXPECT_EQ(RecordAt(table, 127), nullptr);
    EXPECT_EQ(RecordAt(table, 126), &table[126]);
}

TEST(StepParam, ScratchRecordForSingleObjects)
{
    StepParamArray table{};
    StepParamWordList words(9);
    table[kScratchRecord].Name = QStringLiteral("kept");
    table[kScratchRecord].Next = 44;
    SetScratchRecord(table, 118, 2, 1, 7);
    const StepParamRec& scratch = table[kScratchRecord];
    EXPECT_EQ(scratch.ObjectId, 118);
    EXPECT_EQ(scratch.Size, 2);
    EXPECT_EQ(scratch.WordCount, 1);
    EXPECT_EQ(scratch.Value, 7);
    EXPECT_EQ(scratch.Next, 0);
    EXPECT_EQ(scratch.Name, QStringLiteral("kept"));

    // n words linked in order from index 0, so that Next 0 of the scratch record names them.
    LinkScratchWords(words, 3);
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0].Next, 1);
    EXPECT_EQ(words[1].Next, 2);
    EXPECT_EQ(words[2].Next, 0);
    for (const StepParamRec& w : words)
        EXPECT_EQ(w.Size, 2);
    SetScratchRecord(table, 2, 6, 3);
    EXPECT_EQ(WalkObject(table, words, kScratchRecord).WordIndexes, (std::vector<int>{0, 1, 2}));
    LinkScratchWords(words, 4, 4);
    EXPECT_EQ(ObjectValueBytes(table, words, kScratchRecord), 12);  // three of the four 4-byte words
}
