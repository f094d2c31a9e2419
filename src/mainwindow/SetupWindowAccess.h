#pragma once
// The setup windows as the main window's commands see them: write back before a save or a
// download, reload after an open or a retrieve. A window that is not open is never called.
#include <QString>

namespace kel {

class SetupWindowAccess {
public:
    virtual ~SetupWindowAccess() = default;
    // Command-language controllers.
    virtual void axisReadAndSave() {}
    virtual void ioOK() {}
    virtual void miscOK() {}
    virtual void programEditorSave() {}
    virtual void axisLoad() {}
    virtual void ioLoad() {}
    virtual void miscLoad() {}
    virtual void programEditorLoad() {}
    // The text the open program editor shows (printed in place of the stored program).
    virtual QString programEditorText() { return {}; }
    // Drives.
    virtual void stepperIORead() {}
    virtual void stepperAxisLoad() {}
    virtual void stepperIOLoad() {}
};

}  // namespace kel
