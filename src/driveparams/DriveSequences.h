#pragma once
// The drive's whole setup as one chain of objects and back: the download image built by the
// encoders in their fixed order, the order in which a read-all reads and decodes the objects, and
// the packing of the project name the drive keeps (object 11).
//
// The image build relinks the parameter table into the drive's send chain from record 2 and fills
// the word list. A transfer walks a private copy of both (DriveImage), taken right after the build:
// a save or a printout run while the transfer waits rebuilds the live listing, and the bytes sent
// must not change with it.
#include "DriveState.h"
#include "Prompts.h"
#include "StepParam.h"

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace kel {

// The progress bar of the window the build reports to (the Send command's progress window).
class ImageProgress {
public:
    virtual ~ImageProgress() = default;
    virtual void setProgressValue(int value) = 0;
};

// The last progress value of a complete build (the caller sets the bar from 0 to this).
constexpr int kImageBuildSteps = 26;

// The table and words of a built image, for a transfer to walk.
struct DriveImage {
    StepParamArray Table{};
    StepParamWordList Words;
    std::int16_t Start = 2;

    // The objects of the chain from Start, by the walking rule, in send order.
    std::vector<ChainObject> Objects() const;
};

// Runs the encoders in the drive's order, fills the word list and relinks the table into the send
// chain from record 2. The caller runs FillDriveParamTable just before. 0 when built (and `image`,
// when given, then holds the copy to walk); -1 when an encoder refused a value: its box has been
// shown, the build stopped there, and nothing is to be sent.
std::int16_t BuildDriveImageWithProgress(DriveState& drive, Prompts& prompts, ImageProgress* progress,
                                         DriveImage* image = nullptr);

// One read of the read-all after the numeric-precision flag: the record read and the decoder run
// on success. The order carries the decoders' dependencies (tooth count before resolution, move
// unit and ratio before the motion values).
struct DriveRead {
    std::int16_t Record;
    void (*Decode)(DriveState&);
};
std::span<const DriveRead> ReadAllOrder();

// Packs a project name into words 0 to 4 of the word list (linked in order, two characters a word,
// the first the high byte, Latin-1 bytes taken unsigned) and gives the number of characters
// packed: at most 10, the rest dropped.
int EncodeProjectName(const QString& name, StepParamWordList& words);
// The name from words 0 to 4: a zero byte ends it.
QString DecodeProjectName(const StepParamWordList& words);
constexpr int kProjectNameWords = 5;
constexpr int kProjectNameLength = 10;

}  // namespace kel
