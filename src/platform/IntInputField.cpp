/*
 * An integer entry field on NumberInputField with 32-bit limits. value() rounds the held number,
 * and checkedValue() commits typed text first.
 */
#include "IntInputField.h"

#include "NumberText.h"

namespace kel {

IntInputField::IntInputField(QWidget* parent)
    : NumberInputField(true, 0, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                       parent)
{
}

int IntInputField::value() const
{
    return RoundToInt32(number());
}

int IntInputField::checkedValue()
{
    commit();
    return value();
}

}  // namespace kel
