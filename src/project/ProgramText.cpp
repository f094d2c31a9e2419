/*
 * Splits and measures motion-program text. It provides space trimming, a tokenizer that keeps
 * bracketed, braced, parenthesised and quoted groups whole, the name given in square brackets, the
 * position of an end word outside such groups, and a length that leaves out brace-enclosed spans
 * and CR LF pairs. Positions passed in and out are 1-based, and CharAt gives 0 outside the text.
 * NextProgramToken and GetProgramName trim the leading spaces of the caller's string, so positions
 * refer to the trimmed text.
 */
#include "ProgramText.h"

namespace kel {

namespace {

// 1-based character code of text; 0 outside the text.
int CharAt(const QString& text, int position)
{
    if (position < 1 || position > text.size())
        return 0;
    return text[position - 1].unicode();
}

}  // namespace

QString TrimLeadingSpaces(const QString& s)
{
    qsizetype i = 0;
    // Only the space character is removed; tabs and line breaks stay.
    while (i < s.size() && s[i] == u' ')
        ++i;
    return s.mid(i);
}

QString TrimTrailingSpaces(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.left(n);
}

QString TrimSpaces(const QString& s)
{
    return TrimTrailingSpaces(TrimLeadingSpaces(s));
}

bool IsWhitespaceChar(int code)
{
    // These are space, tab, line feed and carriage return.
    return code == 32 || code == 9 || code == 10 || code == 13;
}

bool MatchingCloseChar(int code, int& closing)
{
    switch (code) {
    case '{': closing = '}'; return true;
    case '[': closing = ']'; return true;
    case '(': closing = ')'; return true;
    case '"': closing = '"'; return true;
    default: return false;
    }
}

void SkipWhitespace(const QString& text, int& position, int end)
{
    for (int p = position; p <= end; ++p) {
        if (!IsWhitespaceChar(CharAt(text, p))) {
            position = p;
            return;
        }
    }
    // When the rest up to end is all whitespace, position stops at end, not past it.
    position = end;
}

QString NextProgramToken(QString& text, int& position)
{
    // The caller's text loses its leading spaces on every call. After the first call on the same
    // string, this step changes nothing.
    text = TrimLeadingSpaces(text);
    const int length = static_cast<int>(text.size());
    if (position >= length)
        return {};

    int p = position;
    int closing = 0;
    bool inGroup = false;
    // The loop tracks one closing character at a time, so other openers inside a group are
    // ignored. Example: for "[A B] X" from position 1, '[' opens a group that ']' closes, and the
    // space at 6 ends the token "[A B]". A group that never closes runs the scan to length + 1,
    // where CharAt gives 0, and the token becomes the rest of the text.
    while (p <= length) {
        const int c = CharAt(text, p);
        if (inGroup) {
            if (c == closing)
                inGroup = false;
        } else if (IsWhitespaceChar(c)) {
            break;
        } else if (MatchingCloseChar(c, closing)) {
            inGroup = true;
        }
        ++p;
    }
    QString token;
    if (p == position)  // the very first character was whitespace
        token = text.mid(position - 1);
    else
        token = text.mid(position - 1, p - position);
    // p + 1 steps over the separator before the rest of the whitespace is skipped.
    position = p + 1;
    SkipWhitespace(text, position, length);
    return token;
}

QString StripUnitPrefix(const QString& line)
{
    QString s = TrimSpaces(line);
    if (s.startsWith(u'\n'))
        s.remove(0, 1);
    if (s.isEmpty())
        return {};
    qsizetype i = 0;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9')
        ++i;
    // At least two characters must follow the leading digits: "1[A]" gives "[A]", while "12" and
    // "3X" give an empty string.
    if (i >= s.size() - 1)
        return {};
    return s.mid(i);
}

QString GetProgramName(QString& programText)
{
    const qsizetype originalLength = programText.size();
    // Longer text has no name.
    if (originalLength > 32767)
        return {};
    int position = 1;
    for (;;) {
        const int start = position;
        const QString token = NextProgramToken(programText, position);
        // Stops with no name when the tokenizer makes no progress or runs out of tokens.
        if (position == start || token.isEmpty() || start >= originalLength)
            return {};
        // A token that strips to empty also ends the search. In "AC 10 [Main]", the token "10"
        // stops it. In "1[Main] AC", the result is "Main", because the first and last characters
        // are dropped.
        const QString stripped = StripUnitPrefix(token);
        if (stripped.isEmpty())
            return {};
        // The name is taken from the stripped token, so a unit number before the "[" is not part
        // of it.
        if (stripped.startsWith(u'['))
            return stripped.mid(1, qMax<qsizetype>(0, stripped.size() - 2));
    }
}

int FindProgramEnd(const QString& endWord, const QString& text)
{
    if (endWord.isEmpty())
        return 0;
    qsizetype found = text.indexOf(endWord);
    if (found < 0)
        return 0;
    int p = static_cast<int>(found) + 1;
    // Each kind is a flag, not a depth: a second "(" counts the same as one, and the first ")"
    // clears it.
    bool paren = false, bracket = false, brace = false, quote = false;
    int scanFrom = 1;
    for (;;) {
        for (int i = scanFrom; i < p; ++i) {
            switch (CharAt(text, i)) {
            case '(': paren = true; break;
            case ')': paren = false; break;
            case '[': bracket = true; break;
            case ']': bracket = false; break;
            case '{': brace = true; break;
            case '}': brace = false; break;
            case '"': quote = !quote; break;
            default: break;
            }
        }
        if (!(paren || bracket || brace || quote))
            return p;
        // The next match is searched from position p + 2, and scanning resumes there with the
        // flags kept. Example: for endWord "EN" in the text MS "EN" EN, the match at 5 lies inside
        // quotes, so the function returns 9.
        scanFrom = p + 2;
        found = text.indexOf(endWord, p + 1);  // from position p + 2
        if (found < 0)
            return 0;
        p = static_cast<int>(found) + 1;
    }
}

int EffectiveProgramLength(const QString& programText)
{
    // Example: "AC 1{note}\r\nGO" has 14 characters. The braces take out 6 and the CR LF takes out
    // 2, which leaves 6.
    const int length = static_cast<int>(programText.size());
    int removed = 0;
    qsizetype a = programText.indexOf(u'{');
    while (a >= 0) {
        const qsizetype b = programText.indexOf(u'}', a);
        if (b > a) {
            removed += static_cast<int>(b - a + 1);
            a = programText.indexOf(u'{', b);
        } else {
            // No closing brace: everything after the brace goes, the brace itself still counts.
            removed += length - static_cast<int>(a + 1);
            break;
        }
    }
    // Each CR LF pair counts as zero characters.
    removed += 2 * static_cast<int>(programText.count(QStringLiteral("\r\n")));
    return length - removed;
}

bool IsProgramWithinSizeLimit(const QString& programText)
{
    // The limit is inclusive: a program exactly at kMaxEffectiveProgramLength passes.
    return EffectiveProgramLength(programText) <= kMaxEffectiveProgramLength;
}

}  // namespace kel
