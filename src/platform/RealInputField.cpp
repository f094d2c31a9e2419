/*
 * Starts with limits spanning every finite double; checkedValue commits pending typed text, then
 * returns the value.
 */
#include "RealInputField.h"

#include <limits>

namespace kel {

RealInputField::RealInputField(QWidget* parent)
    : NumberInputField(false, -1, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), parent)
{
}

double RealInputField::checkedValue()
{
    commit();
    return value();
}

}  // namespace kel
