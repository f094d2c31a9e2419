#pragma once
// The project in memory: reset for New, Open and Retrieve, and per-axis items of setup values.
#include "AppState.h"

#include <QStringList>

#include <optional>

namespace kel {

// Makes the current project a new, unnamed one of the current ControllerFamily.
void ResetProject(AppState& state);
// ResetProject for a project started afresh (New, the wizard, the start-up choices): the unit's
// revisions go too, so that its file records only what its own unit reports.
void StartNewProject(AppState& state);

// Gives the project its controller type. The link's speed and handshaking follow at once, not only
// when the menus are next updated: a port opened before that (the wizard's project builder opens
// one) must already talk as the type does. A port open now takes them at its next exchange.
void SetControllerType(AppState& state, const QString& type);

// The items of a comma-separated setup value. A comma inside a text in double quotes belongs to
// it (a display text such as "A,B" is one item): the text's quotes are its item's first and last
// characters (blanks aside), with no quote between, and it holds more than commas. Any other
// quote is an ordinary character: "1,2,\"x" has three items, "\"x,\"x" two, and "\",\"" two
// lone quotes. An empty value is one empty item.
QStringList SetupValueItems(const QString& value);
// The items a setup value holds, as a window keeps them: none when the project does not hold the
// value (it is empty), else its items as written, empty ones included (",3" holds two).
QStringList HeldSetupItems(const QString& value);
// Item n of a value as a window shows it on axis or place n: the item, the last one for a place
// beyond them; none when the project does not hold the value. An empty item is an item.
std::optional<QString> HeldSetupItem(const QString& value, int n);
// Item n (0 = first axis) of a comma-separated setup value; the last item when there are fewer.
QString GetAxisValue(int recordIndex, const SetupParameterTable& table, int itemNumber);
// Replaces item n of the value; an item beyond the current count is not added.
void SetAxisValue(const QString& newItem, int recordIndex, int itemNumber, SetupParameterTable& table);

// The part of a path after its last folder separator ("/", or "\" from old files).
QString FileNameFromPath(const QString& path);

// The mnemonics of records 0 to 58, in table order (the three OE records share one).
const QString& SetupMnemonic(int recordIndex);

}  // namespace kel
