#include "ModalBoxes.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kel {

namespace {

std::uint64_t shown = 0;

std::vector<ModalBoxWatch*>& Watches()
{
    static std::vector<ModalBoxWatch*> watches;
    return watches;
}

}  // namespace

ModalBoxWatch::ModalBoxWatch(std::function<void()> seen) : seen_(std::move(seen))
{
    Watches().push_back(this);
}

ModalBoxWatch::~ModalBoxWatch()
{
    std::erase(Watches(), this);
}

void CountModalBox()
{
    ++shown;
    // A watch may end itself or another while it hears of the box.
    const std::vector<ModalBoxWatch*> now = Watches();
    for (ModalBoxWatch* watch : now)
        if (std::find(Watches().begin(), Watches().end(), watch) != Watches().end() && watch->seen_)
            watch->seen_();
}

std::uint64_t ModalBoxesShown()
{
    return shown;
}

}  // namespace kel
