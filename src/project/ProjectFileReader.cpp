#include "ProjectFileReader.h"

#include "WindowSync.h"
#include "DriveParamTable.h"
#include "ControllerLine.h"
#include "DriveProjectLines.h"
#include "ControllerTypes.h"
#include "NumberText.h"
#include "ProgramText.h"
#include "ProjectFileName.h"
#include "ProjectModel.h"
#include "Prompts.h"
#include "RecentFiles.h"
#include "TextFileOpen.h"

#include <QHash>

namespace kel {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Record of a setup command by its first two characters ("OE" is decided by five).
int SetupRecordFor(const QString& mnemonic)
{
    static const QHash<QString, int> records = [] {
        QHash<QString, int> h;
        for (int i = 0; i < 59; ++i) {
            if (i < rec::OE_P || i > rec::OE_S)
                h.insert(SetupMnemonic(i), i);
        }
        h.insert(QStringLiteral("FP"), rec::FP);
        h.insert(QStringLiteral("SD"), rec::SD);
        return h;
    }();
    return records.value(mnemonic, -1);
}

// Reads the lines of one file with the command-language grammar. Positions are 1-based.
class CommandFileReader {
public:
    CommandFileReader(AppState& state, TextInFile& file) : state_(state), file_(file) {}

    void parseLine(QString& line)
    {
        unit1_ = unit2_ = 0;
        lineEnd_ = static_cast<int>(line.size());
        while (position_ < lineEnd_) {
            bool opensComment = false;
            QString command = nextToken(line, opensComment);
            const qsizetype pr = command.indexOf(QLatin1String("PR"));
            if (pr >= 0 && pr <= 2 && !command.isEmpty() && IsDigit(command[0])) {
                unit1_ = command[0].unicode();
                command.remove(0, 1);
                if (pr == 2 && !command.isEmpty() && IsDigit(command[0])) {
                    unit2_ = command[0].unicode();
                    command.remove(0, 1);
                }
            }
            // A setup entry whose comment goes on in the next lines (a wrapped entry): those lines
            // are comment up to the closing brace, never commands.
            if (opensComment && !command.startsWith(QLatin1String("PR")))
                inComment_ = true;
            parseSetupCommand(command, line);
        }
    }

    // Takes one line of the file as read. A wrapped setup entry is joined again before its values
    // are taken: its first line ends with the space it broke at and each continuation begins with
    // four spaces, so a continuation never reads as a command of its own.
    void addLine(const QString& rawLine)
    {
        if (!held_.isEmpty()) {
            if (held_.endsWith(u' ') && rawLine.startsWith(QLatin1String("    "))) {
                held_ += rawLine.mid(4);
                return;
            }
            finish();
        }
        if (mayWrap(rawLine)) {
            held_ = rawLine;
            return;
        }
        parseRawLine(rawLine);
    }

    // Reads the line still held back for a continuation.
    void finish()
    {
        const QString line = held_;
        held_.clear();
        if (!line.isEmpty())
            parseRawLine(line);
    }

private:
    void parseRawLine(const QString& rawLine)
    {
        QString line = TrimSpaces(rawLine);
        position_ = 1;
        lineEnd_ = static_cast<int>(line.size());
        if (!line.isEmpty())
            parseLine(line);
    }

    // Whether a line can be the first piece of a wrapped setup entry. A program line is never held:
    // its entry reads the lines after it itself.
    bool mayWrap(const QString& rawLine) const
    {
        if (inComment_ || !rawLine.endsWith(u' '))
            return false;
        const QString line = TrimSpaces(rawLine);
        if (line.isEmpty() || line.startsWith(u'{'))
            return false;
        const qsizetype pr = line.indexOf(QLatin1String("PR"));
        return pr < 0 || pr > 2;
    }

    QString nextToken(const QString& line, bool& opensComment)
    {
        if (inComment_) {
            // The line that closes a comment of earlier lines holds no command, before or after
            // the brace: a wrapped entry's continuation may well begin with a mnemonic.
            skipComment(line);
            position_ = lineEnd_;
            return {};
        }
        if (position_ >= lineEnd_)
            return {};
        SkipWhitespace(line, position_, lineEnd_);
        if (line[position_ - 1] == u'{') {
            inComment_ = true;
            skipComment(line);
        }
        if (position_ >= lineEnd_)
            return {};
        QString result = line;
        const qsizetype brace = line.indexOf(u'{');
        if (brace >= 4) {
            result = TrimSpaces(line.left(brace));
            opensComment = line.indexOf(u'}', brace) < 0;
        }
        position_ = lineEnd_;
        return result;
    }

    void skipComment(const QString& line)
    {
        if (position_ >= lineEnd_)
            return;
        Project& p = state_.project;
        if (IsControllerLine(line)) {
            const QString type = FirstWordOfControllerType(line);
            SetControllerType(state_, type);
            p.AxisCount = AxisCountForType(type);
        } else if (line.startsWith(QLatin1String("{ *Firm"))) {
            const qsizetype close = line.indexOf(u'}');
            p.FirmwareRevision = close < 0 ? line.mid(23) : line.mid(23, qMax<qsizetype>(0, close - 23));
        }
        const qsizetype close = line.indexOf(u'}');
        if (close >= 0) {
            position_ = static_cast<int>(close) + 2;
            inComment_ = false;
            SkipWhitespace(line, position_, lineEnd_);
        } else {
            position_ = lineEnd_;
        }
    }

    void parseSetupCommand(QString command, QString& line)
    {
        if (TrimSpaces(command).size() < 2)
            return;
        const QString mnemonic = command.left(2);
        int record = -1;
        if (mnemonic == QLatin1String("PR")) {
            parseProgram(command, line);
            return;
        }
        if (mnemonic == QLatin1String("OE")) {
            const QString head = command.left(5);
            if (head == QLatin1String("OE:F,")) {
                record = rec::OE_F;
            } else if (head == QLatin1String("OE:S,")) {
                record = rec::OE_S;
            } else if (head == QLatin1String("OE:P,")) {
                record = rec::OE_P;
                command.replace(u'X', u'0');
            } else {
                return;
            }
        } else {
            record = SetupRecordFor(mnemonic);
            if (record < 0)
                return;
        }
        Project& p = state_.project;
        QString& value = p.SetupParameterTable[static_cast<size_t>(record)].Value;
        QString newValue = TrimSpaces(command.mid(3));
        if (IsCalyraType(p.ControllerType)) {
            if (record == rec::ID || record == rec::OD)
                newValue = TrimSpaces(command.mid(3, 8));
        } else if (IsTwoAxisTypeName(p.ControllerType)) {
            if (value.contains(u',') && !newValue.contains(u','))
                newValue += value.mid(value.indexOf(u','));
        }
        value = newValue;
    }

    // A program entry: "PR:" number, text, "EP", possibly over several lines.
    void parseProgram(const QString& command, QString& line)
    {
        if (command.size() < 4 || !command.startsWith(QLatin1String("PR:")))
            return;
        const qsizetype space = command.indexOf(u' ');
        const QString number = space < 0 ? command.mid(3) : command.mid(3, space - 3);
        const std::int64_t index = RoundHalfEvenToInt(Val(number) - 1);
        // A refused entry still owns its lines up to its "EP": they are no setup commands.
        const bool refused = space > 6 || index < 0 || index >= kProgramCount;

        QString remaining;
        const qsizetype prAt = line.indexOf(QLatin1String("PR:"));
        const qsizetype after = line.indexOf(u' ', prAt + 3 + number.size());
        if (prAt >= 0 && after >= 0)
            remaining = TrimSpaces(line.mid(after + 1));

        QString text;
        if (!remaining.startsWith(QLatin1String("EP"))) {
            for (;;) {
                const int p = FindProgramEnd(QStringLiteral("EP"), remaining);
                if (p > 0) {
                    text += TrimTrailingSpaces(remaining.left(cutBeforeUnitDigits(remaining, p) - 1));
                    break;
                }
                text += remaining + kLineBreak;
                QString next;
                if (!file_.readLine(next)) {
                    // The file ends inside the program: keep what was read of it.
                    if (text.endsWith(kLineBreak))
                        text.chop(2);
                    text = TrimTrailingSpaces(text);
                    break;
                }
                remaining = next;
            }
        }
        line.clear();
        lineEnd_ = 0;
        position_ = 1;
        if (!refused)
            state_.project.ProgramTexts[static_cast<size_t>(index)] = text;
    }

    // Position (1-based) where the program text ends: before "EP" at p, and before the unit digits
    // that an upload puts in front of it.
    int cutBeforeUnitDigits(const QString& text, int p) const
    {
        int end = p;
        auto charBefore = [&](int pos) { return pos >= 2 ? text[pos - 2].unicode() : 0; };
        const int c = charBefore(end);
        if (c == 0 || c == ' ')
            return end;
        if (unit2_ != 0) {
            if (c == unit2_) {
                --end;
                if (charBefore(end) == unit1_)
                    --end;
            }
        } else if (unit1_ != 0 && c == unit1_) {
            --end;
        }
        return end;
    }

    AppState& state_;
    TextInFile& file_;
    int position_ = 1;
    int lineEnd_ = 0;
    bool inComment_ = false;
    QString held_;  // a setup line that a continuation may still extend
    int unit1_ = 0;
    int unit2_ = 0;
};

}  // namespace

namespace {

bool ReadProjectLines(AppState& state, TextInFile* file)
{
    const bool commandGrammar = state.project.ControllerFamily < 0;
    state.drive.setup.RecTestSpeeds[3] = 0;
    CommandFileReader reader(state, *file);
    DriveFileReader driveReader(state);
    QString line;
    while (file->readLine(line)) {
        if (!commandGrammar) {
            driveReader.addLine(line);
            continue;
        }
        reader.addLine(line);
    }
    reader.finish();
    driveReader.finish();
    if (file->failed()) {
        const QString why = file->errorString();
        file->close();
        state.prompts().tell(QString(), QStringLiteral("An error occurred while reading the file: ") + why);
        return false;
    }
    file->close();

    const QString& type = state.project.ControllerType;
    if (IsCommandLanguageType(type)) {
        state.screen().updateMenu();
        UpdateFormsAfterReceive(state);
    } else if (IsTravixType(type)) {
        ReadDriveParamTable(state.drive);
        state.screen().updateMenu();
        UpdateFormsAfterReceive(state);
    }
    return true;
}

}  // namespace

bool OpenProjectFile(AppState& state, const QString& path)
{
    ResetProject(state);
    SetProjectFileName(state, path);
    AddToRecentFileList(state, path);
    auto file = OpenTextFileForReading(state, path, TextFileMode::Read);
    if (!file)
        return false;
    return ReadProjectLines(state, file.get());
}

bool ReadProjectFrom(AppState& state, QIODevice& device)
{
    ResetProject(state);
    TextInFile file;
    file.open(device);
    return ReadProjectLines(state, &file);
}

}  // namespace kel
