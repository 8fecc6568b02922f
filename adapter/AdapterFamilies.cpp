#include "adapter/AdapterFamilies.h"

#include <array>

#include "adapter/elm323/Elm323Family.h"
#include "adapter/elm327/Elm327Family.h"

std::span<const AdapterFamily> AdapterFamilies() {
  static const std::array<AdapterFamily, 2> families = {Elm323Family(), Elm327Family()};
  return families;
}
