#pragma once
// Copies the files an extract list names out of the packaged streaming assets (in a split
// build: from inside the expansion file) into "<persistent>/StreamingAssets", when the packaged
// list is newer than the copy made before. The copy is made in a new folder, one file a frame,
// every read and write on the platform core's file worker;
// the list goes in last, and only when every file arrived is the new folder swapped in. A
// failure keeps the old copy whole, so the next start tries again. Listed paths that would
// leave the folder are refused.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/MainThreadExecutor.h"
#include "base/DateTime.h"
#include "engine/AsyncOperation.h"
#include "engine/Task.h"

namespace pitlune {

struct ExtractList {
    base::DateTime date;
    std::vector<std::string> files;    // in list order
    std::vector<std::string> refused;  // listed paths that leave the folder
};

// Lines split at "\n" (a "\r" before it dropped), empty lines ignored; the first is an ISO date
// and time. None when there is no first line or it is not a date.
std::optional<ExtractList> ParseExtractList(std::string_view text);

class StreamingAssetsExtractor {
public:
    static constexpr const char* k_sExtractListFile = "AndroidExtractList.txt";
    // Reads one packaged streaming-asset file by its relative path; none when it cannot. Called
    // on the worker thread.
    using Source = std::function<std::optional<std::string>(const std::string& path)>;
    using LogLine = std::function<void(const std::string&)>;

    enum class Outcome { NoList, UpToDate, Extracted, Failed };

    StreamingAssetsExtractor(Source source, std::filesystem::path persistentFolder, LogLine log)
        : m_source(std::move(source)), m_persistent(std::move(persistentFolder)), m_log(std::move(log)) {}

    // The extraction task; `done` receives the outcome. The extractor must outlive the task.
    kiln::Task Run(std::function<void(Outcome)> done);
    bool IsExtracting() const { return m_extracting; }

    // A source over the entries of a zip file (the expansion file), read in pieces from the
    // file; none when it cannot be read. Safe to call from any thread.
    static Source ZipSource(const std::filesystem::path& zip);

private:
    bool IsNewer(const ExtractList& packaged, const std::optional<std::string>& copy) const;
    // Runs the results the worker has handed back; true once this piece of work is done.
    bool Poll(const kiln::AsyncOperation& work);

    Source m_source;
    std::filesystem::path m_persistent;
    LogLine m_log;
    bool m_extracting = false;
    MainThreadExecutor m_results;  // the worker's results, run by the task that waits for them
};

}  // namespace pitlune
