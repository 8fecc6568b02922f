#pragma once

#include <string>
#include <string_view>

// Makes text the whole content of the file at path, or changes nothing.
//
// A regular file (new or existing) is written to a temporary file in the
// same folder, flushed to the disk, then renamed over the target: a failure
// at any step removes the temporary file and leaves the target exactly as it
// was. An existing file keeps its permissions; one that may not be written is
// refused. A symbolic link is followed and stays a link. A target that exists
// but is no regular file (a device) is written in place.
//
// Returns 0, or the errno of the step that failed.
int ReplaceFile(const std::string& path, std::string_view text);
