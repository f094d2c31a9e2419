#pragma once
// The Travix motor page of the wizard (step 23) without its widgets: the motor list of the whole
// motor library, the chosen motor, "Add Custom Motor"'s hand-back, and the motor file read into
// the drive setup values when the page is left with Next.
//
// The list is the library walk (MotorLibrary), in its one name order; a list position finds its
// file in the walk's index, so a name never becomes a path and two motors of one
// name in two folders stay apart. A library or file the page cannot use is told once, naming it;
// the page and the project values then stay as they were.
//
//   TravixMotorPage page(flow);
//   page.LoadMotorList();            // MotorName selected when listed
//   page.chooseEntry(3);             // MotorName, sMotorFilePath, the Next button
//   if (page.leave()) ...            // the file's values are in the project
#include "MotorLibrary.h"
#include "WizardFlow.h"

#include <QString>
#include <QStringList>

namespace kel {

class TravixMotorPage {
public:
    explicit TravixMotorPage(WizardFlow& flow);

    // Empties the list, walks the library and selects the last entry named MotorName exactly
    // (which runs the selection handling). A missing "Step Motors" is told.
    void LoadMotorList();
    // cboWMType_Click for a chosen list position.
    void chooseEntry(int position);
    // Text typed into the list's edit field: shown (and in the summary), selects nothing.
    void typeText(const QString& text) { listText = text; }
    // The motor editor closed: with OK the name it chose becomes MotorName; the list is rebuilt.
    void editorClosed(bool ok, const QString& chosenName);
    // Next: ReadMotorFile of the chosen file. False, the user told, when it cannot be read.
    bool leave();

    // What the page shows.
    QStringList items;  // cboWMType
    int selected = -1;
    QString listText;  // the list's text (the typed text when the user typed)
    const MotorLibraryIndex& library() const { return library_; }

private:
    WizardFlow& flow_;
    MotorLibraryIndex library_;
};

}  // namespace kel
