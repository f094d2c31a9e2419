#pragma once
// What the dialogs and child windows ask of the main window. The main window implements it; tests
// use a recording fake.
#include <QString>

namespace kel {

class MainCommands {
public:
    virtual ~MainCommands() = default;

    // Menus, toolbar, status bar and the type-dependent link settings from ControllerType.
    virtual void updateMenu() = 0;
    // Every open setup window writes back into / reloads from the project.
    virtual void prepareForDownload() = 0;
    virtual void updateFormsAfterReceive() = 0;
    // Appends or removes "* (The open file has not been downloaded)" on the caption.
    virtual void setNotDownloadedMark(bool mark) = 0;
    // The status bar while the wizard's controller choice changes: panels with the drive type's
    // text for a drive, else the simple text "Kel".
    virtual void showWizardStatusBar(bool /*panels*/, const QString& /*typePanel*/) {}

    // Windows and commands that other parts of the program show or run.
    virtual void showControllerTypeSelection() = 0;  // modal; sets DialogCancelled
    virtual void showCommPortSetup() = 0;            // modal
    virtual void showProjectWizard() = 0;            // modal
    virtual void retrieveAll() = 0;                  // Communications > Retrieve All
    virtual void closeMainWindow() = 0;
    // The Open File dialog of File > Open; empty when the user cancelled it.
    virtual QString askOpenFileName() = 0;
    // One command line to the unit through the link's SendCommand (adds the terminator); sends
    // nothing and says nothing when the port is closed.
    virtual void sendCommand(const QString& line) = 0;
    // The parent for modal dialogs (a QWidget*, kept opaque for logic files).
    virtual void* dialogParent() = 0;
};

}  // namespace kel
