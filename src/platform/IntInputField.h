#pragma once
// The integer entry field (MhIntInput): a whole number within min..max, 32-bit. The rules it
// shares with the real field are in NumberInputField.h.
#include "NumberInputField.h"

#include <cstdint>
#include <limits>

namespace kel {

class IntInputField : public NumberInputField {
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue)
    Q_PROPERTY(int min READ min WRITE setMin)
    Q_PROPERTY(int max READ max WRITE setMax)

public:
    explicit IntInputField(QWidget* parent = nullptr);

    // The whole number shown: a value from code with decimals is held as it is and shown at the
    // nearest whole number, halves to even.
    int value() const;
    void setValue(int value) { setNumber(value); }
    // Checks typed text first (see commit()).
    int checkedValue();

    int min() const { return static_cast<int>(minimumNumber()); }
    int max() const { return static_cast<int>(maximumNumber()); }
    void setMin(int minimum) { setLimits(minimum, maximumNumber()); }
    void setMax(int maximum) { setLimits(minimumNumber(), maximum); }
    void setRange(int minimum, int maximum) { setLimits(minimum, maximum); }
};

}  // namespace kel
