#include "platform/ColorPicker.h"

namespace qzn {

ColorPicker::~ColorPicker() = default;

}  // namespace qzn
