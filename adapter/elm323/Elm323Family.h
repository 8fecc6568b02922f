#pragma once

#include "adapter/AdapterFamily.h"

// The ELM323: 9600 baud only, found by its banner at the first try.
AdapterFamily Elm323Family();
