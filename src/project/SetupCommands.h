#pragma once
// The setup commands of a command-language controller, one row per record of the setup table:
// mnemonic, description, what a reset writes, whether the file comment names the values, and
// the defaults of each controller column. Every reader of the setup table by record uses it.
#include <array>
#include <cstddef>

namespace kel {

// The controller columns of the defaults; the three Calyra types share one.
enum SetupColumn { kColK140, kColK150, kColQ3140, kColQ3150, kColV5140, kColV5150, kColCalyra, kSetupColumnCount };

// A value that leaves the record as it is.
constexpr const char* kKeptValue = nullptr;

struct SetupCommand {
    const char* mnemonic;
    const char16_t* description;  // nullptr: the record has none
    const char* resetValue;       // what ResetProject writes; kKeptValue leaves the value
    bool listDetails;             // the file comment also names the values
    std::array<const char*, kSetupColumnCount> defaults;
};

// Records 0..58; records 59 and 60 have no mnemonic and are never written or sent.
constexpr std::size_t kSetupCommandCount = 59;
const std::array<SetupCommand, kSetupCommandCount>& SetupCommands();

}  // namespace kel
