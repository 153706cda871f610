#pragma once
// The season tests' request handler: records every request; a test answers one by index.

#include "backend/request/Request.h"
#include "backend/request/testing/RecordingRequestHandler.h"

#include <memory>
#include <string>
#include <vector>

namespace pitlune {

using RecordingHandler = testing::RecordingRequestHandler;

}  // namespace pitlune
