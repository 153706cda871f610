// ThreadSanitizer reads these with any suppressions file it is given. The fixture backend's
// HTTPS server is the distribution's compiled cpp-httplib, which is not instrumented: its
// thread pool's locking is invisible, so its worker threads' accesses to the connections it
// hands between them look unordered.
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libcpp-httplib.so.0.11\n"; }
