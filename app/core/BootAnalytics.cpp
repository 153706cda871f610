#include "app/core/BootAnalytics.h"

#include "foundation/logging/QZLogUtil.h"

namespace pitlune {

namespace {
BootAnalytics::Sender& SenderSlot() {
    static BootAnalytics::Sender sender;
    return sender;
}
}  // namespace

void BootAnalytics::SetSender(Sender sender) { SenderSlot() = std::move(sender); }

void BootAnalytics::Send(const std::string& context, AnalyticsEvent event) {
    if (!context.empty()) QZLogUtil::Log("BootAnalytics", context);
    if (SenderSlot()) SenderSlot()(event);
}

void BootAnalytics::AddressablesInitialised() { Send("", {"Boot.Addressables.Initialised"}); }

void BootAnalytics::AssetSizeRequested(const std::string& context, const std::string& assetName, bool requestSuccess,
                                       bool downloadRequired, int64_t downloadSizeBytes) {
    AnalyticsEvent event{"Boot.Addressables.AssetSizeRequested"};
    event.parameters["asset_name"] = assetName;
    event.parameters["request_success"] = requestSuccess;
    event.parameters["download_required"] = downloadRequired;
    event.parameters["download_size"] = downloadSizeBytes / 1024;
    Send(context, std::move(event));
}

void BootAnalytics::AssetLoaded(const std::string& context, const std::string& assetName,
                                const std::string& downloadStatus, int64_t downloadSizeBytes) {
    AnalyticsEvent event{"Boot.Addressables.AssetLoaded"};
    event.parameters["asset_name"] = assetName;
    event.parameters["download_status"] = downloadStatus;
    event.parameters["download_size"] = downloadSizeBytes / 1024;
    Send(context, std::move(event));
}

void BootAnalytics::AssetDownloaded(const std::string& context, const std::string& assetAddress,
                                    const std::string& downloadStatus, int64_t downloadSizeBytes) {
    AnalyticsEvent event{"Boot.Addressables.AssetDownloaded"};
    event.parameters["asset_address"] = assetAddress;
    event.parameters["download_status"] = downloadStatus;
    event.parameters["download_size"] = downloadSizeBytes / 1024;
    Send(context, std::move(event));
}

void BootAnalytics::InsufficientSpaceForRequiredDownload(const std::string& context, uint64_t availableBytes,
                                                         uint64_t requiredBytes) {
    AnalyticsEvent event{"Boot.Addressables.InsufficientDownloadSpace"};
    event.parameters["available_space_bytes"] = availableBytes;
    event.parameters["required_space_bytes"] = requiredBytes;
    Send(context, std::move(event));
}

}  // namespace pitlune
