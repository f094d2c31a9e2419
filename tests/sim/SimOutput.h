#pragma once
// What a simulated unit's protocol engine gives back for the bytes it was fed: the answers, each
// to go out after its delay (from when the bytes were fed) and at least its gap after the answer
// before it (from an earlier feed too), always in order; and whether the line goes dead.
#include <QByteArray>

#include <chrono>
#include <vector>

namespace kel::sim {

struct SimReply {
    QByteArray Bytes;
    std::chrono::milliseconds Delay{0};
    std::chrono::milliseconds Gap{0};
};

struct SimOutput {
    std::vector<SimReply> Replies;
    bool DropLine = false;
};

}  // namespace kel::sim
