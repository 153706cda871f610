// The session layer's receive path with the test protocol's small message factory behind it
// (see SessionDrive.h for the input and what is checked).
#include "fuzz/net/SessionDrive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return session_fuzz::DriveSessions(data, size, std::make_shared<session_fuzz::TestFactory>());
}
