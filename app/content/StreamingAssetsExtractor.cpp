/*
 * Decides whether the packaged files are newer than the local copy and, if so, rebuilds that copy
 * through a staging folder. Run is a coroutine that drives everything: it reads the packaged list
 * through m_source, parses it, lets IsNewer compare it with the list kept in the local copy,
 * copies file by file and ends in SwapIn. Each disk step is handed to the worker with m_results'
 * poster, and Run waits on it through Poll, so the steps follow one another strictly. The list
 * text read at the start is kept to the end, because SwapIn writes that same text into the new
 * folder.
 */
#include "app/content/StreamingAssetsExtractor.h"

#include <fstream>
#include <memory>

#include "app/core/FileOps.h"
#include "app/core/FileWork.h"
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
        // Stepping past the newline also ends the loop: on the last line end is text.size(), so
        // start becomes size + 1. An empty text gives one empty line, which is dropped, and so no
        // list.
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
    // The path is captured by value, since the returned source outlives the argument and runs on
    // the worker.
    return [zip](const std::string& path) -> std::optional<std::string> {
        try {
            return kiln::content::ReadBundleFileEntry(zip, path);
        } catch (const kiln::content::BundleError&) {
            return std::nullopt;
        }
    };
}

bool StreamingAssetsExtractor::IsNewer(const ExtractList& packaged, const std::optional<std::string>& copy) const {
    if (!copy) return true;
    const std::optional<ExtractList> previous = ParseExtractList(*copy);
    if (!previous) return true;  // an unreadable copy forces a full extraction
    m_log("QuarnOBBDownloader: comparing obb extract list date " + packaged.date.ToString() + " vs local file date " +
          previous->date.ToString());
    // Strictly later: equal dates count as up to date, so a changed file list under the same date
    // is not extracted.
    return packaged.date > previous->date;
}

bool StreamingAssetsExtractor::Poll(const kiln::AsyncOperation& work) {
    // Queued results run before the test, so one that has just come back ends the wait in this
    // poll.
    m_results.RunQueued();
    return work.IsDone();
}

namespace {

// The last step, on the worker: the list goes in last, then the new folder replaces the old
// one; on any failure the old copy stays and the new folder goes. True when it all worked.
bool SwapIn(const std::filesystem::path& persistent, const std::string& listText, bool failedSoFar) {
    const std::filesystem::path target = persistent / "StreamingAssets";
    const std::filesystem::path fresh = persistent / "StreamingAssets.new";
    std::error_code error;
    // An earlier failure short-circuits the write, leaving only the removal of the new folder.
    // IsNewer reads this list on the next run, so it must not arrive before the files it stands
    // for.
    bool failed = failedSoFar || !core::WriteAllTextAtomic(fresh / StreamingAssetsExtractor::k_sExtractListFile, listText);
    if (!failed) {
        const std::filesystem::path old = persistent / "StreamingAssets.old";
        std::filesystem::remove_all(old, error);
        const bool hadCopy = std::filesystem::exists(target);
        // The current copy is moved aside first, because a folder cannot be renamed onto one that
        // still has files in it.
        if (hadCopy) std::filesystem::rename(target, old, error);
        if (!error) std::filesystem::rename(fresh, target, error);
        failed = static_cast<bool>(error);
        // If the new folder could not take the freed name, the previous copy is moved back.
        if (failed && hadCopy && !std::filesystem::exists(target)) std::filesystem::rename(old, target, error);
        std::filesystem::remove_all(old, error);
    }
    if (failed) std::filesystem::remove_all(fresh, error);
    return !failed;
}

}  // namespace

// Every read and write runs on the platform core's file worker; the task goes on once its
// result is back, so one file is copied a frame at most and the frame never waits on the disk.
kiln::Task StreamingAssetsExtractor::Run(std::function<void(Outcome)> done) {
    using Text = std::optional<std::string>;
    m_log(std::string("QuarnOBBDownloader: Looking for extract list file ") + k_sExtractListFile);
    const auto listRead = core::RunFileWork<Text>(m_results.GetPoster(), [source = m_source] { return source(k_sExtractListFile); });
    kiln::WaitUntil listArrived([this, listRead] { return Poll(*listRead); });
    co_await listArrived;
    const Text text = listRead->Result();
    const std::optional<ExtractList> list = text ? ParseExtractList(*text) : std::nullopt;
    if (!list) {
        m_log("QuarnOBBDownloader: no extract list file found.");
        done(Outcome::NoList);
        co_return;
    }
    const auto copyRead = core::RunFileWork<Text>(m_results.GetPoster(), [path = m_persistent / "StreamingAssets" / k_sExtractListFile] {
        return core::ReadAllText(path);
    });
    kiln::WaitUntil copyArrived([this, copyRead] { return Poll(*copyRead); });
    co_await copyArrived;
    if (!IsNewer(*list, copyRead->Result())) {
        done(Outcome::UpToDate);
        co_return;
    }
    m_extracting = true;
    const std::filesystem::path fresh = m_persistent / "StreamingAssets.new";
    const auto prepare = core::RunFileWork<bool>(m_results.GetPoster(), [fresh] {
        std::error_code error;
        // Clears what an interrupted run left behind, so stale files cannot be swapped in with the
        // new ones.
        std::filesystem::remove_all(fresh, error);
        std::filesystem::create_directories(fresh, error);
        return true;
    });
    kiln::WaitUntil prepared([this, prepare] { return Poll(*prepare); });
    co_await prepared;
    // A single refused path fails the whole extraction: with nine good paths and one refused, no
    // file is copied and the outcome is Failed.
    bool failed = !list->refused.empty();
    for (const std::string& refused : list->refused) m_log("QuarnOBBDownloader: " + refused + " refused: leaves the folder.");
    for (const std::string& file : list->files) {
        if (failed) break;
        if (file == k_sExtractListFile) continue;  // written last, once everything else arrived
        m_log("QuarnOBBDownloader: extracting file " + file + "...");
        const auto copy = core::RunFileWork<bool>(m_results.GetPoster(), [source = m_source, file, path = fresh / file] {
            const std::optional<std::string> bytes = source(file);
            std::error_code error;
            std::filesystem::create_directories(path.parent_path(), error);
            return bytes && core::WriteAllTextAtomic(path, *bytes);
        });
        kiln::WaitUntil copied([this, copy] { return Poll(*copy); });
        co_await copied;
        if (!copy->Result()) {
            m_log("QuarnOBBDownloader: " + file + " extraction failed.");
            failed = true;
            break;
        }
        m_log("QuarnOBBDownloader: " + file + " successfully extracted.");
        co_await kiln::WaitForNextFrame();
    }
    // Runs after a failure too, since SwapIn also removes the unfinished folder. Dereferencing
    // text is valid here because a list was parsed from it.
    const auto swap = core::RunFileWork<bool>(m_results.GetPoster(), [persistent = m_persistent, listText = *text, failed] {
        return SwapIn(persistent, listText, failed);
    });
    kiln::WaitUntil swapped([this, swap] { return Poll(*swap); });
    co_await swapped;
    // Cleared before the callback, so IsExtracting is already false when done runs.
    m_extracting = false;
    done(swap->Result() ? Outcome::Extracted : Outcome::Failed);
}

}  // namespace pitlune
