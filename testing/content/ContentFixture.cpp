/*
 * Builds a small content tree in a temporary folder, packs it with BuildContent and serves the
 * result over loopback HTTP from a background thread. Each request runs through one handler, which
 * books it under the lock, copies the fault set for that file, and then answers from disk or from
 * an in-memory extra file. Test threads and server threads share the maps, spans and flags through
 * one mutex, and one condition variable wakes every handler that waits on a fault. Faults must be
 * set before the request they should affect arrives, because a handler works from its own copy.
 */
#include "testing/content/ContentFixture.h"

#include "base/DurableFile.h"

#include <httplib.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <random>

namespace pitlune::testing {

namespace {

// The length counts the data alone, while the CRC covers the type and the data. Both go out high
// byte first, so 13 bytes of data give 00 00 00 0D. The type must have at least four characters,
// since exactly four are read.
void AppendChunk(std::string& png, const char* type, const std::string& data) {
    const uint32_t length = static_cast<uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((length >> shift) & 0xFF);
    const std::string body = std::string(type, 4) + data;
    png += body;
    const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((crc >> shift) & 0xFF);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are flushed before
    // BuildContent reads the folder.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadFile(const std::filesystem::path& path) {
    // Bundles run to tens of megabytes: read by size (a missing file serves as empty).
    return base::ReadWholeFile(path).value_or(std::string());
}

// A fixed seed gives the same bytes on every run, and random bytes hardly compress, so a packed
// bundle keeps about this size.
std::string Padding(size_t bytes, uint32_t seed) {
    std::mt19937 random(seed);
    std::string out(bytes, '\0');
    for (char& c : out) c = static_cast<char>(random() & 0xFF);
    return out;
}

}  // namespace

const std::string& SamplePng() {
    static const std::string png = [] {
        std::string out("\x89PNG\r\n\x1a\n", 8);
        // The explicit count is needed because the literal holds zero bytes; without it the string
        // would end at the first one.
        const std::string header("\0\0\0\x02\0\0\0\x02\x08\x06\0\0\0", 13);  // 2x2, 8-bit RGBA
        AppendChunk(out, "IHDR", header);
        std::string raw;
        for (int row = 0; row < 2; ++row) {
            raw += '\0';  // no filter
            // One red and one green pixel, both opaque. With the filter byte a row takes 9 bytes,
            // so the raw image is 18.
            raw += std::string("\xFF\x00\x00\xFF\x00\xFF\x00\xFF", 8);
        }
        // The size goes in as the room available and comes back as the bytes used, hence the
        // resize before the chunk is written.
        uLongf size = compressBound(static_cast<uLong>(raw.size()));
        std::string packed(size, '\0');
        compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                 static_cast<uLong>(raw.size()));
        packed.resize(size);
        AppendChunk(out, "IDAT", packed);
        AppendChunk(out, "IEND", "");
        return out;
    }();
    return png;
}

ContentFixture::ContentFixture(ContentFixtureOptions options) : m_options(std::move(options)) {
    static int counter = 0;
    // The process id keeps parallel test programs apart and the counter keeps fixtures within one
    // program apart. A folder left behind under a reused id is removed first, so stale files never
    // get packed.
    m_root = std::filesystem::temp_directory_path() /
             ("content-fixture-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(m_root);
    m_assets = m_root / "assets";
    m_content = m_root / "content";
    m_shipped = m_root / "streaming" / "bundles";
    if (m_options.assetFolder.empty()) {
        WriteFile(m_assets / "Crates" / "palette.json", R"({"crates":["bronze","silver","gold"]})");
        WriteFile(m_assets / "Crates" / "crate.png", SamplePng());
        WriteFile(m_assets / "Crates" / "padding.bin", Padding(m_options.paddingBytes, 1));
        WriteFile(m_assets / "MedalFlags" / "flags.json", R"({"flags":["GB","DE","BR"]})");
        WriteFile(m_assets / "MedalFlags" / "padding.bin", Padding(m_options.paddingBytes, 2));
        WriteFile(m_assets / "GrandPrix" / "palette.json", R"({"gp":"monaco"})");
        WriteFile(m_assets / "GrandPrix" / "padding.bin", Padding(m_options.paddingBytes, 3));
    }
    kiln::content::BuildOptions build;
    // The placeholders are passed on as they stand. Their order matches the URLs served here: base
    // address, environment, app version, then the file name.
    build.remoteLoadPath = "{ContentRoot}/{Environment}/{AppVersion}";
    build.shippedBundles = m_options.shippedBundles;
    m_built = kiln::content::BuildContent(m_options.assetFolder.empty() ? m_assets : m_options.assetFolder, m_content, build);
    for (const std::string& shipped : m_options.shippedBundles) {
        std::filesystem::create_directories(m_shipped);  // the app folder "{StreamingAssets}/bundles"
        // The copy throws when the build made no such bundle, or when a name is listed twice,
        // since an existing target is not overwritten.
        std::filesystem::copy_file(m_content / shipped, m_shipped / shipped);
    }
    m_server = std::make_unique<httplib::Server>();
    // Called once a response has been written whole (or its connection dropped).
    m_server->set_logger([this](const httplib::Request& req, const httplib::Response&) {
        std::lock_guard lock(m_lock);
        // The request's address is the key the handler stored. No entry means ResetSpans ran while
        // the response was under way, and that response is then not timed.
        const auto open = m_openSpans.find(&req);
        if (open == m_openSpans.end()) return;
        if (open->second < m_spans.size()) {
            m_spans[open->second].end = std::chrono::steady_clock::now();
            m_spans[open->second].ended = true;
        }
        m_openSpans.erase(open);
    });
    Serve();
    // Binding before the thread starts fixes the port, so the URLs are valid once the constructor
    // returns. Handler and logger are already in place by then, so no request can arrive without
    // them.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    while (!m_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ContentFixture::~ContentFixture() {
    {
        std::lock_guard lock(m_lock);
        // Set under the lock so that a handler between testing the flag and going to sleep cannot
        // miss the wake-up. It must come before the join, which waits for the handlers to finish;
        // one held by NeverAnswer would otherwise block it forever.
        m_stopping = true;
    }
    m_wake.notify_all();
    m_server->stop();
    m_thread.join();
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

void ContentFixture::Serve() {
    m_server->Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string prefix = "/" + m_options.environment + "/" + m_options.appVersion + "/";
        Fault fault;
        std::shared_ptr<const std::string> extra;
        {
            std::lock_guard lock(m_lock);
            // The index is taken before the push, so it is the place the new span is about to get.
            // Booking comes ahead of every fault, so refused, stalled and unknown paths are
            // counted too.
            m_openSpans[&req] = m_spans.size();
            m_spans.push_back({req.path, std::chrono::steady_clock::now(), {}, false});
            ++m_counts[req.path];
            // A path outside the prefix gives an empty name.
            const std::string file = req.path.starts_with(prefix) ? req.path.substr(prefix.size()) : std::string();
            m_ranges[file] = req.get_header_value("Range");
            if (auto found = m_faults.find(file); found != m_faults.end()) {
                fault = found->second;
                // Only the stored entry changes; the copy taken just before still cuts this
                // response. The other faults stay until ClearFaults.
                found->second.cut = false;  // a cut happens once
            }
            if (auto found = m_extra.find(file); found != m_extra.end()) extra = found->second;
        }
        // When several faults are set on one file, the order of these tests decides: 404 first,
        // then never, then stall. Corruption, cut and hold can act together on one response.
        if (!req.path.starts_with(prefix) || req.path.find("..") != std::string::npos || fault.notFound) {
            res.status = 404;
            return;
        }
        if (fault.never) {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_stopping; });
            res.status = 503;
            return;
        }
        if (fault.stall) {
            std::unique_lock lock(m_lock);
            m_wake.wait_for(lock, std::chrono::seconds(10), [this] { return m_stopping; });
            res.status = 503;
            return;
        }
        const std::filesystem::path path = m_content / req.path.substr(prefix.size());
        // An extra file needs nothing on disk, and it hides a built file of the same name.
        if (!extra && !std::filesystem::is_regular_file(path)) {
            res.status = 404;
            return;
        }
        std::shared_ptr<const std::string> shared = extra;
        if (!extra || fault.corrupt) {
            std::string bytes = extra ? *extra : ReadFile(path);
            // XOR with a nonzero value always changes the byte, and the length stays the same, so
            // only a check of the content can notice. The change is made in a copy, which leaves
            // the extra file and the disk intact.
            if (fault.corrupt && !bytes.empty()) bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x5A);
            shared = std::make_shared<const std::string>(std::move(bytes));
        }
        // An extra file goes out from its one copy; httplib serves a Range request from the
        // provider too.
        if ((extra && !extra->empty()) || fault.cut || fault.hold || m_options.linkBytesPerSecond > 0) {
            // Offsets count from the start of the file, for Range requests too. Take 100 bytes
            // with a hold at 40 and a cut at 70: the first call sends 40, the call at 40 waits and
            // then sends 30, and the call at 70 drops the connection. A cut past the end is
            // clamped and sends the whole file.
            const size_t cutAt = fault.cut ? std::min(fault.cutAt, shared->size()) : shared->size();
            const bool paced = m_options.linkBytesPerSecond > 0;
            const bool hold = fault.hold;
            const size_t holdAt = hold ? std::min(fault.holdAt, shared->size()) : shared->size();
            res.set_content_provider(shared->size(), "application/octet-stream",
                                     [this, shared, cutAt, paced, hold, holdAt](size_t offset, size_t length, httplib::DataSink& sink) {
                                         if (offset >= cutAt) return false;  // drop the connection
                                         if (hold && offset == holdAt) {
                                             std::unique_lock lock(m_lock);
                                             m_wake.wait_for(lock, std::chrono::seconds(10), [this] { return m_stopping || m_released; });
                                         }
                                         size_t n = std::min(length, cutAt - offset);
                                         // Stops a piece exactly at the hold point; otherwise the
                                         // offset would jump past it and the wait above would
                                         // never happen.
                                         if (offset < holdAt) n = std::min(n, holdAt - offset);
                                         if (paced) {
                                             // Small pieces let simultaneous responses take turns
                                             // on the link instead of one booking it for a whole
                                             // file.
                                             n = std::min<size_t>(n, 64 * 1024);
                                             Pace(n);
                                         }
                                         sink.write(shared->data() + offset, n);
                                         return true;
                                     });
            return;
        }
        res.set_content(*shared, "application/octet-stream");  // Range requests are served from it
    });
}

std::string ContentFixture::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }

std::string ContentFixture::CatalogueUrl() const {
    return BaseUrl() + "/" + m_options.environment + "/" + m_options.appVersion + "/catalog_Pitlune.json";
}

int ContentFixture::RequestCount(const std::string& path) const {
    std::lock_guard lock(m_lock);
    const auto found = m_counts.find(path);
    return found == m_counts.end() ? 0 : found->second;
}

int ContentFixture::TotalRequests() const {
    std::lock_guard lock(m_lock);
    int total = 0;
    for (const auto& [path, count] : m_counts) total += count;
    return total;
}

void ContentFixture::HoldTransfer(const std::string& file, size_t bytes) {
    std::lock_guard lock(m_lock);
    m_faults[file].hold = true;
    m_faults[file].holdAt = bytes;
    // Arms the hold again after an earlier ReleaseHeld. The flag is shared, so a release lets the
    // held transfers of all files go on.
    m_released = false;
}

void ContentFixture::ReleaseHeld() {
    {
        std::lock_guard lock(m_lock);
        m_released = true;
    }
    m_wake.notify_all();
}

void ContentFixture::CorruptBundle(const std::string& file) {
    std::lock_guard lock(m_lock);
    m_faults[file].corrupt = true;
}

void ContentFixture::Answer404(const std::string& file) {
    std::lock_guard lock(m_lock);
    m_faults[file].notFound = true;
}

void ContentFixture::Stall(const std::string& file) {
    std::lock_guard lock(m_lock);
    m_faults[file].stall = true;
}

void ContentFixture::NeverAnswer(const std::string& file) {
    std::lock_guard lock(m_lock);
    m_faults[file].never = true;
}

// With a cut at 1000 of 5000 bytes, the first request gets 1000 and loses its connection; a retry
// from byte 1000 gets the remaining 4000.
void ContentFixture::CutTransfer(const std::string& file, size_t bytes) {
    std::lock_guard lock(m_lock);
    m_faults[file].cut = true;
    m_faults[file].cutAt = bytes;
}

void ContentFixture::ClearFaults() {
    std::lock_guard lock(m_lock);
    // Requests already being answered keep their copy, so this does not free a held or stalled
    // one.
    m_faults.clear();
}

void ContentFixture::AddFile(const std::string& file, std::string bytes) {
    std::lock_guard lock(m_lock);
    m_extra[file] = std::make_shared<const std::string>(std::move(bytes));
}

// Each caller books the next free stretch of the link under the lock and sleeps outside it, so
// others can queue behind. At 1,000,000 bytes per second a 65,536-byte piece costs about 65.5 ms:
// on an idle link the first sender waits about 60.5 ms, and a second arriving at the same moment
// about 126 ms. The rate must not be zero, which the handler checks before calling.
void ContentFixture::Pace(size_t bytes) {
    const auto now = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point until;
    {
        std::lock_guard lock(m_lock);
        // A link idle for a while banks at most a few milliseconds of its rate (so a sender's
        // late wake-ups do not slow the link down, nor does a pause speed it up later).
        const auto start = std::max(m_linkFreeAt, now - std::chrono::milliseconds(5));
        const auto cost = std::chrono::duration<double>(static_cast<double>(bytes) / static_cast<double>(m_options.linkBytesPerSecond));
        m_linkFreeAt = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(cost);
        until = m_linkFreeAt;
    }
    std::this_thread::sleep_until(until);
}

// Measures from the earliest start to the latest end, idle gaps included: responses at 0 to 2 s
// and 5 to 6 s give 6. Unfinished responses are left out.
double ContentFixture::ResponseSpanSeconds(const std::string& suffix) const {
    std::lock_guard lock(m_lock);
    std::optional<std::chrono::steady_clock::time_point> first, last;
    for (const Span& span : m_spans) {
        if (!span.ended || !span.path.ends_with(suffix)) continue;
        if (!first || span.start < *first) first = span.start;
        if (!last || span.end > *last) last = span.end;
    }
    return first ? std::chrono::duration<double>(*last - *first).count() : 0.0;
}

void ContentFixture::ResetSpans() {
    std::lock_guard lock(m_lock);
    m_spans.clear();
    // The open entries hold indices into the cleared list, so they must go with it, or a late
    // response would end a newer request's span.
    m_openSpans.clear();
}

// Takes the file name under the content path, whereas RequestCount takes the full path. A later
// request without the header replaces an earlier range with an empty string.
std::string ContentFixture::LastRange(const std::string& file) const {
    std::lock_guard lock(m_lock);
    const auto found = m_ranges.find(file);
    return found == m_ranges.end() ? std::string() : found->second;
}

}  // namespace pitlune::testing
