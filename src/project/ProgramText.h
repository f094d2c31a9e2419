#pragma once
// Scanning motion program texts: tokens, names, the end word, the controller's size measure.
// Positions are 1-based, as the file reader and the program editor count them.
#include <QString>

namespace kel {

constexpr int kMaxEffectiveProgramLength = 1024;

bool IsWhitespaceChar(int code);
// For "{", "[", "(" and the double quote gives the closing character.
bool MatchingCloseChar(int code, int& closing);
// Position becomes the first position from position to end that is not whitespace, else end.
void SkipWhitespace(const QString& text, int& position, int end);

// The next token from position, keeping bracketed and quoted groups together; removes the text's
// leading spaces in place and moves position past the token and the whitespace after it.
QString NextProgramToken(QString& text, int& position);

// The name of a program: the inside of its first bracketed token, a unit number before its "["
// skipped ("3[Cutter] VE5" is Cutter).
QString GetProgramName(QString& programText);

// Position of the first occurrence of the end word outside all groups; 0 when there is none.
int FindProgramEnd(const QString& endWord, const QString& text);

// Characters the program occupies in the controller: without braced comments and line breaks.
int EffectiveProgramLength(const QString& programText);
bool IsProgramWithinSizeLimit(const QString& programText);

// A reply or program line without its leading unit number.
QString StripUnitPrefix(const QString& line);

// Removes leading / trailing spaces (only the space character, as the file rules say).
QString TrimSpaces(const QString& s);
QString TrimLeadingSpaces(const QString& s);
QString TrimTrailingSpaces(const QString& s);

}  // namespace kel
