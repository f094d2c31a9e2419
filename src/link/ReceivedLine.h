#pragma once
#include <QString>

namespace kel {

// Cuts the first complete line off `text` and returns it with its end: up to the first CR, and
// the LF right after it when there is one. An empty text, and `text` unchanged, when it holds no CR.
QString TakeReceivedLine(QString& text);

}  // namespace kel
