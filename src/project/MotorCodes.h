#pragma once
// Motor-type and resolution codes of a setup table (MT and MR items) and the names shown for them.
#include "AppState.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace kel {

// The motor name of an MT item; the catalogue depends on the controller type.
QString GetMotorTypeName(const QString& controllerType, const QString& code);
QString GetMotorTypeName(const AppState& state, const QString& code);

// The MT item for a motor chosen by name; a linear motor's code also carries the encoder resolution.
QString GetMotorTypeCode(const QString& name, const QString& resolutionText);

// The resolution shown for an axis; a linear motor's own code decides, whatever the MR item says.
QString GetMotorResolutionText(const QString& mrItem, const QString& mtItem);

// The MR item for a resolution chosen by its text; empty when the text names none.
QString GetMotorResolutionCode(const QString& resolutionText);

// The text a list shows for a resolution code; empty for a code that names none.
QString ResolutionTextForCode(int code);

// The entry to select in a list of resolution texts: the first showing the code's text, else 0.
int SelectResolutionIndex(const QStringList& entries, int code);

}  // namespace kel
