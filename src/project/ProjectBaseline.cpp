/*
 * Keeps two byte snapshots of the project as the project writer renders it: everything but the
 * header for the file, and the setup plus programs for the unit. Each snapshot comes from running
 * writer sections into an in-memory buffer, so comparing a fresh rendering with a stored one shows
 * whether the project changed. The Note calls store snapshots after an open, save or transfer. An
 * empty snapshot makes both difference checks report nothing.
 */
#include "ProjectBaseline.h"

#include "ProjectFileName.h"
#include "ProjectFileWriter.h"
#include "TextFile.h"

#include <QBuffer>

#include <utility>

namespace kel {

namespace {

template <class Write> QByteArray WrittenText(Write write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TextOutFile out;
    out.open(buffer);
    write(out);
    out.commit();
    return bytes;
}

}  // namespace

QByteArray ProjectFileContent(AppState& state)
{
    return WrittenText([&state](TextOutFile& out) {
        WriteControllerInfo(state, out);
        WriteDownloadStart(state, out);
        WriteSetupSection(state, out);
        WriteProgramsSection(state, out);
        WriteDownloadEnd(state, out);
    });
}

QByteArray ProjectUnitContent(AppState& state)
{
    return WrittenText([&state](TextOutFile& out) {
        WriteSetupSection(state, out);
        WriteProgramsSection(state, out);
    });
}

void NoteProjectInFile(AppState& state)
{
    state.project.FileContent = ProjectFileContent(state);
}

void NoteProjectOnUnit(AppState& state)
{
    state.project.UnitContent = ProjectUnitContent(state);
}

void NoteProjectSentToUnit(AppState& state, AppState& sent)
{
    state.project.UnitContent = ProjectUnitContent(sent);
    const bool differs = ProjectUnitContent(state) != state.project.UnitContent;
    SetNotDownloadedMark(state, differs);
    // Set after SetNotDownloadedMark, which clears this flag; the other order would lose it.
    state.project.MarkedByDifference = differs;
}

void ForgetProjectBaselines(AppState& state)
{
    state.project.FileContent.clear();
    state.project.UnitContent.clear();
}

bool ProjectDiffersFromFile(AppState& state)
{
    return !state.project.FileContent.isEmpty() && ProjectFileContent(state) != state.project.FileContent;
}

void RefreshNotDownloadedMark(AppState& state)
{
    Project& p = state.project;
    // Skips when a command set the mark, when the unit's content is not known, or while a transfer
    // runs.
    if ((p.NotDownloaded && !p.MarkedByDifference) || p.UnitContent.isEmpty() || state.comm.CommBusy)
        return;
    // The program editor's box is its program, kept or not yet: looked at in place, since a
    // window's write-back may ask or set flags, which a look must not.
    const RegisteredWindow* editor =
        p.ControllerFamily < 0 ? state.windows.registry.find(WindowKind::Program) : nullptr;
    const auto slot = static_cast<std::size_t>(p.CurrentProgramIndex);
    QByteArray now;
    if (editor && slot < p.ProgramTexts.size()) {
        QString shown = editor->shownText();
        // The swap lends the editor's shown text to the slot only for the rendering, then puts the
        // stored text back. A negative index becomes a huge size_t and fails the check above.
        std::swap(shown, p.ProgramTexts[slot]);
        now = ProjectUnitContent(state);
        std::swap(shown, p.ProgramTexts[slot]);
    } else {
        now = ProjectUnitContent(state);
    }
    const bool differs = now != p.UnitContent;
    // Acts only on a change, so an unchanged mark keeps how it was set.
    if (differs != p.NotDownloaded) {
        SetNotDownloadedMark(state, differs);
        p.MarkedByDifference = differs;
    }
}

}  // namespace kel
