#pragma once
// The lines of a Travix project file: one parameter line per record of the listing chain
// ("(object,record)name - value"), the scan time and the stored moves, the recommended test speeds
// and the numeric precision; the writer and the printed report build them here, the reader takes
// them apart here.
#include "AppState.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace kel {

class TextOutFile;

// The parameter line of record `index`, not yet wrapped; none for the objects the file does not
// keep (the waveform components, the test speeds and the parameter block).
std::optional<QString> DriveParamLineText(const AppState& state, int index);
// Writes the record's line (wrapped) when `out` is given and the record has one, and moves
// `index` on to the record's Next, so that a chain is walked by calling until it is 0 or less.
void WriteDriveParamLine(const AppState& state, std::int16_t& index, TextOutFile* out);

// "(39,39)Move Select Input Scan Time (ms) - " and the scan time in ms.
QString ScanTimeLineText(const DriveState& drive);
// The line of stored move number `move` (1 to 7). The file marks a home move of type -1 with a
// "-" before its velocity; the printed report shows the velocity without it.
enum class MoveLineFor { File, Report };
QString StoredMoveLineText(const DriveState& drive, int move, MoveLineFor use = MoveLineFor::File);

// The closing data lines: the three recommended test speeds and the numeric precision.
QString TestSpeedLineText(const DriveState& drive, int number);
QString NumericPrecisionLineText(const DriveState& drive);

// Reads the lines of a Travix project into the parameter table, the stored moves, the test speeds
// and the numeric precision. Lines it does not know, or cannot convert, change nothing; what a
// line gave before a bad part stays.
class DriveFileReader {
public:
    explicit DriveFileReader(AppState& state);
    // One line as read from the file (not trimmed): a line of four leading spaces right after a
    // parameter line is the continuation of that wrapped line.
    void addLine(const QString& rawLine);
    // Reads the line still held back for a continuation.
    void finish();

private:
    void parseLine(const QString& line);
    void parseTestSpeed(const QString& line);
    void parseParameter(const QString& line);
    void parseValue(const QString& line, int index);
    void parseStoredMove(const QString& value, int move);

    AppState& state_;
    QString pending_;  // a parameter line that a continuation may still extend
};

}  // namespace kel
