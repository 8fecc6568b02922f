#pragma once

#include "adapter/AdapterFamily.h"

// The ELM327 and its clones: recognised by their banner at 9600 baud, else
// searched at the speeds their adapters use with a probe any of them
// answers with "?" at once.
AdapterFamily Elm327Family();
