// The session layer's receive path with the race's message factory behind both sessions, as the
// race server and the phone run it: every race message type a datagram names is decoded and
// delivered (see SessionDrive.h for the input and what is checked).
#include "fuzz/net/SessionDrive.h"
#include "net/realtime/race/QZUDPMessageFactory.h"
#include "sim/race/HDebug.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The factory logs every payload it refuses.
    QZSimulation::HDebug::SetSink([](QZSimulation::HDebugLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return session_fuzz::DriveSessions(data, size, std::make_shared<QZSimulation::QZUDPMessageFactory>());
}
