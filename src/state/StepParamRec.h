#pragma once
// The drive parameter records: one value paired with the drive object that carries it, and the
// words of objects that consist of several words.
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace kel {

struct StepParamRec {
    QString Name;               // listing text; empty in records that are never listed
    std::int16_t ObjectId = 0;  // drive object number on the wire
    std::int16_t Size = 0;      // bytes of the value on the wire when sent as one value
    double Value = 0.0;
    // Next record of the chain being walked; below 1 ends it. While an image is built or a
    // multi-word object is read, a record of 2 or more words holds its first word's index here.
    std::int16_t Next = 0;
    std::int16_t WordCount = 0;  // 1 one value, 2 or more words, 0 not defined
};

constexpr int kStepParamRecordCount = 127;
// The special-function command and the record every single-object read or write goes through.
constexpr std::int16_t kSpecialFunctionRecord = 119;
constexpr std::int16_t kScratchRecord = 126;
// Object number of the scratch record while nobody uses it; no drive object has it.
constexpr std::int16_t kIdleScratchObject = 256;

using StepParamArray = std::array<StepParamRec, kStepParamRecordCount>;
// Grows as images are built; indexes start at 0.
using StepParamWordList = std::vector<StepParamRec>;

}  // namespace kel
