/*
 * A validator here answers with an empty string to accept a value and with a message to refuse it,
 * which ends up in the one-line error. The folder check throws instead, since it has to look at
 * the disk. The limit on parallel races and the text that explains it both come from MaxJobs, so
 * they agree.
 */
#include "apps/pitlune-sim/ToolOptions.h"

#include "sim/tools/RaceRunner.h"
#include "sim/tools/Utils.h"

#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace pitlune {

namespace fs = std::filesystem;

CLI::Validator WholeNumberIn(int64_t min, int64_t max, const std::string& meaning) {
    return CLI::Validator(
        [min, max, meaning](std::string& text) -> std::string {
            int64_t value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            // The whole text has to be the number: "2.5" parses as 2 and stops at the point, so
            // the test of the end refuses it.
            if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
                return meaning + ", not " + text;
            }
            return {};
        },
        "INT");
}

CLI::Validator NonNegativeSeconds() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            double value = 0.0;
            // The negated >= also refuses NaN, which fails every comparison; the upper bound keeps
            // out infinity.
            if (!CLI::detail::lexical_cast(text, value) || !(value >= 0.0) || value > 1e9) {
                return "seconds are 0 (the whole race) or more, not " + text;
            }
            return {};
        },
        "SECONDS");
}

int32_t MaxJobs() { return QZSimulation::MetricsTool::RaceRunner::MaxWorkers(); }

CLI::Validator JobCount() {
    return WholeNumberIn(0, MaxJobs(),
                         "races at once are 0 (one per core) to " + std::to_string(MaxJobs()) + " on this machine");
}

CLI::Validator FileNamePart() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (!QZSimulation::MetricsTool::Utils::IsPlainFileNamePart(text)) {
                return "names are a plain file-name part (no /, \\ or .., not empty), not '" + text + "'";
            }
            return {};
        },
        "NAME");
}

void CheckOutputFolder(const std::string& folder) {
    std::error_code error;
    fs::path existing = fs::absolute(folder, error);
    // Climbs to the nearest path that exists. For plain/results, where plain is a file, it stops
    // at plain, which the folder test below refuses. The root is its own parent, so the break ends
    // the climb there.
    while (!existing.empty() && !fs::exists(existing, error)) {
        if (existing == existing.parent_path()) break;
        existing = existing.parent_path();
    }
    if (!fs::is_directory(existing, error)) {
        throw std::runtime_error("Cannot write results under " + folder + ": " + existing.string() + " is not a folder");
    }
    // Making an entry in a folder takes both write and search permission.
    if (access(existing.c_str(), W_OK | X_OK) != 0) {
        throw std::runtime_error("Cannot write results under " + folder + ": " + existing.string() + " is not writable");
    }
}

}  // namespace pitlune
