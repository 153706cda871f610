/*
 * Turns a payload's DeepLinkAction text into a closure and holds it until the game asks for it.
 * TryProcessDeepLinkData reads the payload's values into that closure, and InvokeCachedAction
 * later runs it once through the services. Opening the store or the grand prix ends there, while a
 * triggered offer or a club search also raises an awaiting flag and a loading popup. The matching
 * answer method lowers the flag, closes the popup and shows the result, and it ignores answers
 * that arrive while its flag is down.
 */
#include "features/home/deeplinks/DeepLinkProcessor.h"

#include "base/AsciiCase.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <nlohmann/json.hpp>

namespace pitlune::deeplinks {
namespace {

// Keeps a missing key apart from a key with empty text: the first gives no value, the second gives
// "".
std::optional<std::string> Find(const DeepLinkData& data, const char* key) {
    auto it = data.find(key);
    if (it == data.end()) return std::nullopt;
    return it->second;
}

bool EqualsIgnoringCase(const std::string& a, std::string_view bv) {
    return base::EqualsIgnoreAsciiCase(a, bv);
}

// By member name only: a number names no section.
StoreSection ParseSection(const std::optional<std::string>& text) {
    // Missing or unknown text falls back to None, so a link with a misspelt section still opens
    // the store.
    if (!text) return StoreSection::None;
    // The loop tries the values 0 to count - 1, so it relies on the enumerators being numbered
    // without gaps from 0.
    for (int32_t i = 0; i < UIEnumCount<StoreSection>(); ++i) {
        const auto section = static_cast<StoreSection>(i);
        if (EqualsIgnoringCase(*text, UIEnumName(section))) return section;
    }
    return StoreSection::None;
}

template <typename F, typename... A>
void Call(const F& f, A&&... args) {
    // Calling an empty std::function throws, so this test is what makes a service optional.
    if (f) f(std::forward<A>(args)...);
}

}  // namespace

DeepLinkProcessor::DeepLinkProcessor(DeepLinkServices services) : m_services(std::move(services)) {}

bool DeepLinkProcessor::TryProcessDeepLinkData(const std::string& json) {
    // With exceptions turned off, broken text yields a discarded document instead of throwing, and
    // the next line turns that into false.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    DeepLinkData data;
    // Values that are not strings become their JSON text, so 5 is kept as "5" and true as "true",
    // while null becomes an empty text.
    for (const auto& [key, value] : doc.items())
        data[key] = value.is_string() ? value.get<std::string>() : value.is_null() ? "" : value.dump();
    return TryProcessDeepLinkData(data);
}

bool DeepLinkProcessor::TryProcessDeepLinkData(const DeepLinkData& data) {
    auto key = Find(data, k_deepLinkActionKey);
    if (!key) return false;
    // Dropped only once the payload is known to name an action: a payload without the key leaves
    // an earlier action waiting, while one with an empty or unknown action discards it.
    m_cachedAction = nullptr;
    if (key->empty()) return false;
    static const std::array<const char*, 5> keys{"GotoStore", "ShowOfferAction", "ShowGrandPrix", "TriggerOffer", "ShowClubAction"};
    // The action name must match exactly, case included, unlike the section names. Prepare treats
    // whatever is left after its four tests as ShowClubAction, so a new name needs an entry here
    // and a branch there.
    if (std::find(keys.begin(), keys.end(), *key) == keys.end()) {
        Call(m_services.logError, "Received a Deep Link that had no matching action [" + *key + "]");
        return false;
    }
    Call(m_services.logInfo, "Processing deep link for key " + *key);
    Call(m_services.logDeepLink, data);
    m_cachedAction = Prepare(*key, data);
    if (!m_cachedAction) return false;
    // Sent after the action is stored, so a listener that asks HasCachedAction at once already
    // gets true.
    Call(m_services.routeReceivedDeepLinkAction);
    return true;
}

// Reads what the action needs out of the payload now, since the payload is not kept. The closures
// capture this, so the processor has to stay at the same address while one is cached.
DeepLinkProcessor::Action DeepLinkProcessor::Prepare(const std::string& key, const DeepLinkData& data) {
    if (key == "GotoStore") {
        StoreSection section = ParseSection(Find(data, "StoreSection"));
        return [this, section] { GotoStore(section); };
    }
    if (key == "ShowOfferAction") {
        // Each link starts from no offer: one without "OfferID" shows the offer-ended popup.
        int32_t index = -1;
        if (auto id = Find(data, "OfferID")) {
            auto offers = m_services.currentOfferIds ? m_services.currentOfferIds() : std::vector<std::string>{};
            auto it = std::find(offers.begin(), offers.end(), *id);
            // The store is given a position, not an id: with current offers "a", "b", "c", the id
            // "b" gives 1. An id that is not in the list leaves -1.
            if (it != offers.end()) index = static_cast<int32_t>(it - offers.begin());
        }
        return [this, index] { ShowOffer(index); };
    }
    if (key == "ShowGrandPrix") {
        // The race weekend is asked for when the action runs, not when the link arrives, because
        // it may end in between.
        return [this] {
            if (m_services.hasCurrentRaceWeekend && m_services.hasCurrentRaceWeekend()) Call(m_services.goToGameModeScreen);
            else Call(m_services.showGrandPrixEndedPopup);
        };
    }
    if (key == "TriggerOffer") {
        std::string eventId = Find(data, "OfferEvent").value_or("");
        return [this, eventId] { TriggerOffer(eventId); };
    }
    // ShowClubAction: each link starts from no club.
    base::Guid clubId = base::Guid::Empty;
    if (auto text = Find(data, "ClubID")) {
        // Text that does not parse leaves the id Empty, so the player gets the club-not-found
        // popup when the action runs.
        if (auto parsed = base::Guid::TryParse(*text)) clubId = *parsed;
        else Call(m_services.logError, "Failed to parse club id in deep link: '" + *text + "'");
    }
    return [this, clubId] { FindClub(clubId); };
}

void DeepLinkProcessor::InvokeCachedAction() {
    // The cache is emptied before the call, so the action runs once and may itself lead to a new
    // link being cached without that one being wiped afterwards. A moved-from std::function has an
    // unspecified state, hence the explicit nullptr.
    auto action = std::move(m_cachedAction);
    m_cachedAction = nullptr;
    if (action) action();
}

void DeepLinkProcessor::GotoStore(StoreSection section) {
    StoreScrollMode mode = section == StoreSection::SpecialOffer ? StoreScrollMode::Scroll : StoreScrollMode::JumpToPosition;
    Call(m_services.goToStore, StoreScreenRequest{section, mode, -1});
}

void DeepLinkProcessor::ShowOffer(int32_t offerIndex) {
    if (offerIndex == -1) return Call(m_services.showOfferEndedPopup);
    Call(m_services.goToStore, StoreScreenRequest{StoreSection::SpecialOffer, StoreScrollMode::JumpToPosition, offerIndex});
}

void DeepLinkProcessor::TriggerOffer(const std::string& eventId) {
    Call(m_services.openLoadingPopup);
    // Raised before the request goes out, because an answer delivered inside the call would
    // otherwise be ignored and the loading popup would stay open.
    m_awaitingOffers = true;
    Call(m_services.triggerSystemicOffer, eventId);
}

void DeepLinkProcessor::OnProcessedTriggeredOffers(const std::optional<std::vector<std::string>>& offerIds) {
    if (!m_awaitingOffers) return;
    m_awaitingOffers = false;
    Call(m_services.closeLoadingPopup);
    if (offerIds && m_services.getValidOfferById) {
        // The first id that still resolves to a valid offer wins: if "a" is no longer valid and
        // "b" is, "b" opens. A missing list, an empty one or one with no valid offer ends at the
        // error popup.
        for (const auto& id : *offerIds) {
            if (auto offer = m_services.getValidOfferById(id)) {
                Call(m_services.openNewSpecialOfferPopup, *offer, std::string("Boot:Popup"));
                return;
            }
        }
    }
    Call(m_services.showTriggerOfferErrorPopup);
}

void DeepLinkProcessor::OnTriggerOfferRequestFailed() {
    // Whichever of the answer and the failure comes first lowers the flag, so the player sees one
    // outcome per request.
    if (!m_awaitingOffers) return;
    m_awaitingOffers = false;
    Call(m_services.closeLoadingPopup);
    Call(m_services.showTriggerOfferErrorPopup);
}

void DeepLinkProcessor::FindClub(const base::Guid& clubId) {
    // Empty stands for a missing or unreadable id, so no search is sent for it.
    if (clubId == base::Guid::Empty) return Call(m_services.showClubNotFoundPopup);
    m_awaitingClub = true;
    Call(m_services.openLoadingPopup);
    Call(m_services.searchClubById, clubId);
}

void DeepLinkProcessor::OnClubSearchReceived(size_t clubCount) {
    if (!m_awaitingClub) return;
    m_awaitingClub = false;
    Call(m_services.closeLoadingPopup);
    if (clubCount > 0) Call(m_services.openClubProfile, size_t{0});
}

std::string PercentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
        else out += {'%', hex[c >> 4], hex[c & 15]};
    }
    return out;
}

ClubShareSettings GameClubShareSettings() { return {"links.pitlune.example", "https://www.pitlune.example/game"}; }

std::string GenerateDeepLinkURL(const base::Guid& clubId, const ClubShareSettings& settings) {
    return "https://" + settings.linkDomain + "/iViG?pid=client&af_dp=" + PercentEncode("pitlune://") +
           "&af_web_dp=" + PercentEncode(settings.webPageAddress) +
           "&c=ClubsShare&DeepLinkAction=ShowClubAction&ClubID=" + clubId.ToString('D');
}

ShareSheetCall ShareClub(const base::Guid& clubId, const std::string& clubName, const std::string& shareTextFormat,
                         const ClubShareSettings& settings) {
    std::string message = shareTextFormat;
    const std::string link = GenerateDeepLinkURL(clubId, settings);
    // Replaces the first "{0}" only, and a text without the placeholder is shared as it stands.
    if (auto at = message.find("{0}"); at != std::string::npos) message.replace(at, 3, link);
    return {message, clubName, ""};
}

}  // namespace pitlune::deeplinks
