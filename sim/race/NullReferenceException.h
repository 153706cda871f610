#pragma once
// The error the race raises where the race server would have dereferenced an absent object:
// a missing car, a rules record left out of a document. Raised as a checked condition here.

#include "base/Exceptions.h"

#include <string>

namespace pitlune {

class NullReferenceException : public base::Exception {
public:
    explicit NullReferenceException(const std::string& message = "Object reference not set to an instance of an object.")
        : base::Exception(message) {}
};

}  // namespace pitlune
