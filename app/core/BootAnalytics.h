#pragma once
// The start-up milestones of the content run: each writes its context text to the log under
// the section "BootAnalytics" and sends a "Boot." event through the sender the analytics layer
// installs (none: the event is only logged).

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace pitlune {

struct AnalyticsEvent {
    std::string name;
    nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
};

class BootAnalytics {
public:
    using Sender = std::function<void(const AnalyticsEvent&)>;
    static void SetSender(Sender sender);

    static void AddressablesInitialised();
    static void AssetSizeRequested(const std::string& context, const std::string& assetName, bool requestSuccess,
                                   bool downloadRequired, int64_t downloadSizeBytes);
    static void AssetLoaded(const std::string& context, const std::string& assetName, const std::string& downloadStatus,
                            int64_t downloadSizeBytes);
    static void AssetDownloaded(const std::string& context, const std::string& assetAddress,
                                const std::string& downloadStatus, int64_t downloadSizeBytes);
    static void InsufficientSpaceForRequiredDownload(const std::string& context, uint64_t availableBytes,
                                                     uint64_t requiredBytes);

private:
    static void Send(const std::string& context, AnalyticsEvent event);
};

}  // namespace pitlune
