#pragma once
// The test binaries' watch over the log: every line any log hub of the process hands its
// handlers is searched for the secrets the fixtures issued (testing/backend's IssuedSecrets);
// a line that holds one fails the running test. Linking pitlune_issued_secret_log_watch into a
// test binary installs it before the first test.

#include <memory>

#include "foundation/logging/LogHandler.h"

namespace pitlune::test {

// The handler the watch installs (for a test of the watch itself).
std::shared_ptr<LogHandler> MakeIssuedSecretLogWatch();

}  // namespace pitlune::test
