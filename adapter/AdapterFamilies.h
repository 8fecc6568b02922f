#pragma once

#include <span>

#include "adapter/AdapterFamily.h"

// Every adapter family, in the order the finder tries them. The first one's
// reset starts every connection; the others are recognised by their banner
// in its answer, then searched at their own speeds.
std::span<const AdapterFamily> AdapterFamilies();
