#pragma once
// The handler a manager sends its requests through: the one it was given (tests, a second
// game), else the process-wide one the running game installs.

#include "backend/request/Request.h"

namespace pitlune {

inline IRequestHandler* RequestHandlerOrGlobal(IRequestHandler* given) {
    return given != nullptr ? given : RequestHandlerWrapper::GlobalRequestHandler;
}

}  // namespace pitlune
