/*
 * Reads the parameter table and its word list the way the send chain does. It provides
 * bounds-checked record access, one object per walk step, the byte count of an object, and setup
 * of the scratch record and its linked words for single-object transfers.
 */
#include "StepParam.h"

#include <algorithm>

namespace kel {

StepParamRec* RecordAt(StepParamArray& table, int index)
{
    return index >= 0 && index < kStepParamRecordCount ? &table[static_cast<std::size_t>(index)] : nullptr;
}

const StepParamRec* RecordAt(const StepParamArray& table, int index)
{
    return index >= 0 && index < kStepParamRecordCount ? &table[static_cast<std::size_t>(index)] : nullptr;
}

ChainObject WalkObject(const StepParamArray& table, const StepParamWordList& words, int index)
{
    ChainObject object;
    const StepParamRec* rec = RecordAt(table, index);
    if (!rec) {
        object.Broken = true;
        return object;
    }
    // A WordCount of 0, 1 or below 0 means one value held in the record, whose Next is the next
    // record. From 2 words on, Next indexes the word list instead, and the last word's Next leads
    // to the next record.
    if (rec->WordCount < 2) {
        object.Items.push_back({rec->Value, rec->Size});
        object.NextIndex = rec->Next;
        return object;
    }
    int word = rec->Next;
    for (int i = 0; i < rec->WordCount; ++i) {
        // Items read before the bad link stay in the object.
        if (word < 0 || static_cast<std::size_t>(word) >= words.size()) {
            object.Broken = true;
            object.NextIndex = 0;
            return object;
        }
        const StepParamRec& w = words[static_cast<std::size_t>(word)];
        object.Items.push_back({w.Value, w.Size});
        object.WordIndexes.push_back(word);
        word = w.Next;
    }
    object.NextIndex = static_cast<std::int16_t>(word);
    return object;
}

std::int64_t ObjectValueBytes(const StepParamArray& table, const StepParamWordList& words, int index)
{
    std::int64_t bytes = 0;
    for (const WireItem& item : WalkObject(table, words, index).Items)
        bytes += std::max<std::int16_t>(item.Size, 0);
    return bytes;
}

void SetScratchRecord(StepParamArray& table, std::int16_t objectId, std::int16_t size, std::int16_t wordCount,
                      double value)
{
    StepParamRec& rec = table[kScratchRecord];
    rec.ObjectId = objectId;
    rec.Size = size;
    rec.WordCount = wordCount;
    rec.Value = value;
    rec.Next = 0;
}

void LinkScratchWords(StepParamWordList& words, int count, std::int16_t wordSize)
{
    // A negative count gives an empty list. With count 3 the words link 0 to 1 to 2, and word 2
    // has Next 0.
    words.assign(static_cast<std::size_t>(std::max(count, 0)), StepParamRec{});
    for (int i = 0; i < count; ++i) {
        StepParamRec& w = words[static_cast<std::size_t>(i)];
        w.Size = wordSize;
        w.WordCount = 1;
        w.Next = static_cast<std::int16_t>(i + 1 < count ? i + 1 : 0);
    }
}

}  // namespace kel
