/*
 * Builds the analytics events of the boot sequence and hands them to a sender and a collector
 * installed from outside. The event methods end in SendAnalyticsEvent, directly or through the
 * local Send helper, which logs the event's context and then calls the sender. The two Track
 * methods go round that path: they log the context and call a function of the collector. Both
 * receivers sit in process-wide slots that start empty, and until one is set its calls do no more
 * than log.
 */
#include "app/core/BootAnalytics.h"

#include "foundation/logging/QZLogUtil.h"

namespace pitlune {

namespace {
// A function-local static is built at first use, so a sender can be installed even while other
// static objects are still being initialised.
BootAnalytics::Sender& SenderSlot() {
    static BootAnalytics::Sender sender;
    return sender;
}
BootAnalytics::Collector& CollectorSlot() {
    static BootAnalytics::Collector collector;
    return collector;
}
// Divides as double to keep the fraction: 1536 bytes give 1.5.
double Kilobytes(int64_t bytes) { return static_cast<double>(bytes) / 1024.0; }
void Send(const std::string& name, const std::string& context) {
    BootAnalytics::SendAnalyticsEvent(AnalyticsEvent::Builder(name).WithEventContext(context).Build());
}
}  // namespace

// Replaces any earlier sender; an empty one turns sending off again.
void BootAnalytics::SetSender(Sender sender) { SenderSlot() = std::move(sender); }
void BootAnalytics::SetCollector(Collector collector) { CollectorSlot() = std::move(collector); }

// An empty context writes no line, so AddressablesInitialised, which passes "", sends its event
// without logging.
void BootAnalytics::Log(const std::string& context) {
    if (!context.empty()) QZLogUtil::Log(k_sSection, context);
}

void BootAnalytics::SendAnalyticsEvent(const AnalyticsEvent* analyticsEvent) {
    if (analyticsEvent == nullptr) {
        QZLogUtil::LogError(k_sSection,
                            "Null analytics event attempting to be sent.  This should never occur and is highly suspicious!");
        return;
    }
    // Logged before the sender is checked, so the context appears even when nobody receives the
    // event.
    Log(analyticsEvent->EventContext());
    if (SenderSlot()) SenderSlot()(*analyticsEvent);
}

void BootAnalytics::LoginStarted(const std::string& context) { Send("Boot.LoginStarted", context); }
void BootAnalytics::AddressablesInitialised() { Send("Boot.Addressables.Initialised", ""); }
void BootAnalytics::SyncRequestStarted(const std::string& context) { Send("Boot.SyncStarted", context); }
void BootAnalytics::SyncManagerReady(const std::string& context) { Send("Boot.SyncManagerReady", context); }

// The size is given in bytes but reported in kilobytes under download_size, as in the two methods
// below.
void BootAnalytics::AssetSizeRequested(const std::string& context, const std::string& assetName, bool requestSuccess,
                                       bool downloadRequired, int64_t downloadSizeBytes) {
    SendAnalyticsEvent(AnalyticsEvent::Builder("Boot.Addressables.AssetSizeRequested")
                           .WithParameter("asset_name", assetName)
                           .WithParameter("request_success", requestSuccess)
                           .WithParameter("download_required", downloadRequired)
                           .WithParameter("download_size", Kilobytes(downloadSizeBytes))
                           .WithEventContext(context)
                           .Build());
}

void BootAnalytics::AssetLoaded(const std::string& context, const std::string& assetName,
                                const std::string& downloadStatus, int64_t downloadSizeBytes) {
    SendAnalyticsEvent(AnalyticsEvent::Builder("Boot.Addressables.AssetLoaded")
                           .WithParameter("asset_name", assetName)
                           .WithParameter("download_status", downloadStatus)
                           .WithParameter("download_size", Kilobytes(downloadSizeBytes))
                           .WithEventContext(context)
                           .Build());
}

// Identifies the asset by asset_address, where the two events above use asset_name.
void BootAnalytics::AssetDownloaded(const std::string& context, const std::string& assetAddress,
                                    const std::string& downloadStatus, int64_t downloadSizeBytes) {
    SendAnalyticsEvent(AnalyticsEvent::Builder("Boot.Addressables.AssetDownloaded")
                           .WithParameter("asset_address", assetAddress)
                           .WithParameter("download_status", downloadStatus)
                           .WithParameter("download_size", Kilobytes(downloadSizeBytes))
                           .WithEventContext(context)
                           .Build());
}

// Both amounts are sent as whole bytes, unlike download_size, so they must be converted before the
// two are compared.
void BootAnalytics::InsufficientSpaceForRequiredDownload(const std::string& context, uint64_t availableBytes,
                                                         uint64_t requiredBytes) {
    SendAnalyticsEvent(AnalyticsEvent::Builder("Boot.Addressables.InsufficientDownloadSpace")
                           .WithParameter("available_space_bytes", availableBytes)
                           .WithParameter("required_space_bytes", requiredBytes)
                           .WithEventContext(context)
                           .Build());
}

// The context goes to the log only. The manager pointer is passed on as given, null included, so
// the collector's function has to cope with that.
void BootAnalytics::TrackBootFinished(const FeatureFlagsManager* featureFlagsManager, const std::string& context) {
    Log(context);
    if (CollectorSlot().finishBootTracking) CollectorSlot().finishBootTracking(featureFlagsManager);
}

void BootAnalytics::TrackPlayerUnresolvedRace(const std::string& context) {
    Log(context);
    // Each collector function is tested on its own, so a collector may supply just one of them.
    if (CollectorSlot().logPlayerUnresolvedRace) CollectorSlot().logPlayerUnresolvedRace();
}

}  // namespace pitlune
