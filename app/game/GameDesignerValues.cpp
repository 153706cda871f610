// The designers' values of the game object, read from the configuration asset's JSON.

#include "app/game/GameSetup.h"

#include "base/Exceptions.h"
#include "base/JsonReader.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace pitlune {

namespace {

using Json = nlohmann::json;
using Kind = Json::value_t;

// Only words the end of an error message; the kinds without a case here are not ones the readers
// below ask for.
const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::number_integer: return "a whole number";
        case Kind::string: return "a text";
        case Kind::boolean: return "true or false";
        case Kind::object: return "an object";
        default: return "another kind of value";
    }
}

// The member `key` of `object` (the key's full path is `where` + key), or none when absent or
// null; a value of another kind is refused with the key's path.
const Json* Member(const Json& object, const std::string& where, const char* key, Kind kind) {
    // Absent and null are treated alike, so the caller keeps its default. The returned pointer
    // refers into `object` and is valid only as long as that lives unchanged.
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    // The parser stores 5 as unsigned and -5 as signed, so comparing the type directly would
    // refuse plain positive numbers. is_number_integer takes both, and still refuses 5.0.
    const bool matches = kind == Kind::number_integer ? it->is_number_integer() : it->type() == kind;
    if (!matches) {
        throw base::FormatException("The game configuration's \"" + where + key + "\" should be " + KindName(kind) + ".");
    }
    return &*it;
}

// Leaves `out` untouched when the key is absent or null, so whatever the caller put there acts as
// the default. The readers below follow the same rule.
void ReadText(const Json& object, const std::string& where, const char* key, std::string& out) {
    if (auto* v = Member(object, where, key, Kind::string)) out = v->get<std::string>();
}

void ReadText(const Json& object, const std::string& where, const char* key, LocalisedString& out) {
    if (auto* v = Member(object, where, key, Kind::string)) out = LocalisedString(v->get<std::string>());
}

void ReadFlag(const Json& object, const std::string& where, const char* key, bool& out) {
    if (auto* v = Member(object, where, key, Kind::boolean)) out = v->get<bool>();
}

// Starts from the default settings, overwrites what the JSON gives and then refuses unknown names.
// `where` is the path up to and including the last dot, used only in error messages.
UIPopupSettings ReadPopup(const Json& popup, const std::string& where) {
    UIPopupSettings settings;
    ReadText(popup, where, "title", settings.Title);
    ReadText(popup, where, "content", settings.Content);
    ReadFlag(popup, where, "showCloseButton", settings.ShowCloseButton);
    ReadFlag(popup, where, "backButtonBehavesAsNo", settings.DoesBackButtonBehaveAsNo);
    ReadFlag(popup, where, "showYesButton", settings.ShowYesButton);
    ReadFlag(popup, where, "yesButtonCloses", settings.DoesYesButtonClose);
    ReadText(popup, where, "yesButtonText", settings.YesButtonText);
    ReadFlag(popup, where, "showNoButton", settings.ShowNoButton);
    ReadFlag(popup, where, "noButtonCloses", settings.DoesNoButtonClose);
    ReadText(popup, where, "noButtonText", settings.NoButtonText);
    // Must list the same names as the reads above: a setting read there but left out here would be
    // refused whenever a configuration uses it.
    static const char* const known[] = {"title", "content", "showCloseButton", "backButtonBehavesAsNo",
                                        "showYesButton", "yesButtonCloses", "yesButtonText",
                                        "showNoButton", "noButtonCloses", "noButtonText"};
    for (auto it = popup.begin(); it != popup.end(); ++it) {
        bool found = false;
        for (const char* name : known) found = found || it.key() == name;
        // A misspelt key fails loudly instead of silently leaving a default: "titel" in the popup
        // offlinePopup is reported as "popups.offlinePopup.titel".
        if (!found) throw base::FormatException("The game configuration's \"" + where + it.key() + "\" is not a popup setting.");
    }
    return settings;
}

using PopupMember = UIPopupSettings GamePopupSettings::*;
// Makes the JSON key and the member from one word: offlinePopup becomes the pair "offlinePopup"
// and m_offlinePopup. Renaming a member therefore also renames the key that configurations must
// use.
#define PITLUNE_POPUP(name) {#name, &GamePopupSettings::m_##name}
// Pairs each accepted key under "popups" with the member it fills. A popup that is missing from
// this table is refused when read, even if the settings record has a member for it. Names must be
// unique, as the search keeps the last match.
const std::pair<const char*, PopupMember> k_popups[] = {
    PITLUNE_POPUP(offlinePopup), PITLUNE_POPUP(gatewayTimeoutPopup), PITLUNE_POPUP(maxAttemptsPopup),
    PITLUNE_POPUP(regionSunsetWarningPopup), PITLUNE_POPUP(unsupportedInRegionPopup), PITLUNE_POPUP(assetHashRebootPopup),
    PITLUNE_POPUP(serverErrorPopup), PITLUNE_POPUP(serverErrorBootPopup), PITLUNE_POPUP(serverDownPopup),
    PITLUNE_POPUP(upgradeRequiredPopup), PITLUNE_POPUP(matchmakingFailedPopup), PITLUNE_POPUP(matchDisconnectionPopup),
    PITLUNE_POPUP(userBannedPopup), PITLUNE_POPUP(lowMemoryPopup), PITLUNE_POPUP(offerExpiredPopup),
    PITLUNE_POPUP(offerPurchaseErrorPopup), PITLUNE_POPUP(purchasingUnavailablePopup), PITLUNE_POPUP(raceWeekendNoEntry),
    PITLUNE_POPUP(deeplinkGPEnded), PITLUNE_POPUP(deeplinkOfferEnded), PITLUNE_POPUP(clubNotFoundPopup),
    PITLUNE_POPUP(confirmPurchasePopup), PITLUNE_POPUP(triggerOfferErrorPopup), PITLUNE_POPUP(multiDeviceSessionErrorPopup),
    PITLUNE_POPUP(crateSlotsFullPopup), PITLUNE_POPUP(deviceStorageFullPopup), PITLUNE_POPUP(clubInviteSentSuccessPopup),
    PITLUNE_POPUP(clubGenericInviteFailPopup), PITLUNE_POPUP(clubJoinRequestSuccessPopup),
    PITLUNE_POPUP(clubJoinRequestFailedPopup), PITLUNE_POPUP(clubJoinFailClubIsFullPopup),
    PITLUNE_POPUP(clubJoinFailNoLongerExistsPopup), PITLUNE_POPUP(clubDivisionNotMetPopup),
    PITLUNE_POPUP(clubInsufficientRightsPopup), PITLUNE_POPUP(clubRequesterAlreadyJoinedClubPopup),
    PITLUNE_POPUP(clubYouAreAlreadyInAnotherClubPopup), PITLUNE_POPUP(clubMessageNoLongerExistsPopup),
    PITLUNE_POPUP(clubMessageAlreadyExistsPopup), PITLUNE_POPUP(clubResponseSentPopup),
    PITLUNE_POPUP(clubGenericRequestErrorPopup), PITLUNE_POPUP(clubAlreadySentJoinRequestPopup),
    PITLUNE_POPUP(clubNotEligibleToJoinPopup), PITLUNE_POPUP(clubMemberAlreadyKickedPopup),
    PITLUNE_POPUP(clubMessagesNotAllowedPopup), PITLUNE_POPUP(clubJoinFailInviteOnlyPopup),
    PITLUNE_POPUP(clubInviteFailClubFullPopup), PITLUNE_POPUP(clubInviteFailCandidateNotEligiblePopup),
    PITLUNE_POPUP(clubJoinRequestClosedClubPopup), PITLUNE_POPUP(clubGenericClubFullErrorPopup),
    PITLUNE_POPUP(raceWeekendFinishedPopup), PITLUNE_POPUP(webStoreLinkingInProgressPopup),
    PITLUNE_POPUP(webStoreLinkingSuccessPopup), PITLUNE_POPUP(webStoreLinkingFailedPopup),
    PITLUNE_POPUP(webStoreClaimingFailed_ContactCS), PITLUNE_POPUP(webStoreClaimingFailed_Retry),
};
#undef PITLUNE_POPUP

// Like the popup macro, but the link members carry no prefix, so key and member name are
// identical.
#define PITLUNE_LINK(name) {#name, &GameLinks::name}
const std::pair<const char*, std::string GameLinks::*> k_links[] = {
    PITLUNE_LINK(termsOfServiceURL), PITLUNE_LINK(privacyPolicyURL), PITLUNE_LINK(creditsAndLegalURL),
    PITLUNE_LINK(forumsURL), PITLUNE_LINK(instagramURL), PITLUNE_LINK(youTubeURL), PITLUNE_LINK(twitterURL),
    PITLUNE_LINK(facebookURL), PITLUNE_LINK(discordURL), PITLUNE_LINK(communityTrelloBoardURL),
    PITLUNE_LINK(dataDeletionFormURL),
};
#undef PITLUNE_LINK

}  // namespace

// Builds the values from their defaults and overwrites only what the JSON gives. The first bad
// value throws, so no half-read result reaches the caller. Unknown keys at the top level are
// passed over, while unknown popups, popup settings and links are refused.
GameDesignerValues GameDesignerValues::FromJson(std::string_view json) {
    // The last argument turns parser exceptions off: broken text comes back as a discarded value,
    // and the check below reports it as the same FormatException as a root that is not an object.
    const Json root = Json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        throw base::FormatException("The game configuration is not a JSON object.");
    }
    const std::string top;
    GameDesignerValues values;
    if (auto* v = Member(root, top, "crateDropRatesCacheCapacity", Kind::number_integer)) {
        values.crateDropRatesCacheCapacity = v->get<int32_t>();
    }
    if (auto* v = Member(root, top, "remoteConfigType", Kind::number_integer)) {
        values.remoteConfigType = static_cast<RemoteConfigType>(v->get<int32_t>());
    }
    if (auto* v = Member(root, top, "targetFrameRate", Kind::number_integer)) {
        const int32_t rate = v->get<int32_t>();
        // Checked as a number before the cast, so 3 is taken and 4 or -1 is refused. The message
        // spells out the range, so it has to change along with the last enumerator.
        if (rate < 0 || rate > static_cast<int32_t>(TargetFrameRate::ALotFramesPerSecond)) {
            throw base::FormatException("The game configuration's \"targetFrameRate\" should be 0 to 3.");
        }
        values.targetFrameRate = static_cast<TargetFrameRate>(rate);
    }
    ReadText(root, top, "mainSceneName", values.mainSceneName);
    ReadText(root, top, "uiRootName", values.uiRootName);
    ReadText(root, top, "showroomName", values.showroomName);
    ReadText(root, top, "cratesPaletteAddress", values.cratesPaletteAddress);
    ReadText(root, top, "grandPrixPaletteAddress", values.grandPrixPaletteAddress);
    if (auto* environment = Member(root, top, "remoteConfigEnvironment", Kind::object)) {
        // The path prefix is passed by hand and has to match the object being read, or errors
        // would point at the wrong key.
        ReadText(*environment, "remoteConfigEnvironment.", "devEnvironmentId", values.remoteConfigEnvironment.m_devEnvironmentId);
        ReadText(*environment, "remoteConfigEnvironment.", "prodEnvironmentId", values.remoteConfigEnvironment.m_prodEnvironmentId);
    }
    if (auto* webStore = Member(root, top, "productionWebStoreSettings", Kind::object)) {
        // By the settings record's own member names, as the remote configuration names them.
        try {
            // The reader is handed text, so this part of the tree is written out as JSON again and
            // parsed a second time.
            base::ReadJsonInto(values.productionWebStoreSettings, webStore->dump(), "productionWebStoreSettings");
        } catch (const base::FormatException& e) {
            // Rethrown with the key's name in front, so the reader's own message can be traced to
            // the game configuration.
            throw base::FormatException(std::string("The game configuration's \"productionWebStoreSettings\" could not be read: ") +
                                        e.what());
        }
    }
    if (auto* popup = Member(root, top, "offlinePopup", Kind::object)) {
        values.offlinePopup = ReadPopup(*popup, "offlinePopup.");
        // Kept in two places: as the separate optional value and as the entry in the popup table.
        // Reading "popups" afterwards may replace the second but never the first, so the order of
        // these blocks decides which wins.
        values.popupSettings.m_offlinePopup = *values.offlinePopup;
    }
    if (auto* popups = Member(root, top, "popups", Kind::object)) {
        for (auto it = popups->begin(); it != popups->end(); ++it) {
            const std::string where = "popups." + it.key();
            PopupMember member = nullptr;
            for (const auto& [name, pointer] : k_popups) {
                // Runs through the whole table without stopping early, which is harmless as the
                // names are distinct; no match leaves the pointer null.
                if (it.key() == name) member = pointer;
            }
            if (member == nullptr) throw base::FormatException("The game configuration's \"" + where + "\" is not a known popup.");
            // This loop does not go through Member, so null is refused here: "serverDownPopup":
            // null is an error, whereas a null link or top-level key keeps its default.
            if (!it->is_object()) throw base::FormatException("The game configuration's \"" + where + "\" should be an object.");
            // Replaces the whole popup and does not merge. If the top-level offlinePopup gives a
            // title and popups.offlinePopup only a content, the entry in the table ends with the
            // default title.
            values.popupSettings.*member = ReadPopup(*it, where + ".");
        }
    }
    if (auto* links = Member(root, top, "links", Kind::object)) {
        for (auto it = links->begin(); it != links->end(); ++it) {
            std::string GameLinks::*member = nullptr;
            for (const auto& [name, pointer] : k_links) {
                if (it.key() == name) member = pointer;
            }
            // Checked before the value is looked at, so an unknown link is refused even when it is
            // null.
            if (member == nullptr) throw base::FormatException("The game configuration's \"links." + it.key() + "\" is not a known link.");
            // Looks the key up again through Member to get its kind check and the path in the
            // error; a known link that is null keeps its default.
            ReadText(*links, "links.", it.key().c_str(), values.links.*member);
        }
    }
    return values;
}

}  // namespace pitlune
