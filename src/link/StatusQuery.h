#pragma once
// Status queries to a command-language controller ("SS", "SAn", "SDn", "IS", "OS", "PAn").
#include "StatusReply.h"

#include <QString>

#include <cstdint>

namespace kel {

class LinePort;

// Result codes of a query.
namespace status_result {
constexpr std::int16_t Decoded = 0, NotDecoded = 1, NoPositionReply = 2, PositionReply = 8;
}

// Sends `command` (with the unit number in front unless the send-to-all-units flag is set) and
// collects the reply for at most 2 s. Decoded: 0. No decodable reply: 1 and StatusMessage
// "Could not decode string.". A command holding "PA" is not decoded: 8 and its text in
// reply.Text when anything came, else 2 and "No Response.".
std::int16_t QueryAndDecodeStatus(LinePort& line, const QString& command, StatusReply& reply);

std::int16_t QueryStatusWord(LinePort& line, const QString& command, StatusReply& reply);
std::int16_t QuerySystemStatus(LinePort& line, StatusReply& reply);
std::int16_t QueryAxisStatus(LinePort& line, StatusReply& reply, std::int16_t axis);
std::int16_t QueryDriveStatus(LinePort& line, StatusReply& reply, std::int16_t axis);
std::int16_t QueryInputStatus(LinePort& line, StatusReply& reply);
std::int16_t QueryOutputStatus(LinePort& line, StatusReply& reply);
std::int16_t QueryPositionReply(LinePort& line, StatusReply& reply, std::int16_t axis);

}  // namespace kel
