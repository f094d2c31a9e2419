#pragma once
// Which entry a list shows for a stored code: the code's own entry when the list has
// it, else the list's default entry, else the first; -1 for an empty list. Write-back then stores
// what the list shows.
#include <cstdint>

namespace kel {

inline int ShownIndex(std::int64_t stored, int count, int fallback = 0)
{
    if (count <= 0)
        return -1;
    if (stored >= 0 && stored < count)
        return static_cast<int>(stored);
    return fallback >= 0 && fallback < count ? fallback : 0;
}

}  // namespace kel
