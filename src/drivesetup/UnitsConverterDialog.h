#pragma once
// The units converter "Units Converter" (frmConverter), modal. Its rules are UnitsConverter.
//
//   if (auto back = UnitsConverterDialog::Convert({kUnitConvDatabase, "Rinertia", 2.5}, prompts, folder, this))
//       use(*back);
#include "UnitsConverter.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLineEdit;

namespace kel {

class UnitsConverterDialog : public QDialog {
    Q_OBJECT

public:
    UnitsConverterDialog(const ConverterHandOver& handOver, Prompts& prompts, const QString& programFolder,
                         QWidget* parent = nullptr);

    // Shows the converter; after OK the value handed back, in the table's first unit. Cancel, the
    // close box and a table that cannot be read (it has been told of) hand nothing back, so the
    // caller's field keeps what it holds.
    static std::optional<double> Convert(const ConverterHandOver& handOver, Prompts& prompts,
                                         const QString& programFolder, QWidget* parent = nullptr);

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
