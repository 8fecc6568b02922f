#pragma once

#include <optional>
#include <string_view>

// The rolling radius in metres of a tyre written as on its wall, "205/55
// R16" (width mm / sidewall % of it, rim inches; spaces and case do not
// matter, "ZR" too): rim radius plus sidewall. None when it is not that form.
std::optional<double> TyreRadiusM(std::string_view size);
