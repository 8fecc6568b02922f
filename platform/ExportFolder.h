#pragma once

#include <functional>
#include <string>
#include <vector>

// Where exports go unless the user says otherwise: the program's own folder
// when it can be written (running from where it was built), otherwise the
// user's documents folder, otherwise the home folder.
std::string DefaultExportFolder();

// The first of folders that writable accepts; the last one when none is.
std::string FirstWritableFolder(const std::vector<std::string>& folders,
                                const std::function<bool(const std::string&)>& writable);

// An existing folder in which this user may create files.
bool IsWritableFolder(const std::string& folder);
