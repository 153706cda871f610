#pragma once
// The error the race raises where the race server would have dereferenced an absent object:
// a missing car, a rules record left out of a document. Raised as a checked condition here.

#include "base/Exceptions.h"

#include <string>

namespace pitlune {

using NullReferenceException = base::NullReferenceException;

}  // namespace pitlune
