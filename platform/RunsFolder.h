#pragma once

#include <string>

// The folder the captures are kept in: "OBD2Vantrel/runs" in the user's
// data folder (~/.local/share, or $XDG_DATA_HOME). Empty when the platform
// gives no data folder.
std::string RunsFolder();
