/*
 * Each setter changes a combo box, list or button with its signals blocked, then calls the handler
 * through Run(), so the handler runs once whether or not the value changed. For a button in a
 * group, the group and all its buttons are blocked, because checking one option unchecks another.
 * The OrDefault forms map a stored code to an entry the control can show, select that entry
 * through the plain setters, and return it so that the caller knows what is shown.
 */
#include "SelectionWidgets.h"

#include "ListChoice.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

#include <memory>
#include <vector>

namespace kel {

namespace {

// An empty handler is skipped, so a caller with nothing to run may pass {}.
void Run(const SelectionHandler& handler)
{
    if (handler)
        handler();
}

// Blocks the group and every button in it: checking one option unchecks another, whose signals
// would fire too.
std::vector<std::unique_ptr<QSignalBlocker>> BlockGroup(QButtonGroup& group)
{
    // The blockers stay in force until the returned vector is destroyed, which ends the caller's
    // blocked scope.
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    blockers.push_back(std::make_unique<QSignalBlocker>(&group));
    for (QAbstractButton* b : group.buttons())
        blockers.push_back(std::make_unique<QSignalBlocker>(b));
    return blockers;
}

}  // namespace

void SetComboIndex(QComboBox& box, int index, const SelectionHandler& handler)
{
    {
        // The inner braces end the blocking before the handler runs, so changes the handler makes
        // to the box emit their signals as usual.
        const QSignalBlocker block(&box);
        box.setCurrentIndex(index);
    }
    Run(handler);
}

void SetListRow(QListWidget& list, int row, const SelectionHandler& handler)
{
    {
        const QSignalBlocker block(&list);
        // setCurrentRow also changes the selection, whose signals come from the selection model,
        // not from the list.
        const QSignalBlocker blockModel(list.selectionModel());
        list.setCurrentRow(row);
    }
    Run(handler);
}

void SetChecked(QAbstractButton& button, bool checked, const SelectionHandler& handler)
{
    {
        std::vector<std::unique_ptr<QSignalBlocker>> blockers;
        // A grouped button can uncheck a sibling, so the whole group is blocked; a lone button
        // blocks only itself.
        if (QButtonGroup* group = button.group())
            blockers = BlockGroup(*group);
        else
            blockers.push_back(std::make_unique<QSignalBlocker>(&button));
        button.setChecked(checked);
    }
    Run(handler);
}

void SetOption(QButtonGroup& group, int id, const SelectionHandler& handler)
{
    {
        const auto blockers = BlockGroup(group);
        if (QAbstractButton* b = group.button(id)) {
            b->setChecked(true);
        } else {
            // None chosen: an exclusive group lets no option go otherwise.
            const bool exclusive = group.exclusive();
            group.setExclusive(false);
            for (QAbstractButton* option : group.buttons())
                option->setChecked(false);
            group.setExclusive(exclusive);
        }
    }
    Run(handler);
}

int SetComboIndexOrDefault(QComboBox& box, std::int64_t stored, int fallback, const SelectionHandler& handler)
{
    const int index = ShownIndex(stored, box.count(), fallback);
    SetComboIndex(box, index, handler);
    return index;
}

int SetComboTextOrDefault(QComboBox& box, const QString& text, int fallback, const SelectionHandler& handler)
{
    return SetComboIndexOrDefault(box, box.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive), fallback,
                                  handler);
}

int SetListRowOrDefault(QListWidget& list, std::int64_t stored, int fallback, const SelectionHandler& handler)
{
    const int row = ShownIndex(stored, list.count(), fallback);
    SetListRow(list, row, handler);
    return row;
}

int SetOptionOrDefault(QButtonGroup& group, std::int64_t stored, int fallbackId, const SelectionHandler& handler)
{
    const QList<QAbstractButton*> buttons = group.buttons();
    int id = -1;
    // The range check comes before the narrowing cast, so a stored 4294967297 cannot wrap to 1 and
    // pick button 1.
    if (stored >= INT32_MIN && stored <= INT32_MAX && group.button(static_cast<int>(stored)))
        id = static_cast<int>(stored);
    else if (group.button(fallbackId))
        id = fallbackId;
    else if (!buttons.isEmpty())
        id = group.id(buttons.front());
    SetOption(group, id, handler);
    return id;
}

}  // namespace kel
