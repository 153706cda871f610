// Every socket the tests of this binary bind listens on loopback only; set before any test
// thread starts.

#include <cstdlib>

namespace {

[[maybe_unused]] const bool kBindToLoopback = setenv("PODIP", "127.0.0.1", 1) == 0;

}  // namespace
