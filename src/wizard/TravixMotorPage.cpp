/*
 * Keeps the motor page's list and choice in step with the motor library and the drive setup.
 * LoadMotorList rebuilds the list from the library walk and, when the setup's MotorName is listed,
 * hands that position to chooseEntry, which writes the name, the file path and the user-folder
 * flag into the flow. editorClosed sends a new name back through the same rebuild. leave reads the
 * chosen file into the setup and copies three of its values into the flow, setting MotorFileRead,
 * only when the read succeeds.
 */
#include "TravixMotorPage.h"

#include "MotorFile.h"
#include "ProgramFolder.h"

#include <QFileInfo>

namespace kel {

TravixMotorPage::TravixMotorPage(WizardFlow& flow) : flow_(flow) {}

void TravixMotorPage::LoadMotorList()
{
    // Reset first, so a missing library leaves an empty list with nothing selected.
    items.clear();
    selected = -1;
    listText.clear();
    const QString root = MotorLibraryRoot(ProgramFolder());
    if (!QFileInfo(root).isDir()) {
        // An empty index makes every later chooseEntry position fail its range check.
        library_.clear();
        flow_.state().prompts().tell(
            QString(), QStringLiteral("The motor library %1 cannot be found: no motor can be listed.").arg(root),
            PromptIcon::Critical);
        return;
    }
    library_ = BuildMotorLibrary(ProgramFolder());
    const QString& name = flow_.state().drive.setup.MotorName;
    int match = -1;
    for (const MotorLibraryEntry& e : library_) {
        if (e.Name == name)
            match = static_cast<int>(items.size());
        items << e.Name;
    }
    if (match >= 0)
        chooseEntry(match);
}

void TravixMotorPage::chooseEntry(int position)
{
    if (position < 0 || position >= static_cast<int>(library_.size()))
        return;
    const MotorLibraryEntry& e = library_[static_cast<size_t>(position)];
    // A file name of under four characters leaves no motor name.
    if (e.FileName.size() < 4 || e.Name.isEmpty()) {
        flow_.state().prompts().tell(
            QString(),
            QStringLiteral("The motor file %1 names no motor: a motor file's name is the motor's name followed by "
                           "\".mdb\".")
                .arg(e.FilePath),
            PromptIcon::Critical);
        return;
    }
    selected = position;
    listText = e.Name;
    flow_.state().drive.setup.MotorName = e.Name;
    flow_.sMotorFilePath = e.FilePath;
    // -1 for a motor found under the user motor folder, 0 for any other.
    flow_.WizardSpecialMotor = IsUserMotorFolder(QFileInfo(e.FilePath).path()) ? std::int16_t(-1) : std::int16_t(0);
    flow_.refreshButtons();
}

void TravixMotorPage::editorClosed(bool ok, const QString& chosenName)
{
    if (ok)
        flow_.state().drive.setup.MotorName = chosenName;
    // Rebuilt even when cancelled; with OK the new name is selected if the walk lists it.
    LoadMotorList();
}

bool TravixMotorPage::leave()
{
    DriveSetup& s = flow_.state().drive.setup;
    // sMotorFilePath is set only by chooseEntry; on failure the flow's MotorFile copies and
    // MotorFileRead stay as they were.
    if (!ReadMotorFile(flow_.sMotorFilePath, s, flow_.state().prompts()))
        return false;
    flow_.MotorFileTestSpeeds = s.TestSpeeds;
    flow_.MotorFileSmoothingGain = s.SmoothingGain;
    flow_.MotorFileAntiResGainA = s.AntiResGainA;
    flow_.MotorFileRead = true;
    return true;
}

}  // namespace kel
