// The words of the connection result and unit-busy windows.
#include "LinkWindowTexts.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace kel;

// Each case pairs a result code and a unit with the exact words ConnectionResultText gives. Zero
// and -1 to -7 have fixed texts, and the others go by their bits. Code 8 pads the unit to two
// digits, so "3" becomes "03" while "12" stays as it is. -8 has bit 8 set along with the higher
// bits and still gets the did-not-respond words, so bit 8 is checked ahead of 16 and 32.
TEST(LinkWindowTexts, EveryTestResultHasItsWords)
{
    // Codes 1 and 3 share these words, so one value serves both cases.
    const QString internal = "An internal error occurred when attempting to contact the controller.";
    const struct {
        std::int16_t result;
        QString unit;
        QString text;
    } cases[] = {
        {0, "1", "Connection checks out OK."},
        {-1, "1", "Invalid Response Length"},
        {-2, "1", "Invalid Response"},
        {-3, "1", "Response from Invalid Unit"},
        {-4, "1", "Response Shorter than Expected"},
        {-5, "1", "Error on Response Checksum"},
        {-6, "1", "No Response."},
        {-7, "1", "Unit is not found"},
        {1, "1", internal},
        {3, "1", internal},  // bit 1 comes first
        {2, "1", "Communications failed.  Check wiring and comm port."},
        {4, "1",
         "The controller system status indicates there may be a problem.  Select 'Details...' for additional "
         "status information."},
        {8, "3", "Controller 03 did not respond."},
        {8, "12", "Controller 12 did not respond."},
        {16, "7", "Controller 07 did not respond, but a controller at another (unknown) address was detected."},
        {32, "1", "An unknown error occurred."},
        {-8, "4", "Controller 04 did not respond."},  // a negative code goes by its bits too
    };
    // The streamed code names the failing case in the failure message.
    for (const auto& c : cases)
        EXPECT_EQ(ConnectionResultText(c.result, c.unit), c.text) << c.result;
}

// UnitBusyWording supplies the title, message and go-ahead caption unless the request brings its
// own, and it passes the details through untouched.
TEST(LinkWindowTexts, TheUnitBusyWindowKeepsItsWordingUnlessTheCallerGivesItsOwn)
{
    UnitBusyRequest request;
    request.details = "Error: Program runnning.\r\n";
    UnitBusyTexts texts = UnitBusyWording(request);
    EXPECT_EQ(texts.title, "Unit Busy");
    EXPECT_EQ(texts.message,
              "The controller is busy or has faulted.  Stop program execution before downloading.  "
              "Select 'Send Anyway' to send Kill commands followed by the Download command.");
    EXPECT_EQ(texts.goAheadCaption, "&Send Anyway");
    // The details come back exactly as given, "\r\n" included.
    EXPECT_EQ(texts.details, request.details);

    // The retrieve wording uses single spaces between sentences, and its caption has no '&'
    // mnemonic.
    request.retrieveInProgress = true;
    texts = UnitBusyWording(request);
    EXPECT_EQ(texts.message,
              "The controller is busy or has faulted. Stop program execution before retrieving. "
              "Select 'Retrieve Anyway' to send Kill commands followed by the retrieve command.");
    EXPECT_EQ(texts.goAheadCaption, "Retrieve Anyway");

    // The terminal's own texts win over the retrieve wording.
    request.title = "Connection Failed";
    request.message = "Communications failed.";
    request.goAheadCaption = "Open Terminal Anyway";
    // retrieveInProgress is still set here, so these checks show that texts the caller gives win
    // over it.
    texts = UnitBusyWording(request);
    EXPECT_EQ(texts.title, "Connection Failed");
    EXPECT_EQ(texts.message, "Communications failed.");
    EXPECT_EQ(texts.goAheadCaption, "Open Terminal Anyway");
}
