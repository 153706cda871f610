/*
 * Answers where the main expansion file is and drives its download, which the ExpansionFile member
 * carries out. A fetch request only sets a flag; the next Step acts on it, so nothing starts
 * unless Step is called regularly.
 */
#include "app/content/ExpansionDownloader.h"

namespace pitlune {

// Members initialise in declaration order, so m_url is copied before url is moved into m_file.
HttpExpansionDownloader::HttpExpansionDownloader(std::string url, std::filesystem::path folder, std::string fileName,
                                                 uint64_t expectedSize, std::shared_ptr<platform::HttpTransport> transport)
    : m_url(url), m_folder(folder), m_fileName(fileName), m_file(std::move(url), folder / fileName, expectedSize, std::move(transport)) {}

std::optional<std::string> HttpExpansionDownloader::GetExpansionFilePath() const {
    if (m_folder.empty()) return std::nullopt;
    return m_folder.string();
}

std::optional<std::string> HttpExpansionDownloader::GetMainOBBPath(const std::optional<std::string>& folder) const {
    const std::filesystem::path in = folder && !folder->empty() ? std::filesystem::path(*folder) : m_folder;
    // Paths compare by their elements, not on disk. Another folder gets a plain existence check,
    // and the error_code overload reports trouble as absent instead of throwing.
    if (in != m_folder) {
        std::error_code error;
        const std::filesystem::path file = in / m_fileName;
        return std::filesystem::is_regular_file(file, error) ? std::optional<std::string>(file.string()) : std::nullopt;
    }
    const auto path = m_file.MainPath();
    return path ? std::optional<std::string>(path->string()) : std::nullopt;
}

std::string HttpExpansionDownloader::GetDebugDump() const {
    return "url=" + m_url + " file=" + (m_folder / m_fileName).string() + " onDisk=" + std::to_string(m_file.BytesOnDisk());
}

void HttpExpansionDownloader::Step(double now) {
    // The start waits for Step because it needs the current time; several requests between two
    // steps become one.
    if (m_fetchRequested) {
        m_fetchRequested = false;
        m_file.StartOrResume(now);
    }
    m_file.Step(now);
}

}  // namespace pitlune
