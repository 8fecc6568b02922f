#pragma once

#include <string>
#include <vector>

// What the line's own repeat is armed with: the answer just handled, which
// of its bytes may differ in the next answer of the same shape, and the
// request to write the moment such an answer ends on its prompt. The line
// compares bytes; what they mean (the values' hex digits) is the adapter's.
struct RepeatShape {
  std::string answer;
  std::vector<bool> variable;  // by byte of answer: any hex digit may stand there
  std::string request;
};
