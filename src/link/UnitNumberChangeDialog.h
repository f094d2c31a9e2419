#pragma once
// The unit number change dialog (modal): one unit from one number to another, or a daisy chain
// numbered from a start number (command-language controllers); a drive's number written or
// queried. Its logic is UnitNumberChange.
#include "UnitNumberChange.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace kel {

class UnitNumberChangeDialog : public QDialog {
    Q_OBJECT

public:
    explicit UnitNumberChangeDialog(SerialLink& link, QWidget* parent = nullptr, UnitNumberChange::Hooks hooks = {});

    UnitNumberChange& change() { return change_; }

    // Closing is refused while a drive is asked (Close is disabled then).
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void collect();
    void refresh();
    void setButtons(bool enabled, bool withQuery);
    void onChange();
    void onAutoAddress();
    void onQueryAddress();

    UnitNumberChange change_;
    QLineEdit* oldUnitNum_ = nullptr;
    QLineEdit* newUnitNum_ = nullptr;
    QLineEdit* autoAddressUnitNum_ = nullptr;
    QPushButton* cmdChange_ = nullptr;
    QPushButton* butQueryAddr_ = nullptr;
    QPushButton* cmdAutoAddress_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QGroupBox* daisyChain_ = nullptr;
    bool busy_ = false;
};

}  // namespace kel
