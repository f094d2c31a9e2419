#pragma once
// Builds the widgets of a table of FieldDescriptor, fills them from the model and collects them
// back into it.
//
//   FieldBinder binder(std::move(table));
//   binder.build(*new QFormLayout(page));   // one row per field, in table order
//   binder.fill();                           // model -> widgets
//   ...
//   void AxisWindow::ok() { if (binder.collect()) closeWindow(); }
//
// fill() sets every widget as code does: a number field holds the model's text as it is and gives
// it back unless the user edits it; a text outside its limits is held and shown too (fill() names
// it, and the check meets it at collect); a list or option frame shows no entry for a code it does
// not have (a toggle its default entry), and every list, option frame, toggle, check box and bit
// string gives back the text it was filled with until the user chooses in it or code changes what
// it shows; no field's `changed` runs, a fill being no act of the user's;
// filling() is true meanwhile. Before its value each field takes the state its descriptor's
// functions give (list entries, number rules, enabled, shown).
// collect() first checks the typed text of every number field in table order; at the first
// refusal (answered by the field's refusal handler) that field takes the focus, nothing is
// written, and collect() returns false with the field's name. Otherwise every field with a setter
// writes its value: number fields in general form, lists their code, check boxes and bit strings
// their characters, text fields their text.
#include "FieldDescriptor.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QRadioButton;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QLabel;

namespace kel {

class IntInputField;
class NumberInputField;
class RealInputField;
class TextInputField;

class FieldBinder {
public:
    explicit FieldBinder(std::vector<FieldDescriptor> table);
    FieldBinder(const FieldBinder&) = delete;
    FieldBinder& operator=(const FieldBinder&) = delete;

    // One row per field: the label, then the widget. Check boxes and bit strings carry their own
    // caption and fill the row. The widgets belong to the layout's widget.
    void build(QFormLayout& layout);
    // The same in a grid, labels in `column` and widgets in the next, from `firstRow` down.
    void build(QGridLayout& layout, int firstRow = 0, int column = 0);

    // Model -> widgets; the names of the number fields that refused their model text.
    QStringList fill();
    bool filling() const { return filling_; }
    // Only the state of every field (entries, rules, enabled, shown), not the values.
    void applyState();
    // Widgets -> model; false (and the field's name) when a number field refused its text.
    bool collect(QString* refused = nullptr);
    // As collect, checking only what the user typed: a value from code, also one outside its
    // limits, goes back as it is held and meets its check at the next collect (a window taking its
    // fields before it acts, not yet reading them for good).
    bool collectTyped(QString* refused = nullptr);

    const std::vector<FieldDescriptor>& table() const { return table_; }
    const FieldDescriptor* descriptor(const QString& name) const;
    QWidget* widget(const QString& name) const;
    QLabel* label(const QString& name) const;
    NumberInputField* numberField(const QString& name) const;
    IntInputField* intField(const QString& name) const;
    RealInputField* realField(const QString& name) const;
    TextInputField* textField(const QString& name) const;
    QComboBox* list(const QString& name) const;
    QCheckBox* check(const QString& name) const;
    // A bit string's frame; its boxes are named after it with the index from 0 ("cbScanStop0").
    QGroupBox* bitString(const QString& name) const;
    QCheckBox* bit(const QString& name, int index) const;
    // An option frame's buttons, named after it with the index from 0 ("LoopBtn4"), and their
    // group (ids are the indexes); a toggle or any other button by its name.
    QButtonGroup* optionGroup(const QString& name) const;
    QRadioButton* option(const QString& name, int index) const;
    QAbstractButton* button(const QString& name) const;

private:
    struct Row {
        QPointer<QLabel> label;
        QPointer<QWidget> widget;
        std::vector<QPointer<QCheckBox>> bits;
        QPointer<QButtonGroup> group;
        std::vector<QPointer<QRadioButton>> options;
        QString filled;  // the model's text at the last fill
        int shown = 0;   // what the choice showed then
    };

    QWidget* create(const FieldDescriptor& d, Row& row);
    void fillOne(const FieldDescriptor& d, Row& row, QStringList& refused);
    void fillValue(const FieldDescriptor& d, Row& row, const QString& value, QStringList& refused);
    // What a list, option frame, toggle, check box or bit string shows, as one number.
    int shownState(const FieldDescriptor& d, const Row& row) const;
    void applyState(const FieldDescriptor& d, Row& row);
    QString valueOf(const FieldDescriptor& d, const Row& row) const;
    bool collectChecked(bool storedToo, QString* refused);
    const Row* rowOf(const QString& name) const;

    std::vector<FieldDescriptor> table_;
    std::vector<Row> rows_;
    bool filling_ = false;
};

}  // namespace kel
