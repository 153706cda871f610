// Deep-link data from outside into "Deeplink.Interact": any keys and values (split from the
// input at '\n' into key/value lines, '=' between; a line without one is a null value). Never
// a crash; the standard payload's values stand whatever the link holds; every key the
// standard payload lacks is sent, in order.

#include "analytics/GameAnalyticsCollector.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

struct World {
    // Answers to the attribution provider's bit, so it hears "eventsName" too.
    std::shared_ptr<Quarn::Analytics::RecordingAnalyticsProvider> provider = std::make_shared<Quarn::Analytics::RecordingAnalyticsProvider>(
        Quarn::Analytics::ProviderMaskBit(Quarn::Analytics::AnalyticsProviderKind::Appsflyer));
    Quarn::Analytics::QuarnAnalytics front;
    std::unique_ptr<Quarn::Analytics::GameAnalyticsCollector> collector;

    World() {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pitlune-fuzz-deeplink";
        std::filesystem::create_directories(folder);
        front.Init({provider});
        Quarn::Analytics::CollectorSettings settings;
        settings.analytics = [this] { return &front; };
        settings.persistentDataFolder = folder;
        settings.statsSettings = pitlune::PrefsSettings{folder, "fuzz-device"};
        settings.playerFacts = [] {
            Quarn::Analytics::StandardPlayerFacts facts;
            facts.userId = "u-fuzz";
            facts.region = "eu-west";
            return facts;
        };
        collector = std::make_unique<Quarn::Analytics::GameAnalyticsCollector>(settings);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static World world;
    std::vector<std::pair<std::string, std::optional<std::string>>> link;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty() && link.size() < 64) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            link.emplace_back(std::string(line), std::nullopt);
        } else {
            link.emplace_back(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
        }
    }
    world.provider->events.clear();
    world.collector->LogDeepLink(link);
    if (world.provider->events.size() != 2) std::abort();  // the event, then "eventsName"
    const Quarn::Analytics::EventParameters& payload = world.provider->events[0].second;
    if (payload.value("UserId", "") != "u-fuzz" || payload.value("DataCentre", "") != "eu-west") std::abort();
    for (const auto& [key, value] : link) {
        if (!payload.contains(key)) std::abort();
    }
    return 0;
}
