/*
 * Holds the fixed table of the program editor's command buttons, in button order, and hands it out
 * by reference through ProgramCommands. The help page builds its program command rows from this
 * table.
 */
#include "ProgramCommands.h"

namespace kel {

namespace {

// Indexes jump from 19 to 30 to follow the button numbers. The two entries with a nullptr keyword
// get a help row without an anchor.
constexpr std::array<ProgramCommand, kProgramCommandCount> kProgramCommands = {{
    {0, "Acceleration (AC)", "AC"},
    {1, "Velocity (VE)", "VE"},
    {2, "Deceleration (DE)", "DE"},
    {3, "Distance Absolute (DA)", "DA"},
    {4, "Distance Incremental (DI)", "DI"},
    {5, "Distance to a Change (DC)", "DC"},
    {6, "Make a Move (GO)", "GO"},
    {7, "Go Immediate (GI)", "GI"},
    {8, "Go Home Move (GH)", "GH"},
    {9, "Set Position (SP)", "SP"},
    {10, "Goto (GT)", "GT"},
    {11, "Gosub (GS)", "GS"},
    {12, "End of Program (EN)", "EN"},
    {13, "Loop (LP)", "LP"},
    {14, "End Block (EB)", "EB"},
    {15, "If_then...(IF)", "IF"},
    {16, "Wait on Inputs (WT)", "WT"},
    {17, "Time Delay (TD)", "TD"},
    {18, "Set Outputs (OT)", "OT"},
    {19, "(Variable)", nullptr},
    {30, "Input Variable (IV)", "IV"},
    {31, "Message (MS)", "MS"},
    {32, "On Function Key (FK)", "FK"},
    {33, "Move Continuous (MC+)", "MC"},
    {34, "Stop on Input # (ST)", "ST"},
    {35, "Enable/Disable Amp (EA)", "EA"},
    {36, "Registration Move (RG)", "RG"},
    {37, "Current Limit (CL)", "CL"},
    {38, "Current Hold Time (CT)", "CT"},
    {39, "[Program Name]", nullptr},
}};

}  // namespace

const std::array<ProgramCommand, kProgramCommandCount>& ProgramCommands()
{
    return kProgramCommands;
}

}  // namespace kel
