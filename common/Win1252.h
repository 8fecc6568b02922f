#pragma once

#include <string>
#include <string_view>

// Decodes Windows-1252 bytes into UTF-8 display text. The five unassigned
// bytes map to the C1 controls of the same value, as Windows does.
std::string Win1252ToUtf8(std::string_view bytes);
