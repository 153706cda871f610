#pragma once
// The client's boot as a program: the headless client on the real clock at 30 frames per second
// against a backend (the fixture of testing/backend started in-process, or a running one),
// printing each boot step, the consent answers, each request and the screen stack; playing the
// player where the boot asks. Exit status: 0 at the first screen, 1 when the boot stopped (an
// error popup, or a step past its limit), 2 for bad arguments.

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace pitlune::client {

struct ClientOptions {
    std::string backend = "fixture";  // "fixture" or a URL prefix ending in "/"
    std::string dataFolder;           // empty: a new temporary folder, removed at the end
    double stepTimeoutSeconds = 30.0;
    std::string language = "en";
    bool acceptTerms = true;
    bool allowTracking = false;
    double framesPerSecond = 30.0;
    // Fixture replies scripted per path before the defaults ("hold" or a status), in order.
    std::vector<std::pair<std::string, std::string>> scripts;
    bool quiet = false;  // only the outcome line
    // A folder of recorded replies the REST mock answers from before the backend (see
    // LoadMockFolder); empty: none.
    std::string mockFolder;
};

// The recorded-replies folder of --mock: DIR/replies.json, an array of
// {"endpoint": "api/content/latest_v2", "response": "FILE relative to DIR", "type": "ReplyTypeName"}.
// Returns an error naming what is missing or unreadable, or empty when every reply file exists.
std::string CheckMockFolder(const std::string& folder);

struct ClientOutcome {
    int exitCode = 0;
    int64_t frames = 0;
    int requests = 0;
    double wallSeconds = 0.0;
    // CPU time from start to the end of the boot: the client's main thread (the frame loop), and the
    // whole process (the in-process fixture backend's threads included).
    double cpuSeconds = 0.0;
    double processCpuSeconds = 0.0;
    std::vector<std::string> screenStack;
    std::string message;  // the outcome line
};

// The backend the program starts in-process: the fixture backend of testing/backend on 127.0.0.1
// with its recorded replies (defined in testing/EmbeddedFixture.cpp, the program's one piece of
// test support).
class EmbeddedBackend {
public:
    virtual ~EmbeddedBackend() = default;
    virtual std::string BaseUrl() const = 0;
    virtual std::string CaFile() const = 0;
    // "METHOD path" of every request received so far, in order.
    virtual std::vector<std::string> RequestLines() const = 0;
    virtual void ReleaseHeld() = 0;
};
// Starts it with the replies scripted per path ("hold", "default" or a status), in order.
std::unique_ptr<EmbeddedBackend> StartEmbeddedFixture(const std::vector<std::pair<std::string, std::string>>& scripts);

// Runs one boot; writes its lines to `out`.
ClientOutcome RunClient(const ClientOptions& options, std::ostream& out);

}  // namespace pitlune::client
