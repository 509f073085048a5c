#pragma once
// Moved to platform/base; kept so existing includes build until they are updated.
#include "platform/base/math.hpp"
