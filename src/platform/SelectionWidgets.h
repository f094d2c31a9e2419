#pragma once
// Selections set from code: the value is set with the control's signals blocked and
// then its handler runs exactly once, whether or not the value changed, as the user's choice would
// run it. Values the control cannot show select its first or default entry (
// ListChoice.h); the functions that take a stored code return the entry they selected.
#include <QString>

#include <cstdint>
#include <functional>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QListWidget;

namespace kel {

using SelectionHandler = std::function<void()>;

void SetComboIndex(QComboBox& box, int index, const SelectionHandler& handler);
void SetListRow(QListWidget& list, int row, const SelectionHandler& handler);
// A check box or an option button; an option button in an exclusive group unchecks the others.
void SetChecked(QAbstractButton& button, bool checked, const SelectionHandler& handler);
// The option button of `id` in the group; none chosen for an id no button has.
void SetOption(QButtonGroup& group, int id, const SelectionHandler& handler);

// The entry of a stored index, or the default entry when the list has no such index.
int SetComboIndexOrDefault(QComboBox& box, std::int64_t stored, int fallback, const SelectionHandler& handler);
// The first entry whose text equals `text`, or the default entry.
int SetComboTextOrDefault(QComboBox& box, const QString& text, int fallback, const SelectionHandler& handler);
int SetListRowOrDefault(QListWidget& list, std::int64_t stored, int fallback, const SelectionHandler& handler);
// The option of a stored id, or the option `fallbackId` (the group's first when that is not one).
int SetOptionOrDefault(QButtonGroup& group, std::int64_t stored, int fallbackId, const SelectionHandler& handler);

}  // namespace kel
