/*
 * Defines the single constant setup-command table, one row per setup record, and SetupCommands()
 * returns it by reference so every caller reads the same rows. Each row pairs a two-letter
 * mnemonic with a UTF-16 description (nullptr for the last four rows), the text a reset writes,
 * the listDetails flag and one default text per SetupColumn. kKept in any slot is a null pointer
 * meaning the record is left as it is, so readers must test for null before using the string. In
 * most rows the K150, Q3150 and V5150 columns hold the value twice, comma-separated, where the 140
 * columns hold it once.
 */
#include "SetupCommands.h"

namespace kel {

namespace {

// Unlike "", which is an empty value (as in the AR row's Q3 columns or the WM row's V5 and Calyra
// columns), a slot holding kKept has no text at all.
constexpr const char* kKept = kKeptValue;
// U16 and P16 are the 16-position input and output definitions shared by the six K, Q3 and V5
// columns; the Calyra column of the ID and OD rows holds an eight-position value instead.
constexpr const char* U16 = "UUUUUUUUUUUUUUUU";
constexpr const char* P16 = "PPPPPPPP--------";
// OEP, OEF and OES start with the letter that tells the three OE rows apart (power-up P, fault F,
// stop S), followed by one position per output; the Calyra column again has eight positions.
constexpr const char* OEP = "P,0000000000000000";
constexpr const char* OEF = "F,XXXXXXXXXXXXXXXX";
constexpr const char* OES = "S,XXXXXXXXXXXXXXXX";

// UTF-16 literals keep the descriptions independent of the source file's encoding.
// Defaults by column: K140 K150 Q3140 Q3150 V5140 V5150 Calyra.
constexpr std::array<SetupCommand, kSetupCommandCount> kSetupCommands = {{
    {"MT", u"Motor type", "", true, {"11", "11,11", "0", "0,0", "10", "10,10", "10"}},
    {"MR", u"Motor resolution", "", true, {"8", "8,8", "5", "5,5", "8", "8,8", "10"}},
    {"AU", u"Acceleration units", "", true, {"2", "2,2", "2", "2,2", "2", "2,2", "2"}},
    {"VU", u"Velocity units", "", true, {"0", "0,0", "0", "0,0", "0", "0,0", "0"}},
    {"DU", u"Distance units", "", true, {"1", "1,1", "1", "1,1", "1", "1,1", "1"}},
    {"GR", u"Gear ratio", "", false, {"1:1", "1:1,1:1", "1:1", "1:1,1:1", "1:1", "1:1,1:1", "1:1"}},
    {"OP", u"OPTO definition", "IIIIIIII", true, {kKept, kKept, kKept, kKept, kKept, kKept, kKept}},
    {"ID", u"Input definition", "UUUUUUUUUUUUUUUU", true, {U16, U16, U16, U16, U16, U16, "UUUUUUUU"}},
    {"OD", u"Output definition", "PPPPPPPP--------", true, {P16, P16, P16, P16, P16, P16, "PPPPPPPP"}},
    {"OE", u"Output state on power-up", kKept, false, {OEP, OEP, OEP, OEP, OEP, OEP, "P,00000000"}},
    {"OE", u"Output state on fault", kKept, false, {OEF, OEF, OEF, OEF, OEF, OEF, "F,XXXXXXXX"}},
    {"OE", u"Output state on stop", kKept, false, {OES, OES, OES, OES, OES, OES, "S,XXXXXXXX"}},
    {"ET", u"End of travel polarity", kKept, false, {"1", "1,1", "1", "1,1", "1", "1,1", "1"}},
    {"JA", u"Jog acceleration", "", false, {".1", ".1,.1", ".1", ".1,.1", ".1", ".1,.1", ".1"}},
    {"JL", u"Jog-low velocity", "", false, {".5", ".5,.5", ".5", ".5,.5", ".5", ".5,.5", ".5"}},
    {"JH", u"Jog-high velocity", "", false, {"2", "2,2", "2", "2,2", "2", "2,2", "2"}},
    {"JE", u"Jog enable", "", false, {"1", "1,1", "1", "1,1", "1", "1,1", "1"}},
    {"HE", u"Home edge", "", false, {"1", "1,1", "1", "1,1", "0", "0,0", "0"}},
    {"HF", u"Home final direction", "", false, {"0", "0,0", "0", "0,0", "1", "1,1", "1"}},
    {"HS", u"Home level", "", false, {"1", "1,1", "1", "1,1", "1", "1,1", "1"}},
    {"HO", u"Home Offset", "", false, {"0", "0,0", "0", "0,0", "0", "0,0", "0"}},
    {"PU", u"Power up program", "0", true, {kKept, kKept, kKept, kKept, kKept, kKept, kKept}},
    {"SN", u"Stop scan on-settings", "1111111", true, {kKept, kKept, kKept, kKept, kKept, kKept, kKept}},
    {"DY", u"Scan delay (ms)", "100", false, {kKept, kKept, kKept, kKept, kKept, kKept, kKept}},
    {"EM", u"Encoder mode", "", true, {"0", "0,0", "3", "3,3", "0", "0,0", "0"}},
    {"ER", u"Encoder resolution", "", false, {"2000", "2000,2000", "8000", "8000,8000", "2000", "2000,2000", "2000"}},
    {"FE", u"Following error", "", false, {"750", "750,750", "8000", "8000,8000", "750", "750,750", "1500"}},
    {"IR", u"In Range", "", false, {"25", "25,25", "0", "0,0", "25", "25,25", "25"}},
    {"IT", u"In Range Time", "", false, {"10", "10,10", "-10", "-10,-10", "-10", "-10,-10", "-10"}},
    {"HM", u"Homing Method", kKept, false, {"0", "0,0", "1", "1,1", "0", "0,0", "0"}},
    {"PG", u"PM Gain", kKept, false, {"10", "10,10", "0", "0,0", "10", "10,10", "10"}},
    {"PV", u"PM Vmax", kKept, false, {"1", "1,1", "0", "0,0", "1", "1,1", "1"}},
    {"BK", u"Backlash", "", false, {"0", "0,0", "0", "0,0", "0", "0,0", "0"}},
    {"DF",
     u"Display format",
     "1,2,9,10",
     true,
     {"1,0,9,10", "1,2,9,10", "1,0,9,10", "1,2,9,10", "1,0,9,10", "1,2,9,10", "1,0,4,5"}},
    {"SR", u"Stop deceleration rate", "", false, {"100", "100,100", "100", "100,100", "100", "100,100", "100"}},
    {"MD", u"Motor direction", "", false, {"0", "0,0", "0", "0,0", "0", "0,0", "0"}},
    {"MV", u"Maximum velocity", "", false, {"50", "50,50", "50", "50,50", "50", "50,50", "50"}},
    {"AM", u"Accel limit", kKept, false, {".002", ".002,.002", ".002", ".002,.002", ".002", ".002,.002", ".002"}},
    {"AH", u"Anti hunt", "", false, {"0", "0,0", "0", "0,0", "0", "0,0", "0"}},
    {"AW", u"Anti-inertial windup", "", false, {"0", "0,0", "0", "0,0", "0", "0,0", "0"}},
    {"FA", u"Accel feed-forward gain", "", false, {"0", "0,0", "0", "0,0", "0", "0,0", "0"}},
    {"FV", u"Velocity feed-forward gain", "", false, {"0", "0,0", "0", "0,0", "0", "0,0", "0"}},
    {"KI", u"Integral gain factor", "", false, {"0", "0,0", "0", "0,0", "0", "0,0", "0"}},
    {"KP", u"Position gain factor", "", false, {"0", "0,0", "0", "0,0", "0", "0,0", "0"}},
    {"KV", u"Velocity gain factor", "", false, {"0", "0,0", "0", "0,0", "0", "0,0", "0"}},
    {"EL", u"Motor enable polarity", "", false, {"1", "1,1", "1", "1,1", "1", "1,1", "0"}},
    {"FL", u"Motor fault polarity", "", false, {"1", "1,1", "0", "0,0", "0", "0,0", "1"}},
    {"BV", u"Clamp break velocity", "", false, {"5", "5,5", "5", "5,5", "5", "5,5", "5"}},
    {"CU", u"Clamp current units", "", false, {"0", "0,0", "0", "0,0", "0", "0,0", "0"}},
    {"AR", u"Anti-Res", kKept, false, {"3", "3,3", "", "", "3", "3,3", "0"}},
    {"MH", u"Motor inductance", kKept, false, {kKept, kKept, "0", "0,0", kKept, kKept, "1"}},
    {"MI", u"Motor current", kKept, false, {"2", "2,2", "2", "2,2", "2", "2,2", "0"}},
    {"WA", u"Waveform", kKept, false, {kKept, kKept, "0", "0,0", kKept, kKept, "0"}},
    {"RE", u"Rest 0:disabled 1:enabled", kKept, false, {kKept, kKept, kKept, kKept, kKept, kKept, "0"}},
    {"IL", u"Idle 0:disabled 1:enabled", kKept, false, {kKept, kKept, kKept, kKept, kKept, kKept, "0"}},
    {"WC", nullptr, kKept, false, {"0", "0", "0", "0", "0", "0", "0"}},
    {"WG", nullptr, kKept, false, {"0", "0,0", "0", "0,0", "0", "0,0", "0"}},
    {"WM", nullptr, kKept, false, {"0,0", "0,0", "0", "0,0", "", "", ""}},
    {"WP", nullptr, kKept, false, {"0", "0,0", "0", "0,0", "0", "0,0", "0"}},
}};

}  // namespace

// The table is constexpr, so its rows are fixed at compile time and the returned reference stays
// valid for the whole run.
const std::array<SetupCommand, kSetupCommandCount>& SetupCommands()
{
    return kSetupCommands;
}

}  // namespace kel
