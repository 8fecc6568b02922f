#pragma once

#include <string_view>

#include "common/RepeatShape.h"

// The shape of a service-01 answer for the line's repeat: its bytes, with
// the data bytes' hex digits of every PID it carries marked variable (they
// change from answer to answer while the PIDs, headers and line ends stay),
// and the request to write after an answer of that shape.
RepeatShape AnswerShape(std::string_view answer, std::string_view request);
