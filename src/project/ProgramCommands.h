#pragma once
// The commands of the motion program language as the program editor's command panel lists them
// (buttons 0 to 19 and 30 to 39), with the help keyword of each. The help page is generated from
// this table.
#include <array>
#include <cstddef>

namespace kel {

struct ProgramCommand {
    int index;            // the button's index
    const char* caption;  // the button's caption
    const char* keyword;  // the help keyword; nullptr: the button has no help
};

constexpr std::size_t kProgramCommandCount = 30;
const std::array<ProgramCommand, kProgramCommandCount>& ProgramCommands();

}  // namespace kel
