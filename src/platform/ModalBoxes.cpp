#include "ModalBoxes.h"

namespace kel {

namespace {

std::uint64_t shown = 0;

}  // namespace

void CountModalBox()
{
    ++shown;
}

std::uint64_t ModalBoxesShown()
{
    return shown;
}

}  // namespace kel
