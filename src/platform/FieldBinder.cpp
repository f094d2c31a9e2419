/*
 * Turns a table of field descriptors into Qt widgets and moves text between them and the model
 * through each descriptor's getter and setter. rows_ runs parallel to the table. build creates
 * each row's widgets; fill then pushes model text in and records what each choice widget showed;
 * collect checks every number field before any setter runs. A choice widget the user has not
 * touched, and whose shown state code has not changed, gives back the exact text it was filled
 * with. build must come first, since fill and collect work on the widgets the rows hold.
 */
#include "FieldBinder.h"

#include "ChoiceWidgets.h"
#include "IntInputField.h"
#include "ListChoice.h"
#include "NumberText.h"
#include "RealInputField.h"
#include "SelectionWidgets.h"
#include "TextInputField.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <memory>

namespace kel {

namespace {

// The index a stored list text names: a whole number, else none (-1).
std::int64_t StoredIndex(const QString& text)
{
    const auto n = ReadEntryNumber(text);
    // Only a whole, non-negative value within int range qualifies. For example, "1,000" gives
    // 1000, because commas between digits are read, while "2.5", "-1" and "3000000000" all give
    // -1.
    if (!n || *n != RoundHalfEven(*n) || *n < 0 || *n > 2147483647.0)
        return -1;
    return static_cast<std::int64_t>(*n);
}

// Set on a list, option, toggle or check box when the user acts on it: from then on it gives back
// what it shows rather than the text it was filled with.
const char* const kChosen = "kelChosenByUser";

void MarkChosen(QObject* widget)
{
    widget->setProperty(kChosen, true);
}

bool Chosen(const QWidget* widget)
{
    // A null widget counts as not chosen.
    return widget && widget->property(kChosen).toBool();
}

// Sets the referenced bool for the object's lifetime and clears it on destruction, so filling_
// goes false however fill() leaves its scope.
class Flag {
public:
    explicit Flag(bool& flag) : flag_(flag) { flag_ = true; }
    ~Flag() { flag_ = false; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

private:
    bool& flag_;
};

}  // namespace

// rows_ is sized from table_, which is declared first and so is already filled; row i always
// belongs to descriptor i.
FieldBinder::FieldBinder(std::vector<FieldDescriptor> table) : table_(std::move(table)), rows_(table_.size()) {}

QWidget* FieldBinder::create(const FieldDescriptor& d, Row& row)
{
    QWidget* w = nullptr;
    switch (d.kind) {
    case FieldKind::Integer: {
        auto* f = new IntInputField;
        f->setLimits(d.minimum, d.maximum);
        w = f;
        break;
    }
    case FieldKind::Real: {
        auto* f = new RealInputField;
        f->setLimits(d.minimum, d.maximum);
        f->setDecimals(d.decimals);
        f->setSinglePrecision(d.singlePrecision);
        w = f;
        break;
    }
    case FieldKind::Text: {
        auto* f = new TextInputField(d.textKeys);
        f->setTypingLimit(d.maxLength);
        // textEdited fires only for user edits, not for setText, so a fill never runs changed
        // here.
        if (d.changed)
            QObject::connect(f, &QLineEdit::textEdited, f, [fn = d.changed] { fn(); });
        w = f;
        break;
    }
    case FieldKind::List: {
        auto* box = new QComboBox;
        box->addItems(d.items);
        // activated fires only when the user picks an entry, so code setting the index never marks
        // the list as chosen.
        QObject::connect(box, &QComboBox::activated, box, [box] { MarkChosen(box); });
        if (d.changed)
            OnListChosen(*box, d.changed);
        w = box;
        break;
    }
    case FieldKind::Check: {
        auto* box = new QCheckBox(d.caption);
        QObject::connect(box, &QCheckBox::clicked, box, [box, fn = d.changed] {
            MarkChosen(box);
            if (fn)
                fn();
        });
        w = box;
        break;
    }
    case FieldKind::Options: {
        auto* frame = new QGroupBox(d.caption);
        auto* column = new QVBoxLayout(frame);
        // The group belongs to the frame. Each option's id is its index in items, which shownState
        // and valueOf read back as the stored index.
        row.group = new QButtonGroup(frame);
        for (int i = 0; i < d.items.size(); ++i) {
            auto* option = new QRadioButton(d.items[i], frame);
            option->setObjectName(d.name + QString::number(i));
            row.group->addButton(option, i);
            column->addWidget(option);
            row.options.push_back(option);
            // The mark goes on the frame because the frame is the row's widget, where Chosen and
            // fillOne look for it.
            QObject::connect(option, &QAbstractButton::clicked, frame, [frame] { MarkChosen(frame); });
        }
        if (d.changed) {
            for (QAbstractButton* option : row.group->buttons())
                OnOptionChosen(*option, d.changed);
        }
        w = frame;
        break;
    }
    case FieldKind::Toggle: {
        auto* button = new QPushButton(d.items.value(0));
        // The button flips between items 0 and 1: from item 0 it shows item 1, and from any other
        // text it shows item 0.
        QObject::connect(button, &QPushButton::clicked, button, [button, items = d.items, fn = d.changed] {
            MarkChosen(button);
            button->setText(items.value(items.indexOf(button->text()) == 0 ? 1 : 0));
            if (fn)
                fn();
        });
        w = button;
        break;
    }
    case FieldKind::BitString: {
        auto* frame = new QGroupBox(d.caption);
        auto* column = new QVBoxLayout(frame);
        for (int i = 0; i < d.items.size(); ++i) {
            auto* box = new QCheckBox(d.items[i], frame);
            box->setObjectName(d.name + QString::number(i));
            QObject::connect(box, &QCheckBox::clicked, frame, [frame, fn = d.changed] {
                MarkChosen(frame);
                if (fn)
                    fn();
            });
            column->addWidget(box);
            row.bits.push_back(box);
        }
        w = frame;
        break;
    }
    }
    // Integer and Real fields both derive from NumberInputField, so they share this setup;
    // qobject_cast gives null for every other kind.
    if (auto* number = qobject_cast<NumberInputField*>(w)) {
        number->setDisplayPattern(d.pattern);
        number->setTypingLimit(d.maxLength);
        if (d.changed)
            QObject::connect(number, &QLineEdit::textEdited, number, [fn = d.changed] { fn(); });
    }
    w->setObjectName(d.name);
    w->setToolTip(d.tooltip);
    row.widget = w;
    // Only Integer, Real, Text and List rows get a separate label; the other kinds carry their own
    // caption or text.
    if (d.kind != FieldKind::Check && d.kind != FieldKind::BitString && d.kind != FieldKind::Options
        && d.kind != FieldKind::Toggle) {
        row.label = new QLabel(d.caption);
        // An empty labelName gives the field's name plus "Label".
        row.label->setObjectName(d.labelName.isEmpty() ? d.name + QStringLiteral("Label") : d.labelName);
        row.label->setBuddy(w);
    }
    return w;
}

void FieldBinder::build(QFormLayout& layout)
{
    for (size_t i = 0; i < table_.size(); ++i) {
        QWidget* w = create(table_[i], rows_[i]);
        // A row without a label spans the form's full width.
        if (rows_[i].label)
            layout.addRow(rows_[i].label, w);
        else
            layout.addRow(w);
    }
}

void FieldBinder::build(QGridLayout& layout, int firstRow, int column)
{
    for (size_t i = 0; i < table_.size(); ++i) {
        QWidget* w = create(table_[i], rows_[i]);
        // Descriptor i always lands in grid row firstRow + i, whether or not it is later shown.
        const int r = firstRow + static_cast<int>(i);
        if (rows_[i].label) {
            layout.addWidget(rows_[i].label, r, column);
            layout.addWidget(w, r, column + 1);
        } else {
            layout.addWidget(w, r, column, 1, 2);
        }
    }
}

void FieldBinder::applyState(const FieldDescriptor& d, Row& row)
{
    // A row never built, or whose widget has been destroyed (the QPointer is then null), is
    // skipped.
    if (!row.widget)
        return;
    if (d.rules) {
        if (auto* number = qobject_cast<NumberInputField*>(row.widget.data())) {
            // Each rule is read once, and each setter runs only when its value differs from what
            // the field already has.
            const NumberRules r = d.rules();
            if (auto* real = qobject_cast<RealInputField*>(number)) {
                if (real->decimals() != r.decimals)
                    real->setDecimals(r.decimals);
                if (real->singlePrecision() != r.single)
                    real->setSinglePrecision(r.single);
            }
            if (number->minimumNumber() != r.minimum || number->maximumNumber() != r.maximum)
                number->setLimits(r.minimum, r.maximum);
            if (number->displayPattern() != r.pattern)
                number->setDisplayPattern(r.pattern);
        }
    }
    if (d.entries) {
        if (auto* box = qobject_cast<QComboBox*>(row.widget.data())) {
            const QStringList entries = d.entries();
            // Entries are compared item by item. The list is rebuilt only on a real difference,
            // because clearing it drops the current index.
            bool same = box->count() == entries.size();
            for (int i = 0; same && i < box->count(); ++i)
                same = box->itemText(i) == entries[i];
            if (!same) {
                // Blocking the box's signals keeps the clear and refill from reaching any handler
                // connected to index changes.
                const QSignalBlocker block(box);
                box->clear();
                box->addItems(entries);
            }
        }
    }
    if (d.enabled) {
        const bool on = d.enabled();
        // The label follows the widget, so a disabled or hidden field takes its label along.
        row.widget->setEnabled(on);
        if (row.label)
            row.label->setEnabled(on);
    }
    if (d.visible) {
        const bool on = d.visible();
        row.widget->setVisible(on);
        if (row.label)
            row.label->setVisible(on);
    }
}

int FieldBinder::shownState(const FieldDescriptor& d, const Row& row) const
{
    switch (d.kind) {
    case FieldKind::List: return static_cast<QComboBox*>(row.widget.data())->currentIndex();
    case FieldKind::Options: return row.group ? row.group->checkedId() : -1;
    case FieldKind::Toggle:
        return static_cast<int>(d.items.indexOf(static_cast<QAbstractButton*>(row.widget.data())->text()));
    case FieldKind::Check: return static_cast<QCheckBox*>(row.widget.data())->isChecked() ? 1 : 0;
    case FieldKind::BitString: {
        int bits = 0;
        // Only the first 31 boxes fit the int, with bit i for box i; a destroyed box counts as
        // unticked.
        for (size_t i = 0; i < row.bits.size() && i < 31; ++i)
            if (row.bits[i] && row.bits[i]->isChecked())
                bits |= 1 << i;
        return bits;
    }
    case FieldKind::Integer:
    case FieldKind::Real:
    // Typed fields have no shown state; valueOf reads their text directly.
    case FieldKind::Text: break;
    }
    return 0;
}

void FieldBinder::fillOne(const FieldDescriptor& d, Row& row, QStringList& refused)
{
    // State comes first, so a list has its current entries and a number field its current limits
    // before the value arrives.
    applyState(d, row);
    if (!row.widget || !d.access.get)
        return;
    const QString value = d.access.get();
    fillValue(d, row, value, refused);
    // What a choice was filled with goes back as it came until the user chooses in it.
    row.filled = value;
    // valueOf compares this later. If code changes the selection after the fill, the shown state
    // differs and the widget's own value is read instead of filled.
    row.shown = shownState(d, row);
    // A fill clears any earlier user mark, so the filled text is given back again until the user
    // acts once more.
    row.widget->setProperty(kChosen, false);
}

void FieldBinder::fillValue(const FieldDescriptor& d, Row& row, const QString& value, QStringList& refused)
{
    switch (d.kind) {
    case FieldKind::Integer:
    case FieldKind::Real:
        // A number field that does not take the model text puts its name in the list that fill()
        // returns.
        if (!static_cast<NumberInputField*>(row.widget.data())->holdStored(value))
            refused << d.name;
        break;
    case FieldKind::Text: static_cast<QLineEdit*>(row.widget.data())->setText(value); break;
    case FieldKind::List: {
        auto* box = static_cast<QComboBox*>(row.widget.data());
        // Without codes the text is read as an index. With codes, the index is the text's position
        // in codes, so codes {"A","B"} with "B" gives 1, and a missing code gives -1.
        const std::int64_t stored = d.codes.isEmpty() ? StoredIndex(value) : d.codes.indexOf(value);
        // A code the list does not have: no entry shown.
        SetComboIndex(*box, stored >= 0 && stored < box->count() ? static_cast<int>(stored) : -1, {});
        return;
    }
    case FieldKind::Check: {
        auto* box = static_cast<QCheckBox*>(row.widget.data());
        // With exactly two codes, the box is ticked only when the text equals the second code.
        // Otherwise it is ticked when the text's value, rounded half to even, is non-zero.
        const bool ticked = d.codes.size() == 2 ? value == d.codes[1] : RoundHalfEvenToInt(Val(value)) != 0;
        SetChecked(*box, ticked, {});
        return;
    }
    case FieldKind::Options: {
        const std::int64_t stored = d.codes.isEmpty() ? StoredIndex(value) : d.codes.indexOf(value);
        // A code no option has: none chosen.
        if (row.group)
            SetOption(*row.group, stored >= 0 && stored <= INT32_MAX ? static_cast<int>(stored) : -1, {});
        return;
    }
    case FieldKind::Toggle: {
        const std::int64_t stored = d.codes.isEmpty() ? StoredIndex(value) : d.codes.indexOf(value);
        const int index = ShownIndex(stored, static_cast<int>(d.items.size()), d.defaultIndex);
        static_cast<QAbstractButton*>(row.widget.data())->setText(d.items.value(index));
        break;
    }
    case FieldKind::BitString: {
        {
            // Every box's signals stay blocked until all boxes are set, since the blockers live to
            // the end of this scope. Box i is ticked when character i is "1", so "101" with four
            // boxes ticks the first and third.
            std::vector<std::unique_ptr<QSignalBlocker>> blockers;
            for (size_t i = 0; i < row.bits.size(); ++i) {
                if (!row.bits[i])
                    continue;
                blockers.push_back(std::make_unique<QSignalBlocker>(row.bits[i].data()));
                const auto at = static_cast<qsizetype>(i);
                row.bits[i]->setChecked(at < value.size() && value[at] == u'1');
            }
        }
        return;
    }
    }
}

void FieldBinder::applyState()
{
    for (size_t i = 0; i < table_.size(); ++i)
        applyState(table_[i], rows_[i]);
}

QStringList FieldBinder::fill()
{
    // filling() reports true for as long as this call runs.
    const Flag flag(filling_);
    QStringList refused;
    for (size_t i = 0; i < table_.size(); ++i)
        fillOne(table_[i], rows_[i], refused);
    return refused;
}

QString FieldBinder::valueOf(const FieldDescriptor& d, const Row& row) const
{
    const bool choice = d.kind != FieldKind::Integer && d.kind != FieldKind::Real && d.kind != FieldKind::Text;
    // For a list without codes filled with "2.0", index 2 shows; if the user leaves it alone,
    // "2.0" goes back rather than "2". A getter is required because filled and shown are recorded
    // only by fillOne.
    if (choice && d.access.get && !Chosen(row.widget) && shownState(d, row) == row.shown)
        return row.filled;
    switch (d.kind) {
    case FieldKind::Integer:
    case FieldKind::Real: {
        auto* f = static_cast<NumberInputField*>(row.widget.data());
        // Only a value the user typed is stored as shown: a stored one is given back as it came.
        return d.storeShownText && f->edited() ? f->text() : f->valueText();
    }
    case FieldKind::Text: return static_cast<QLineEdit*>(row.widget.data())->text();
    case FieldKind::List: {
        const int index = static_cast<QComboBox*>(row.widget.data())->currentIndex();
        // Without codes the index itself is the value, which is "-1" when no entry is current.
        if (d.codes.isEmpty())
            return QString::number(index);
        // An index beyond the codes gives empty text.
        return index >= 0 && index < d.codes.size() ? d.codes[index] : QString();
    }
    case FieldKind::Check: {
        const bool ticked = static_cast<QCheckBox*>(row.widget.data())->isChecked();
        if (d.codes.size() == 2)
            return d.codes[ticked ? 1 : 0];
        return ticked ? QStringLiteral("1") : QStringLiteral("0");
    }
    case FieldKind::Options: {
        const int id = row.group ? row.group->checkedId() : -1;
        // No option chosen gives empty text.
        if (id < 0)
            return QString();
        if (d.codes.isEmpty())
            return QString::number(id);
        return d.codes.value(id);
    }
    case FieldKind::Toggle: {
        const qsizetype index = d.items.indexOf(static_cast<QAbstractButton*>(row.widget.data())->text());
        // A button text that matches no item gives empty text.
        if (index < 0)
            return QString();
        return d.codes.isEmpty() ? QString::number(index) : d.codes.value(index);
    }
    case FieldKind::BitString: {
        QString bits;
        for (const auto& box : row.bits)
            bits += box && box->isChecked() ? u'1' : u'0';
        return bits;
    }
    }
    return QString();
}

bool FieldBinder::collect(QString* refused)
{
    return collectChecked(true, refused);
}

bool FieldBinder::collectTyped(QString* refused)
{
    return collectChecked(false, refused);
}

bool FieldBinder::collectChecked(bool storedToo, QString* refused)
{
    for (size_t i = 0; i < table_.size(); ++i) {
        // Every number field is checked before any setter runs, so a refusal leaves the model
        // untouched.
        auto* number = qobject_cast<NumberInputField*>(rows_[i].widget.data());
        // storedToo picks commit(), which checks the held text too, over commitTyped(), which
        // checks only what the user typed.
        if (number && !(storedToo ? number->commit() : number->commitTyped())) {
            number->setFocus();
            if (refused)
                *refused = table_[i].name;
            return false;
        }
    }
    for (size_t i = 0; i < table_.size(); ++i) {
        const FieldDescriptor& d = table_[i];
        // Rows without a widget or a setter are skipped; values are written in table order.
        if (rows_[i].widget && d.access.set)
            d.access.set(valueOf(d, rows_[i]));
    }
    return true;
}

const FieldBinder::Row* FieldBinder::rowOf(const QString& name) const
{
    // When two descriptors share a name, the first one wins.
    for (size_t i = 0; i < table_.size(); ++i)
        if (table_[i].name == name)
            return &rows_[i];
    return nullptr;
}

const FieldDescriptor* FieldBinder::descriptor(const QString& name) const
{
    for (const FieldDescriptor& d : table_)
        if (d.name == name)
            return &d;
    return nullptr;
}

QWidget* FieldBinder::widget(const QString& name) const
{
    const Row* row = rowOf(name);
    return row ? row->widget.data() : nullptr;
}

QLabel* FieldBinder::label(const QString& name) const
{
    const Row* row = rowOf(name);
    return row ? row->label.data() : nullptr;
}

NumberInputField* FieldBinder::numberField(const QString& name) const
{
    return qobject_cast<NumberInputField*>(widget(name));
}

IntInputField* FieldBinder::intField(const QString& name) const
{
    return qobject_cast<IntInputField*>(widget(name));
}

RealInputField* FieldBinder::realField(const QString& name) const
{
    return qobject_cast<RealInputField*>(widget(name));
}

TextInputField* FieldBinder::textField(const QString& name) const
{
    return qobject_cast<TextInputField*>(widget(name));
}

QComboBox* FieldBinder::list(const QString& name) const
{
    return qobject_cast<QComboBox*>(widget(name));
}

QCheckBox* FieldBinder::check(const QString& name) const
{
    return qobject_cast<QCheckBox*>(widget(name));
}

QGroupBox* FieldBinder::bitString(const QString& name) const
{
    return qobject_cast<QGroupBox*>(widget(name));
}

QButtonGroup* FieldBinder::optionGroup(const QString& name) const
{
    const Row* row = rowOf(name);
    return row ? row->group.data() : nullptr;
}

QRadioButton* FieldBinder::option(const QString& name, int index) const
{
    const Row* row = rowOf(name);
    // An index outside the row's options, or a name whose row holds no options, gives null.
    if (!row || index < 0 || static_cast<size_t>(index) >= row->options.size())
        return nullptr;
    return row->options[static_cast<size_t>(index)].data();
}

QAbstractButton* FieldBinder::button(const QString& name) const
{
    return qobject_cast<QAbstractButton*>(widget(name));
}

QCheckBox* FieldBinder::bit(const QString& name, int index) const
{
    const Row* row = rowOf(name);
    if (!row || index < 0 || static_cast<size_t>(index) >= row->bits.size())
        return nullptr;
    return row->bits[static_cast<size_t>(index)].data();
}

}  // namespace kel
