#pragma once
// A command-language project on the in-memory line, ready for the whole-project transfers: the
// tables built, the type's defaults, a few programs, the work files in the test's own folder.
#include "ControllerDefaults.h"
#include "ControllerLineFixture.h"
#include "LookupTables.h"
#include "ProgramFolderFor.h"
#include "ProjectFileWriter.h"
#include "ProjectFixture.h"
#include "ProjectModel.h"
#include "RecordingTransferWindows.h"
#include "SavedProjectFile.h"
#include "WorkFiles.h"

#include <QFile>

namespace kel::test {

class TransferLine : public ControllerLine {
protected:
    TransferLine()
    {
        state.currentDateTime = [] { return QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)); };
        InitTables(state);
        SetType(QStringLiteral("V5150"));
        state.project.ProgramTexts[0] = QStringLiteral("[Home] MV 100\r\nGO");
        state.project.ProgramTexts[4] = QStringLiteral("JA 2");
        // What the unit answers for SW1, so a retrieved file names the same firmware.
        state.project.FirmwareRevision = QStringLiteral("*2.10A ");
    }

    void SetType(const QString& type)
    {
        SetCommandProjectType(state, type);
        controller().SetModel(type);
    }

    // The project as its file would hold it.
    QByteArray SavedProject(const QString& name)
    {
        return SavedProjectFile(state, dir.filePath(name));
    }

    QStringList PromptTexts() const
    {
        QStringList texts;
        for (const RecordedPrompt& p : prompts.shown)
            texts << p.text;
        return texts;
    }

    ProgramFolderFor programFolder{dir.path()};
    RecordingTransferWindows screens;
};

}  // namespace kel::test
