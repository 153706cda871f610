#pragma once
// The expansion-file download of a split build: the main expansion file fetched over HTTP on
// the shared transport into "<folder>/<name>.part", renamed to its name when whole. The body
// is streamed to the part file as it arrives, through a body sink whose own thread writes it
// (the reply is never held whole in memory, and the main thread never writes it); the bytes
// waiting for the disk are bounded, and a transfer whose disk falls behind that bound is cut
// and resumed. A pause (or a cut transfer) keeps the part file; the next attempt resumes with
// a Range request for the bytes still missing. A failed transfer is tried again after a
// back-off (1, 2, 4, 8, 16 s); after kMaxAttempts in a row that brought nothing the download
// counts as failed, until StartOrResume is asked again. Step once a frame; progress, speed and
// time left are read from it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/http/HttpTransport.h"

namespace kiln::content {

class ExpansionFile {
public:
    // Body bytes that may wait for the disk at once (the writer holds one more such piece).
    static constexpr std::size_t kBufferBytes = 4 * 1024 * 1024;
    // Transfers in a row that bring no byte before the download counts as failed.
    static constexpr int kMaxAttempts = 6;

    ExpansionFile(std::string url, std::filesystem::path file, uint64_t expectedSize,
                  std::shared_ptr<pitlune::platform::HttpTransport> transport);
    ~ExpansionFile();
    ExpansionFile(const ExpansionFile&) = delete;
    ExpansionFile& operator=(const ExpansionFile&) = delete;

    // The whole file's path when it is present (none while absent).
    std::optional<std::filesystem::path> MainPath() const;
    // Starts, or resumes after a pause or a failure (a new series of attempts); nothing while
    // running or complete.
    void StartOrResume(double now);
    // Keeps what arrived and stops the transfer; no retry until StartOrResume.
    void Pause();
    // Moves the transfer on, and starts a retry that is due; `now` in seconds.
    void Step(double now);

    // A transfer runs, or its last bytes are still being written.
    bool IsDownloading() const { return m_exchange != nullptr || m_writer != nullptr; }
    bool IsComplete() const { return m_complete; }
    // The attempts ran out; LastError says why.
    bool HasFailed() const { return m_failed; }
    const std::string& LastError() const { return m_lastError; }
    uint64_t BytesOnDisk() const { return m_onDisk; }
    // The most body bytes that waited for the disk at once, over every transfer so far.
    std::size_t PeakBufferedBytes() const;
    int32_t ProgressPercent() const;
    std::string ProgressFractionText() const;  // "12.3MB / 40.0MB"
    std::string SpeedText() const;             // kilobytes per second, "512"
    std::string TimeRemainingText() const;     // "00:01:05"

private:
    class PartWriter;

    uint64_t Received() const;
    void StartTransfer(double now);
    void Conclude(double now);

    std::string m_url;
    std::filesystem::path m_file;
    uint64_t m_expected;
    std::shared_ptr<pitlune::platform::HttpTransport> m_transport;
    std::shared_ptr<pitlune::platform::HttpExchange> m_exchange;
    std::shared_ptr<PartWriter> m_writer;  // the current transfer's, until it has finished writing
    std::string m_exchangeError;           // how the last exchange ended
    uint64_t m_resumedFrom = 0;
    uint64_t m_onDisk = 0;
    bool m_complete = false;
    bool m_failed = false;
    bool m_paused = false;
    bool m_resumeWanted = false;  // asked to resume while the last bytes were being written
    int m_failures = 0;           // transfers in a row that brought nothing
    double m_retryAt = -1.0;      // a retry is due then (none below 0)
    std::size_t m_peakBuffered = 0;
    double m_startedAt = 0.0;
    double m_now = 0.0;
    std::string m_lastError;
};

}  // namespace kiln::content
