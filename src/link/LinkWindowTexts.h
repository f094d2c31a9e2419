#pragma once
// The words of the link's small windows: the connection result and the unit-busy question.
#include "LinkWindows.h"

#include <QString>

#include <cstdint>

namespace kel {

// What the connection result window says for a test result (CommCheckResult).
QString ConnectionResultText(std::int16_t result, const QString& unitAddress);

// What the unit-busy window shows for a request: the caller's texts where it gives them, else the
// window's own wording (the retrieve wording while a Retrieve All runs).
struct UnitBusyTexts {
    QString title;
    QString message;
    QString goAheadCaption;
    QString details;
};
UnitBusyTexts UnitBusyWording(const UnitBusyRequest& request);

}  // namespace kel
