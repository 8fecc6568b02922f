#pragma once

#include <array>
#include <optional>

// Three linear equations in three unknowns, each row its three coefficients
// and its right-hand side.
using ThreeEquations = std::array<std::array<double, 4>, 3>;

// Solves them by elimination with partial pivoting; nothing for a singular
// system.
std::optional<std::array<double, 3>> Solve(ThreeEquations m);
