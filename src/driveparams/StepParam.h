#pragma once
// The drive parameter records: one value paired with the drive object that carries it, and the
// words of objects that consist of several words.
#include "StepParamRec.h"

#include <cstdint>
#include <vector>

namespace kel {

// One value as it goes on the wire.
struct WireItem {
    double Value = 0.0;
    std::int16_t Size = 0;
};

// One object of a chain, read by the walking rule: a record of 0 or 1 word is one item; a record
// of n >= 2 words is the n words reached from its Next through the word list.
struct ChainObject {
    std::vector<WireItem> Items;
    // Where the walk goes on: the record's Next, or the last word's Next.
    std::int16_t NextIndex = 0;
    // Indexes in the word list of the words taken, in chain order.
    std::vector<int> WordIndexes;
    // A word link pointed outside the word list; the object is cut there and the walk ends.
    bool Broken = false;
};

// Null-safe access: an index outside the table gives null.
StepParamRec* RecordAt(StepParamArray& table, int index);
const StepParamRec* RecordAt(const StepParamArray& table, int index);

// Reads record `index` as one object of a chain. An index outside the table gives an empty
// object that ends the walk.
ChainObject WalkObject(const StepParamArray& table, const StepParamWordList& words, int index);

// Number of value bytes of the object at `index`: Size for a single value, the sum of the
// words' sizes for several words (sizes below 0 count as 0).
std::int64_t ObjectValueBytes(const StepParamArray& table, const StepParamWordList& words, int index);

// Prepares the scratch record for a single-object read or write: object, size, word count,
// value, Next 0.
void SetScratchRecord(StepParamArray& table, std::int16_t objectId, std::int16_t size, std::int16_t wordCount,
                      double value = 0.0);

// Sizes the word list to `count` words linked in order from index 0 (each of `wordSize` bytes,
// one word each), the last one ending the chain; so a scratch record with Next 0 names them.
void LinkScratchWords(StepParamWordList& words, int count, std::int16_t wordSize = 2);

}  // namespace kel
