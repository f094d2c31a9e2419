#pragma once
// The firmware progress window as the firmware loader drives it: the loader sets the bar's
// maximum, shows the window, advances the bar and hides the window at the end.
namespace kel {

class FlashProgress {
public:
    virtual ~FlashProgress() = default;
    virtual void setMaximum(int maximum) = 0;
    virtual void setValue(int value) = 0;
    virtual int value() const = 0;
    virtual void showProgress() = 0;
    virtual void hideProgress() = 0;
};

}  // namespace kel
