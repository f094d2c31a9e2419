#pragma once
// The units converter "Units Converter" (frmConverter), modal. Its rules are UnitsConverter.
//
//   ConverterHandOver h{kUnitConvDatabase, "Rinertia", 2.5};
//   if (UnitsConverterDialog::Convert(h, prompts, ProgramFolder(), this)) use(h.value);
#include "UnitsConverter.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace kel {

class UnitsConverterDialog : public QDialog {
    Q_OBJECT

public:
    UnitsConverterDialog(const ConverterHandOver& handOver, Prompts& prompts, const QString& programFolder,
                         QWidget* parent = nullptr);

    // Shows the converter; true after OK, with the value handed back in `handOver`. A table that
    // cannot be read has been told of, and counts as Cancel.
    static bool Convert(ConverterHandOver& handOver, Prompts& prompts, const QString& programFolder,
                        QWidget* parent = nullptr);

    bool opened() const { return opened_; }
    double value() const { return converter_.ok(); }

private:
    void takeTypedValue();
    void refresh();

    UnitsConverter converter_;
    bool opened_ = false;
    bool typed_ = false;
    QComboBox* cboUnit_ = nullptr;
    QLineEdit* txtValue_ = nullptr;
};

}  // namespace kel
