#pragma once
// Deep links: a payload of key-value texts from the attribution service (or the debug panel's
// JSON) names one action (open the store, show an offer, show the grand prix, trigger a
// systemic offer, show a club). The processor prepares it, keeps it until the home screen can
// run it, and runs it once. Each link is read on its own: a link without an offer or club id
// never reuses the previous link's.

#include "base/Guid.h"
#include "features/home/navigation/StoreSection.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::deeplinks {

using DeepLinkData = std::map<std::string, std::string>;

// A link names the store's sections as the store screen numbers them.
using pitlune::StoreScrollMode;
using pitlune::StoreSection;

// What the store screen is opened with (its web-store part is filled by the game root).
struct StoreScreenRequest {
    StoreSection section = StoreSection::None;
    StoreScrollMode scrollMode = StoreScrollMode::JumpToPosition;
    int32_t offerIndex = -1;
    bool operator==(const StoreScreenRequest&) const = default;
};

struct ValidOffer {
    std::string id;
    bool isPlayerCompensation = false;
};

// The game's side of the actions; the composition root fills it (an empty member does nothing).
struct DeepLinkServices {
    std::function<void(const StoreScreenRequest&)> goToStore;
    std::function<std::vector<std::string>()> currentOfferIds;  // filter AllNormal, in order
    std::function<void()> showOfferEndedPopup;
    std::function<bool()> hasCurrentRaceWeekend;
    std::function<void()> goToGameModeScreen;
    std::function<void()> showGrandPrixEndedPopup;
    std::function<void()> openLoadingPopup;
    std::function<void()> closeLoadingPopup;
    std::function<void(const std::string& eventId)> triggerSystemicOffer;
    std::function<std::optional<ValidOffer>(const std::string& offerId)> getValidOfferById;
    std::function<void(const ValidOffer&, const std::string& source)> openNewSpecialOfferPopup;
    std::function<void()> showTriggerOfferErrorPopup;
    std::function<void()> showClubNotFoundPopup;
    std::function<void(const base::Guid& clubId)> searchClubById;
    // The first club model of a search's results (the game wraps it in a user club).
    std::function<void(size_t resultIndex)> openClubProfile;
    std::function<void()> routeReceivedDeepLinkAction;
    std::function<void(const DeepLinkData&)> logDeepLink;
    std::function<void(const std::string&)> logError;
    std::function<void(const std::string&)> logInfo;
};

class DeepLinkProcessor {
public:
    static constexpr const char* k_deepLinkActionKey = "DeepLinkAction";
    explicit DeepLinkProcessor(DeepLinkServices services);

    // The debug panel's JSON: false when the text is not a JSON object.
    bool TryProcessDeepLinkData(const std::string& json);
    bool TryProcessDeepLinkData(const DeepLinkData& data);
    bool HasCachedAction() const { return static_cast<bool>(m_cachedAction); }
    void InvokeCachedAction();

    // Answers of the requests the actions sent (routed events of the game).
    void OnProcessedTriggeredOffers(const std::optional<std::vector<std::string>>& offerIds);
    void OnTriggerOfferRequestFailed();
    void OnClubSearchReceived(size_t clubCount);

    bool AwaitsTriggeredOffers() const { return m_awaitingOffers; }
    bool AwaitsClubSearch() const { return m_awaitingClub; }

private:
    using Action = std::function<void()>;
    Action Prepare(const std::string& key, const DeepLinkData& data);
    void GotoStore(StoreSection section);
    void ShowOffer(int32_t offerIndex);
    void TriggerOffer(const std::string& eventId);
    void FindClub(const base::Guid& clubId);

    DeepLinkServices m_services;
    Action m_cachedAction;
    bool m_awaitingOffers = false;
    bool m_awaitingClub = false;
};

// The club share link's deployment settings.
struct ClubShareSettings {
    std::string linkDomain;     // the attribution service's link domain for the app
    std::string webPageAddress;  // the game's page on the web site (unencoded)
};
// The shipped game's deployment: its link domain and web page.
ClubShareSettings GameClubShareSettings();
std::string PercentEncode(const std::string& text);
std::string GenerateDeepLinkURL(const base::Guid& clubId, const ClubShareSettings& settings);

// The platform share sheet, recorded by tests.
struct ShareSheetCall {
    std::string message, subject, chooserTitle;
    bool operator==(const ShareSheetCall&) const = default;
};
// The share text is the localised CLUBS_SHARE_TEXT formatted with the link ("{0}").
ShareSheetCall ShareClub(const base::Guid& clubId, const std::string& clubName, const std::string& shareTextFormat,
                         const ClubShareSettings& settings);

}  // namespace pitlune::deeplinks
