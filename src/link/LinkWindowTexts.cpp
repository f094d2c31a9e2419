/*
 * Turns link results into the words of the link's small windows. A connection test code becomes
 * one sentence, and a unit-busy request becomes a full set of texts in which the caller's wording
 * overrides the defaults.
 */
#include "LinkWindowTexts.h"

#include "CommErrors.h"
#include "ProjectFileWriter.h"

namespace kel {

QString ConnectionResultText(std::int16_t result, const QString& unitAddress)
{
    if (result == comm::Ok)
        return QStringLiteral("Connection checks out OK.");
    // The host's findings of a drive test, worded as everywhere else.
    if (result < 0 && result >= comm::UnitNotFound)
        return CommErrorText(result);
    // The bits are tested from lowest to highest and the first one set wins. For example, 6 (bits
    // 2 and 4) says "Communications failed", not the status warning.
    if (result & 1)
        return QStringLiteral("An internal error occurred when attempting to contact the controller.");
    if (result & 2)
        return QStringLiteral("Communications failed.  Check wiring and comm port.");
    if (result & 4)
        return QStringLiteral("The controller system status indicates there may be a problem.  ")
            + QStringLiteral("Select 'Details...' for additional status information.");
    if (result & 8)
        return QStringLiteral("Controller ") + TwoDigitUnit(unitAddress) + QStringLiteral(" did not respond.");
    if (result & 16)
        return QStringLiteral("Controller ") + TwoDigitUnit(unitAddress) + QStringLiteral(" did not respond, ")
            + QStringLiteral("but a controller at another (unknown) address was detected.");
    return QStringLiteral("An unknown error occurred.");
}

UnitBusyTexts UnitBusyWording(const UnitBusyRequest& request)
{
    UnitBusyTexts texts;
    texts.title = QStringLiteral("Unit Busy");
    texts.message = QStringLiteral("The controller is busy or has faulted.  Stop program execution before "
                                   "downloading.  Select 'Send Anyway' to send Kill commands followed by the "
                                   "Download command.");
    texts.goAheadCaption = QStringLiteral("&Send Anyway");
    // The retrieve wording replaces the download message and button caption but keeps the "Unit
    // Busy" title.
    if (request.retrieveInProgress) {
        texts.message = QStringLiteral("The controller is busy or has faulted. Stop program execution ")
            + QStringLiteral("before retrieving. Select 'Retrieve Anyway' to send Kill ")
            + QStringLiteral("commands followed by the retrieve command.");
        texts.goAheadCaption = QStringLiteral("Retrieve Anyway");
    }
    // The caller's non-empty texts win over either default wording. ConfirmTerminalConnection
    // gives all three, so its window never shows the retrieve wording even while a Retrieve All
    // runs. Only its details come through unchanged.
    if (!request.title.isEmpty())
        texts.title = request.title;
    if (!request.message.isEmpty())
        texts.message = request.message;
    if (!request.goAheadCaption.isEmpty())
        texts.goAheadCaption = request.goAheadCaption;
    texts.details = request.details;
    return texts;
}

}  // namespace kel
