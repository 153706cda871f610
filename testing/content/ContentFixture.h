#pragma once
// The content server as the client's tests see it: a plain HTTP server (cpp-httplib) on
// 127.0.0.1 with a port of its own, serving content that content-build made at start from real
// assets (a PNG and JSON files) under "/<Environment>/<AppVersion>/". It honours Range requests,
// counts requests per path, and on request corrupts a bundle, answers 404, stalls (bounded) or
// cuts a transfer part way.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/content/ContentBuilder.h"

namespace httplib { class Server; }

namespace pitlune::testing {

struct ContentFixtureOptions {
    std::string environment = "Test";
    std::string appVersion = "AV1.27";
    std::vector<std::string> shippedBundles;  // also copied into ShippedFolder()
    size_t paddingBytes = 48 * 1024;           // random bytes in each bundle, so downloads span frames
    // The link's rate in bytes per second, shared by every response body the server sends at
    // once (as one phone's link is); 0 sends as fast as the loopback takes it.
    uint64_t linkBytesPerSecond = 0;
    // A folder of assets packed in place of the fixture's own samples (each folder under it one
    // bundle, as content-build packs it); empty: the samples.
    std::filesystem::path assetFolder;
};

class ContentFixture {
public:
    explicit ContentFixture(ContentFixtureOptions options = {});
    ~ContentFixture();
    ContentFixture(const ContentFixture&) = delete;
    ContentFixture& operator=(const ContentFixture&) = delete;

    std::string BaseUrl() const;  // "http://127.0.0.1:<port>"
    std::string CatalogueUrl() const;
    const kiln::content::Catalogue& Catalogue() const { return m_built.catalogue; }
    const std::filesystem::path& ContentFolder() const { return m_content; }
    const std::filesystem::path& ShippedFolder() const { return m_shipped; }
    const std::filesystem::path& Root() const { return m_root; }

    // Requests that reached a path ("/Test/AV1.27/crates.bundle").
    int RequestCount(const std::string& path) const;
    int TotalRequests() const;
    // Faults, for a file name under the content path.
    void CorruptBundle(const std::string& file);
    void Answer404(const std::string& file);
    void Stall(const std::string& file);
    // Holds every request for the file unanswered until the server stops.
    void NeverAnswer(const std::string& file);
    // Sends only the first `bytes` of the file, then drops the connection (once).
    void CutTransfer(const std::string& file, size_t bytes);
    // Sends the first `bytes` of the file, then holds the rest until ReleaseHeld (or the
    // server stops, or 10 s pass), so a test can act while a transfer is surely part way.
    void HoldTransfer(const std::string& file, size_t bytes);
    void ReleaseHeld();
    void ClearFaults();
    // Serves an extra file under the content path. It is served from this one copy (Range
    // requests too), so a test can weigh the client's memory while it downloads.
    void AddFile(const std::string& file, std::string bytes);
    // The Range header of the last request to a file ("" when none).
    std::string LastRange(const std::string& file) const;
    // Seconds from the arrival of the first request for a path ending in `suffix` to the moment
    // the server handed the last byte of the last such response to the socket (0 when none),
    // over the requests since ResetSpans.
    double ResponseSpanSeconds(const std::string& suffix) const;
    void ResetSpans();

private:
    struct Fault {
        bool notFound = false;
        bool stall = false;
        bool never = false;
        bool corrupt = false;
        size_t cutAt = 0;
        bool cut = false;
        size_t holdAt = 0;
        bool hold = false;
    };
    void Serve();
    // Waits until the link may carry `bytes` more (callable from every server thread).
    void Pace(size_t bytes);
    struct Span {
        std::string path;
        std::chrono::steady_clock::time_point start, end;
        bool ended = false;
    };

    ContentFixtureOptions m_options;
    std::filesystem::path m_root, m_assets, m_content, m_shipped;
    kiln::content::BuildResult m_built;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_lock;
    std::map<std::string, int> m_counts;
    std::map<std::string, Fault> m_faults;
    std::map<std::string, std::shared_ptr<const std::string>> m_extra;  // served without a copy
    std::map<std::string, std::string> m_ranges;
    std::map<const void*, size_t> m_openSpans;  // a request being answered: its entry in m_spans
    std::vector<Span> m_spans;
    std::chrono::steady_clock::time_point m_linkFreeAt{};
    bool m_stopping = false;
    bool m_released = false;  // ReleaseHeld was called: held transfers go on
    std::condition_variable m_wake;
};

// A bound on a wait for work on real sockets and threads, in wall-clock time rather than in a
// count of polls: a sanitizer build on a machine loaded by a parallel test run polls far fewer
// times a second, and a count that allows a second on a quiet machine is then too short. Used as
// `for (WallBound more; more() && !done;) ...`; the bound is only reached when the wait fails.
class WallBound {
public:
    explicit WallBound(std::chrono::seconds limit = std::chrono::seconds(30))
        : m_end(std::chrono::steady_clock::now() + limit) {}
    bool operator()() const { return std::chrono::steady_clock::now() < m_end; }

private:
    std::chrono::steady_clock::time_point m_end;
};

// A valid 2x2 RGBA PNG, the real image the fixture packs.
const std::string& SamplePng();

}  // namespace pitlune::testing
