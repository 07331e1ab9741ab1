#include "platform/desktop/ColorPicker.h"

namespace qzn {

ColorPicker::~ColorPicker() = default;

}  // namespace qzn
