#pragma once
// A handler that every log hub of the process calls after its own handlers, whatever factory
// made those: the test binaries' watch over what the client logs. Null removes it. A record
// costs one flag read while no watch is set.

#include <memory>

#include "foundation/logging/LogHandler.h"

namespace pitlune {

void SetLogWatch(std::shared_ptr<LogHandler> watch);

}  // namespace pitlune
