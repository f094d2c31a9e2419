#pragma once
// A command-language project opened from a hand-written file, judged as a user judges a setup
// window's work: by the file it saves and by the lines a Send All gives the simulated unit.
#include "ControllerTransfers.h"
#include "ProjectFileName.h"
#include "ProjectOpen.h"
#include "SetupWindowSupport.h"
#include "TransferTestSupport.h"

#include <functional>
#include <utility>
#include <vector>

namespace kel::test {

class SetupFileLine : public TransferLine {
protected:
    // The project saved with these values, each file line of a value rewritten by `line` (the
    // text after the colon as the file holds it), and the file opened.
    void OpenFile(const std::vector<std::pair<const char*, const char*>>& values,
                  const std::function<QByteArray(const QByteArray& value)>& line = {})
    {
        for (const auto& [mnemonic, value] : values)
            state.project.SetupParameterTable[static_cast<size_t>(RecordOf(mnemonic))].Value =
                QString::fromLatin1(value);
        const QString file = dir.filePath(QStringLiteral("hand.kel"));
        ASSERT_TRUE(SaveProjectFile(state, file));
        if (line) {
            QByteArray text = ProjectFixture::readAll(file);
            for (const auto& [mnemonic, value] : values) {
                const QByteArray written = QByteArray(mnemonic) + ':' + value;
                ASSERT_TRUE(text.contains(written)) << mnemonic;
                text.replace(written, QByteArray(mnemonic) + ':' + line(value));
            }
            ProjectFixture::writeAll(file, text);
        }
        ASSERT_EQ(OpenProjectSequence(state, file, OpenSteps{}), OpenResult::Read);
    }

    QByteArray SendAll()
    {
        DownloadToUnit(line, screens);
        EXPECT_FALSE(HasNotDownloadedMark(state));
        return controller().Download();
    }

    // The line of a record a Send All gave the unit ("SR:10,25"), without the unit number.
    static QByteArray SentLine(const QByteArray& download, const char* mnemonic)
    {
        for (QByteArray sent : download.split('\r')) {
            sent = sent.trimmed();
            const qsizetype at = sent.indexOf(QByteArray(mnemonic) + ':');
            if (at >= 0 && at <= 2)
                return sent.mid(at);
        }
        return {};
    }

    // The entry of a record in a saved file ("DU:0,6"), without the comment after it.
    static QByteArray FileLine(const QByteArray& file, const char* mnemonic)
    {
        for (QByteArray line : file.split('\n')) {
            if (!line.startsWith(QByteArray(mnemonic) + ':'))
                continue;
            const qsizetype comment = line.indexOf('{');
            if (comment >= 0)
                line.truncate(comment);
            return line.trimmed();
        }
        return {};
    }

    QString Value(const char* mnemonic) const
    {
        return state.project.SetupParameterTable[static_cast<size_t>(RecordOf(mnemonic))].Value;
    }
};

}  // namespace kel::test
