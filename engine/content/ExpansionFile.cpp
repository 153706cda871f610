/*
 * Fetches one large file over HTTP and picks up where an earlier attempt stopped. The main thread
 * drives the state through Step, while each transfer has a writer whose own thread puts the bytes
 * into the part file. StartTransfer hands that writer to the transport as the body sink, and the
 * two threads share only its mutex-guarded state. Step lets go of the ended exchange first, then
 * waits for the writer to finish, and Conclude settles whether the file is done, resumed at once,
 * left paused, retried later or failed. A new transfer starts only after the last writer has
 * finished, because both use the same part file.
 */
#include "engine/content/ExpansionFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace kiln::content {

namespace {

// Appends to the whole name instead of replacing the extension, so "a.bin" gives "a.bin.part". The
// part file stays in the same folder, which lets a plain rename finish the download.
std::filesystem::path PartOf(const std::filesystem::path& file) {
    std::filesystem::path part = file;
    part += ".part";
    return part;
}

// A part file that is missing or cannot be read counts as nothing fetched, so the download then
// begins at byte 0.
uint64_t SizeOrZero(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// write may take fewer bytes than asked or be interrupted by a signal, so the loop goes on from
// what was taken. On false, errno still holds the reason for the caller's message.
bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// The body sink of one transfer. The receiving thread only appends the bytes to a buffer; the
// writer's own thread takes them from there into the part file (appended to what an earlier
// transfer left for a partial reply, from the start for a whole one). When the transfer has
// ended whole, the part file is flushed and renamed to the file's name on the same thread.
class ExpansionFile::PartWriter final : public pitlune::platform::HttpBodySink {
public:
    // onDisk is the length the next transfer resumes from, so it has to describe the part file as
    // this writer left it.
    struct Outcome {
        uint64_t onDisk = 0;
        bool complete = false;
        std::string error;  // the writer's own reason (the disk), empty otherwise
    };

    PartWriter(std::filesystem::path part, std::filesystem::path file, uint64_t resumedFrom, uint64_t expected)
        : m_part(std::move(part)), m_file(std::move(file)), m_resumedFrom(resumedFrom), m_expected(expected) {
        // Started in the constructor's body, when every member Run reads has been initialised.
        m_thread = std::thread([this] { Run(); });
    }
    ~PartWriter() override {
        Abandon();
        m_thread.join();  // what arrived is written first (bounded file work)
    }

    // The status must be known before body bytes are taken from the buffer, since Run drops bytes
    // that come with anything but 200 or 206.
    void OnReplyStart(long status) override {
        std::lock_guard lock(m_lock);
        m_status = status;
    }
    void OnBody(std::string_view bytes) override {
        {
            std::lock_guard lock(m_lock);
            // Never a wait on the receiving thread, which may be the main one: a disk that
            // falls this far behind cuts the transfer, and the next one resumes from the file.
            if (m_writeFailed || m_incoming.size() + bytes.size() > kBufferBytes) {
                if (!m_writeFailed) m_error = "the disk fell behind the download";
                // Carries the writer thread's disk error, or the fell-behind text, out to the
                // transport. m_error stays set, so Run can report it as the outcome's reason.
                throw std::runtime_error(m_error);
            }
            m_incoming.append(bytes);
            m_peak = std::max(m_peak, m_incoming.size());
        }
        m_wake.notify_one();
    }
    void OnEnd(int curlCode, long status) override {
        {
            std::lock_guard lock(m_lock);
            m_ended = true;
            // A reply can end without a transport error and still be a 404 or 416, so both codes
            // are needed before the part file may be renamed.
            m_endedWhole = curlCode == 0 && (status == 200 || status == 206);
        }
        m_wake.notify_one();
    }
    // Main thread: the transfer was cancelled; what arrived is kept.
    void Abandon() {
        {
            std::lock_guard lock(m_lock);
            m_abandoned = true;
        }
        m_wake.notify_one();
    }
    // True only after the outcome has been stored under the same lock. TakeOutcome called earlier
    // would return an empty outcome.
    bool Finished() const {
        std::lock_guard lock(m_lock);
        return m_finished;
    }
    Outcome TakeOutcome() {
        std::lock_guard lock(m_lock);
        return m_outcome;
    }
    std::size_t PeakBuffered() const {
        std::lock_guard lock(m_lock);
        return m_peak;
    }

private:
    void Run() {
        int fd = -1;
        bool append = true;
        uint64_t written = 0;
        std::string bytes;
        bool endedWhole = false;
        std::string error;
        while (true) {
            bytes.clear();
            bool last = false;
            long status = 0;
            {
                std::unique_lock lock(m_lock);
                m_wake.wait(lock, [&] { return m_ended || m_abandoned || !m_incoming.empty(); });
                bytes.swap(m_incoming);  // the two buffers take turns, so neither grows again
                // Taken after the swap, so the final bytes are in hand and get written below
                // before the loop ends.
                last = (m_ended || m_abandoned) && m_incoming.empty();
                endedWhole = m_ended && m_endedWhole;
                status = m_status;
            }
            // Only a partial or whole reply is file content; an error's body is dropped.
            if (!bytes.empty() && (status == 200 || status == 206) && error.empty()) {
                if (fd < 0) {
                    // A 200 reply to a Range request means the server sent the file from byte 0.
                    // Appending it would duplicate the start, so the old part is truncated
                    // instead.
                    append = status == 206 && m_resumedFrom > 0;
                    std::error_code made;
                    std::filesystem::create_directories(m_part.parent_path(), made);
                    fd = ::open(m_part.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644);
                    if (fd < 0) error = std::string("cannot open the part file: ") + std::strerror(errno);
                }
                if (fd >= 0 && !WriteAll(fd, bytes)) {
                    error = std::string("cannot write the part file: ") + std::strerror(errno);
                }
                if (error.empty()) written += bytes.size();
            }
            if (!error.empty()) {
                // Makes the next OnBody throw. The loop keeps running until the transfer ends or
                // is abandoned, dropping whatever is still buffered.
                std::lock_guard lock(m_lock);
                m_writeFailed = true;
                m_error = error;
            }
            if (last) break;
        }
        Outcome outcome;
        // With 30 MB kept, a 206 that brings 10 MB gives 40, and a 200 that brings 12 MB gives 12.
        // A 503 never opens the file, so the 30 MB still stand.
        outcome.onDisk = (fd < 0 || append ? m_resumedFrom : 0) + written;
        const bool whole = endedWhole && error.empty() && outcome.onDisk == m_expected;
        if (fd >= 0) {
            // Flushed before the rename, because the constructor takes a file under the final name
            // as complete without looking at its size.
            if (whole && ::fsync(fd) != 0) error = std::string("cannot flush the part file: ") + std::strerror(errno);
            ::close(fd);
        }
        if (whole && error.empty()) {
            std::error_code renamed;
            std::filesystem::rename(m_part, m_file, renamed);
            if (renamed) {
                error = renamed.message();
            } else {
                outcome.complete = true;
            }
        } else if (outcome.onDisk > m_expected) {
            std::error_code ignored;
            std::filesystem::remove(m_part, ignored);  // not the file we expect: start over
            outcome.onDisk = 0;
            error = "expansion file larger than expected";
        }
        // The outcome and m_finished change under one lock, as the last thing the thread does, so
        // a reader that sees Finished gets the full result.
        std::lock_guard lock(m_lock);
        outcome.error = error.empty() ? m_error : error;
        m_outcome = std::move(outcome);
        m_finished = true;
    }

    const std::filesystem::path m_part;
    const std::filesystem::path m_file;
    const uint64_t m_resumedFrom;
    const uint64_t m_expected;

    mutable std::mutex m_lock;  // guards what follows
    std::condition_variable m_wake;
    std::string m_incoming;
    std::size_t m_peak = 0;
    long m_status = 0;
    bool m_ended = false;
    bool m_endedWhole = false;
    bool m_abandoned = false;
    bool m_writeFailed = false;
    std::string m_error;
    bool m_finished = false;
    Outcome m_outcome;
    std::thread m_thread;
};

ExpansionFile::ExpansionFile(std::string url, std::filesystem::path file, uint64_t expectedSize,
                             std::shared_ptr<pitlune::platform::HttpTransport> transport)
    : m_url(std::move(url)), m_file(std::move(file)), m_expected(expectedSize), m_transport(std::move(transport)) {
    std::error_code error;
    m_complete = std::filesystem::is_regular_file(m_file, error);
    // The part file's length is the only record of earlier progress, which is how a download
    // carries on after the app restarts.
    m_onDisk = m_complete ? m_expected : SizeOrZero(PartOf(m_file));
}

ExpansionFile::~ExpansionFile() { Pause(); }

std::optional<std::filesystem::path> ExpansionFile::MainPath() const {
    if (m_complete) return m_file;
    return std::nullopt;
}

std::size_t ExpansionFile::PeakBufferedBytes() const {
    return std::max(m_peakBuffered, m_writer ? m_writer->PeakBuffered() : std::size_t{0});
}

uint64_t ExpansionFile::Received() const {
    if (m_complete) return m_expected;
    if (m_exchange) return m_resumedFrom + m_exchange->BytesReceived();
    return m_onDisk;
}

// Called during a back-off, it drops the wait and starts at once with a fresh count of failures.
void ExpansionFile::StartOrResume(double now) {
    if (m_complete || m_exchange) return;
    m_paused = false;
    m_failed = false;
    m_failures = 0;
    m_retryAt = -1.0;
    if (m_writer) {
        // The length on disk is not known until the writer finishes, so the Range offset cannot be
        // chosen yet. Conclude starts the transfer then.
        m_resumeWanted = true;  // the last transfer's bytes are still being written
        return;
    }
    StartTransfer(now);
}

void ExpansionFile::StartTransfer(double now) {
    m_resumedFrom = m_onDisk;
    if (m_expected > 0 && m_resumedFrom == m_expected) {
        // Whole already (a crash before the rename): nothing left to ask for.
        std::error_code error;
        std::filesystem::rename(PartOf(m_file), m_file, error);
        if (!error) {
            m_complete = true;
            return;
        }
        // The rename failed, so the whole file is asked for again without a Range header, and the
        // writer truncates the part.
        m_resumedFrom = 0;
    }
    pitlune::platform::HttpRequestSpec spec;
    spec.url = m_url;
    // Range offsets and the expected size count the file's own bytes, which a compressed body
    // would not match.
    spec.acceptGzip = false;
    // Byte positions start at 0, so with 1000 bytes on disk "bytes=1000-" asks for the first
    // missing byte and all after it.
    if (m_resumedFrom > 0) spec.headers.emplace_back("Range", "bytes=" + std::to_string(m_resumedFrom) + "-");
    m_writer = std::make_shared<PartWriter>(PartOf(m_file), m_file, m_resumedFrom, m_expected);
    spec.bodySink = m_writer;
    m_exchangeError.clear();
    m_exchange = m_transport->Start(spec);
    m_startedAt = now;
    m_now = now;
}

void ExpansionFile::Pause() {
    m_paused = true;
    m_resumeWanted = false;
    m_retryAt = -1.0;
    // With no exchange, a writer may still be finishing the last bytes. It is left to do so, and a
    // whole file still becomes complete.
    if (!m_exchange) return;
    if (!m_exchange->IsDone()) {
        // Cancelled before the writer is told, since the writer leaves its loop on Abandon and
        // would not write bytes that came later.
        m_transport->Cancel(m_exchange);
        if (m_writer) m_writer->Abandon();
        m_exchangeError = "paused";
    }
    m_exchange.reset();
}

void ExpansionFile::Step(double now) {
    m_now = now;
    if (m_exchange) {
        m_transport->Step();
        if (m_exchange->IsDone()) {
            const long status = m_exchange->CurlStatus();
            // Left empty when the reply itself was fine. Conclude then uses the writer's reason
            // or, failing that, its own text for a transfer that ended short.
            m_exchangeError = m_exchange->Failed()
                                  ? m_exchange->ErrorText()
                                  : (status == 200 || status == 206 ? "" : m_exchange->StatusLine());
            m_exchange.reset();
        }
    }
    if (m_writer && !m_exchange && m_writer->Finished()) Conclude(now);
    if (!m_exchange && !m_writer && m_retryAt >= 0.0 && now >= m_retryAt) {
        m_retryAt = -1.0;
        StartTransfer(now);
    }
}

void ExpansionFile::Conclude(double now) {
    const PartWriter::Outcome outcome = m_writer->TakeOutcome();
    m_peakBuffered = std::max(m_peakBuffered, m_writer->PeakBuffered());
    m_writer.reset();
    // Measured against the resume point: going from 30 MB to 35 is progress, but a restart from
    // byte 0 that reached only 20 is not.
    const bool progressed = outcome.onDisk > m_resumedFrom;
    m_onDisk = outcome.onDisk;
    if (outcome.complete) {
        m_complete = true;
        m_lastError.clear();
        return;
    }
    // The writer's reason comes first, because a disk error is what cuts the exchange and the
    // transport's text would only show the result.
    m_lastError = !outcome.error.empty() ? outcome.error : m_exchangeError;
    if (m_lastError.empty()) m_lastError = "the transfer ended before the whole file arrived";
    // The owner has asked again, so this transfer neither counts as a failure nor waits for a
    // back-off.
    if (m_resumeWanted) {
        m_resumeWanted = false;
        StartTransfer(now);
        return;
    }
    if (m_paused) return;
    // A transfer that made progress but ended short sets the count back to 1, not 0, so the delay
    // below starts again at one second.
    m_failures = progressed ? 1 : m_failures + 1;
    if (m_failures >= kMaxAttempts) {
        m_failed = true;
        return;
    }
    // Failures 1 to 5 wait 1, 2, 4, 8 and 16 seconds; with kMaxAttempts at 6, the sixth has
    // already returned above.
    m_retryAt = now + std::min(16.0, static_cast<double>(1 << (m_failures - 1)));
}

// Integer division rounds down, so 999 of 1000 bytes shows 99. An expected size of 0 gives 0
// instead of dividing by it.
int32_t ExpansionFile::ProgressPercent() const {
    if (m_expected == 0) return 0;
    return static_cast<int32_t>(std::min<uint64_t>(100, Received() * 100 / m_expected));
}

std::string ExpansionFile::ProgressFractionText() const {
    char text[64];
    std::snprintf(text, sizeof text, "%.1fMB / %.1fMB", static_cast<double>(Received()) / 1048576.0,
                  static_cast<double>(m_expected) / 1048576.0);
    return text;
}

// An average over the current transfer, leaving out bytes kept from earlier ones: 5242880 bytes in
// 10 seconds gives "512". Time moves only with Step, so it reads "0" until the first Step after
// the start.
std::string ExpansionFile::SpeedText() const {
    const double seconds = m_now - m_startedAt;
    if (!m_exchange || seconds <= 0.0) return "0";
    return std::to_string(static_cast<int64_t>(static_cast<double>(m_exchange->BytesReceived()) / 1024.0 / seconds));
}

std::string ExpansionFile::TimeRemainingText() const {
    const double seconds = m_now - m_startedAt;
    const double rate = m_exchange && seconds > 0.0 ? static_cast<double>(m_exchange->BytesReceived()) / seconds : 0.0;
    if (rate <= 0.0) return "--:--:--";
    // Received is capped at the expected size, as the unsigned subtraction would otherwise wrap to
    // a huge number. With 65 MB left at 1 MB a second this is 65, shown as "00:01:05".
    const int64_t left = static_cast<int64_t>(static_cast<double>(m_expected - std::min(m_expected, Received())) / rate);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(left / 3600),
                  static_cast<long long>(left / 60 % 60), static_cast<long long>(left % 60));
    return text;
}

}  // namespace kiln::content
