#include "ProjectBaseline.h"

#include "ProjectFileName.h"
#include "ProjectFileWriter.h"
#include "TextFile.h"

#include <QBuffer>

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
    SetNotDownloadedMark(state, ProjectUnitContent(state) != state.project.UnitContent);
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
    const Project& p = state.project;
    if (p.NotDownloaded || p.UnitContent.isEmpty() || state.comm.CommBusy)
        return;
    if (ProjectUnitContent(state) != p.UnitContent)
        SetNotDownloadedMark(state, true);
}

}  // namespace kel
