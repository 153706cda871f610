#include "app/content/StreamingAssetsExtractor.h"

#include <fstream>
#include <memory>

#include "app/core/FileOps.h"
#include "engine/content/BundleArchive.h"
#include "engine/content/ContentCatalogue.h"

namespace pitlune {

std::optional<ExtractList> ParseExtractList(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) lines.emplace_back(line);
        start = end + 1;
    }
    if (lines.empty()) return std::nullopt;
    const std::optional<base::DateTime> date = base::DateTime::TryParseIso(lines.front());
    if (!date) return std::nullopt;
    ExtractList list{*date, {}, {}};
    for (size_t i = 1; i < lines.size(); ++i) {
        (kiln::content::IsSafeRelativePath(lines[i]) ? list.files : list.refused).push_back(lines[i]);
    }
    return list;
}

StreamingAssetsExtractor::Source StreamingAssetsExtractor::ZipSource(const std::filesystem::path& zip) {
    auto bytes = std::make_shared<std::optional<std::string>>(core::ReadAllText(zip));
    return [bytes](const std::string& path) -> std::optional<std::string> {
        if (!*bytes) return std::nullopt;
        try {
            return kiln::content::ReadBundleEntry(**bytes, path);
        } catch (const kiln::content::BundleError&) {
            return std::nullopt;
        }
    };
}

bool StreamingAssetsExtractor::IsNewer(const ExtractList& packaged) const {
    const std::optional<std::string> copy = core::ReadAllText(m_persistent / "StreamingAssets" / k_sExtractListFile);
    if (!copy) return true;
    const std::optional<ExtractList> previous = ParseExtractList(*copy);
    if (!previous) return true;  // an unreadable copy forces a full extraction
    m_log("QuarnOBBDownloader: comparing obb extract list date " + packaged.date.ToString() + " vs local file date " +
          previous->date.ToString());
    return packaged.date > previous->date;
}

kiln::Task StreamingAssetsExtractor::Run(std::function<void(Outcome)> done) {
    m_log(std::string("QuarnOBBDownloader: Looking for extract list file ") + k_sExtractListFile);
    const std::optional<std::string> text = m_source(k_sExtractListFile);
    const std::optional<ExtractList> list = text ? ParseExtractList(*text) : std::nullopt;
    if (!list) {
        m_log("QuarnOBBDownloader: no extract list file found.");
        done(Outcome::NoList);
        co_return;
    }
    if (!IsNewer(*list)) {
        done(Outcome::UpToDate);
        co_return;
    }
    m_extracting = true;
    const std::filesystem::path target = m_persistent / "StreamingAssets";
    const std::filesystem::path fresh = m_persistent / "StreamingAssets.new";
    std::error_code error;
    std::filesystem::remove_all(fresh, error);
    std::filesystem::create_directories(fresh, error);
    bool failed = !list->refused.empty();
    for (const std::string& refused : list->refused) m_log("QuarnOBBDownloader: " + refused + " refused: leaves the folder.");
    for (const std::string& file : list->files) {
        if (file == k_sExtractListFile) continue;  // written last, once everything else arrived
        m_log("QuarnOBBDownloader: extracting file " + file + "...");
        const std::optional<std::string> bytes = m_source(file);
        const std::filesystem::path path = fresh / file;
        std::filesystem::create_directories(path.parent_path(), error);
        if (!bytes || !core::WriteAllTextAtomic(path, *bytes)) {
            m_log("QuarnOBBDownloader: " + file + " extraction failed.");
            failed = true;
            break;
        }
        m_log("QuarnOBBDownloader: " + file + " successfully extracted.");
        co_await kiln::WaitForNextFrame();
    }
    if (!failed && core::WriteAllTextAtomic(fresh / k_sExtractListFile, *text)) {
        const std::filesystem::path old = m_persistent / "StreamingAssets.old";
        std::filesystem::remove_all(old, error);
        const bool hadCopy = std::filesystem::exists(target);
        if (hadCopy) std::filesystem::rename(target, old, error);
        if (!error) std::filesystem::rename(fresh, target, error);
        failed = static_cast<bool>(error);
        if (failed && hadCopy && !std::filesystem::exists(target)) std::filesystem::rename(old, target, error);
        std::filesystem::remove_all(old, error);
    } else {
        failed = true;
    }
    if (failed) std::filesystem::remove_all(fresh, error);
    m_extracting = false;
    done(failed ? Outcome::Failed : Outcome::Extracted);
}

}  // namespace pitlune
