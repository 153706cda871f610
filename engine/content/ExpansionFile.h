#pragma once
// The expansion-file download of a split build: the main expansion file fetched over HTTP on
// the shared transport into "<folder>/<name>.part", renamed to its name when whole. A pause
// (or a cut transfer) keeps the part file; the next Start resumes with a Range request for the
// bytes still missing. Step once a frame; progress, speed and time left are read from it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/http/HttpTransport.h"

namespace kiln::content {

class ExpansionFile {
public:
    ExpansionFile(std::string url, std::filesystem::path file, uint64_t expectedSize,
                  std::shared_ptr<pitlune::platform::HttpTransport> transport);
    ~ExpansionFile();

    // The whole file's path when it is present (none while absent).
    std::optional<std::filesystem::path> MainPath() const;
    // Starts, or resumes after a pause or a failure; nothing while running or complete.
    void StartOrResume(double now);
    // Keeps what arrived and stops the transfer.
    void Pause();
    // Moves the transfer on; `now` in seconds times the speed.
    void Step(double now);

    bool IsDownloading() const { return m_exchange != nullptr; }
    bool IsComplete() const { return MainPath().has_value(); }
    const std::string& LastError() const { return m_lastError; }
    uint64_t BytesOnDisk() const;
    int32_t ProgressPercent() const;
    std::string ProgressFractionText() const;  // "12.3MB / 40.0MB"
    std::string SpeedText() const;             // kilobytes per second, "512"
    std::string TimeRemainingText() const;     // "00:01:05"

private:
    uint64_t Received() const;
    void SavePart();

    std::string m_url;
    std::filesystem::path m_file;
    uint64_t m_expected;
    std::shared_ptr<pitlune::platform::HttpTransport> m_transport;
    std::shared_ptr<pitlune::platform::HttpExchange> m_exchange;
    uint64_t m_resumedFrom = 0;
    double m_startedAt = 0.0;
    double m_now = 0.0;
    std::string m_lastError;
};

}  // namespace kiln::content
