#pragma once
// The real-number entry field (MhRealInput): a value within min..max with a number of decimal
// places (-1: free, as many as the value has). A field kept at single precision holds the nearest
// 32-bit float and shows and gives back its shortest form, so 0.1 stays "0.1". The rules it shares
// with the integer field are in NumberInputField.h.
#include "NumberInputField.h"

namespace kel {

class RealInputField : public NumberInputField {
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue)
    Q_PROPERTY(double min READ min WRITE setMin)
    Q_PROPERTY(double max READ max WRITE setMax)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(bool singlePrecision READ singlePrecision WRITE setSinglePrecision)

public:
    explicit RealInputField(QWidget* parent = nullptr);

    double value() const { return number(); }
    void setValue(double value) { setNumber(value); }
    // Checks typed text first (see commit()).
    double checkedValue();

    double min() const { return minimumNumber(); }
    double max() const { return maximumNumber(); }
    void setMin(double minimum) { setLimits(minimum, maximumNumber()); }
    void setMax(double maximum) { setLimits(minimumNumber(), maximum); }
    void setRange(double minimum, double maximum) { setLimits(minimum, maximum); }

    // Decimal places: typing stops after them and values are rounded to them, halves away from
    // zero; 0 takes no point; -1 is free.
    int decimals() const { return decimalPlaces(); }
    void setDecimals(int decimals) { setDecimalPlaces(decimals); }
    bool singlePrecision() const { return single(); }
    void setSinglePrecision(bool single) { setSingle(single); }
};

}  // namespace kel
