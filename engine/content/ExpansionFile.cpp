#include "engine/content/ExpansionFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace kiln::content {

namespace {
std::filesystem::path PartOf(const std::filesystem::path& file) {
    std::filesystem::path part = file;
    part += ".part";
    return part;
}
}  // namespace

ExpansionFile::ExpansionFile(std::string url, std::filesystem::path file, uint64_t expectedSize,
                             std::shared_ptr<pitlune::platform::HttpTransport> transport)
    : m_url(std::move(url)), m_file(std::move(file)), m_expected(expectedSize), m_transport(std::move(transport)) {}

ExpansionFile::~ExpansionFile() { Pause(); }

std::optional<std::filesystem::path> ExpansionFile::MainPath() const {
    std::error_code error;
    if (std::filesystem::is_regular_file(m_file, error)) return m_file;
    return std::nullopt;
}

uint64_t ExpansionFile::BytesOnDisk() const {
    std::error_code error;
    const auto size = std::filesystem::file_size(PartOf(m_file), error);
    return error ? 0 : size;
}

uint64_t ExpansionFile::Received() const {
    if (IsComplete()) return m_expected;
    return m_resumedFrom + (m_exchange ? m_exchange->BytesReceived() : 0);
}

void ExpansionFile::StartOrResume(double now) {
    if (m_exchange || IsComplete()) return;
    std::filesystem::create_directories(m_file.parent_path());
    m_resumedFrom = BytesOnDisk();
    pitlune::platform::HttpRequestSpec spec;
    spec.url = m_url;
    spec.acceptGzip = false;
    if (m_resumedFrom > 0) spec.headers.emplace_back("Range", "bytes=" + std::to_string(m_resumedFrom) + "-");
    m_exchange = m_transport->Start(spec);
    m_startedAt = now;
    m_now = now;
}

// Appends what the current transfer brought to the part file. A reply that ignored the Range
// (a 200 with the whole file) replaces the part file instead.
void ExpansionFile::SavePart() {
    if (!m_exchange) return;
    const bool partial = m_exchange->CurlStatus() == 206;
    const bool whole = m_exchange->CurlStatus() == 200;
    if (!partial && !whole) return;
    const bool append = partial && m_resumedFrom > 0;
    std::ofstream out(PartOf(m_file), std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    out.write(m_exchange->Body().data(), static_cast<std::streamsize>(m_exchange->Body().size()));
    if (!append) m_resumedFrom = 0;
    m_resumedFrom += m_exchange->Body().size();
}

void ExpansionFile::Pause() {
    if (!m_exchange) return;
    if (!m_exchange->IsDone()) m_transport->Cancel(m_exchange);
    SavePart();
    m_exchange.reset();
}

void ExpansionFile::Step(double now) {
    m_now = now;
    if (!m_exchange) return;
    m_transport->Step();
    if (!m_exchange->IsDone()) return;
    const long status = m_exchange->CurlStatus();
    const bool failed = m_exchange->Failed();
    m_lastError = failed ? m_exchange->ErrorText() : (status == 200 || status == 206 ? "" : m_exchange->StatusLine());
    SavePart();
    m_exchange.reset();
    if (!failed && m_lastError.empty() && BytesOnDisk() == m_expected) {
        std::error_code error;
        std::filesystem::rename(PartOf(m_file), m_file, error);
        if (error) m_lastError = error.message();
    } else if (m_lastError.empty() && BytesOnDisk() > m_expected) {
        std::filesystem::remove(PartOf(m_file));  // not the file we expect: start over next time
        m_lastError = "expansion file larger than expected";
    }
}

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

std::string ExpansionFile::SpeedText() const {
    const double seconds = m_now - m_startedAt;
    if (!m_exchange || seconds <= 0.0) return "0";
    return std::to_string(static_cast<int64_t>(static_cast<double>(m_exchange->BytesReceived()) / 1024.0 / seconds));
}

std::string ExpansionFile::TimeRemainingText() const {
    const double seconds = m_now - m_startedAt;
    const double rate = m_exchange && seconds > 0.0 ? static_cast<double>(m_exchange->BytesReceived()) / seconds : 0.0;
    if (rate <= 0.0) return "--:--:--";
    const int64_t left = static_cast<int64_t>(static_cast<double>(m_expected - std::min(m_expected, Received())) / rate);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(left / 3600),
                  static_cast<long long>(left / 60 % 60), static_cast<long long>(left % 60));
    return text;
}

}  // namespace kiln::content
