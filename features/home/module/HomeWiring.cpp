/*
 * Connects the home feature's widgets and the what's-new popups to the live game. UseHomeWidgets
 * fills static hooks through which widgets and profiles ask for profiles, pit pass, pictures and
 * club state. UseWhatsNewFlows reads the authored flows from a JSON file once and leaves two setup
 * hooks behind; when remote config arrives, these parse it and pass the result to the what's-new
 * manager of the moment. The parsing helpers turn missing or mistyped values into empty ones
 * instead of throwing, and flows that cannot be understood are left out and logged.
 */
#include "features/home/module/HomeWiring.h"

#include "app/game/Game.h"
#include "backend/remote_config/RemoteConfigData.h"
#include "features/home/widgets/PlayerWidgets.h"
#include "features/home/widgets/ProfileWidgets.h"
#include "app/game/ProfilePictureCache.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/rest/QuarnBackend.h"
#include "features/clubs/module/ClubUiRow.h"
#include "features/clubs/IClubServices.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "wire/core/messages/PitPassRecords.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/home/module/HomeRowTypes.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "foundation/logging/QZLogUtil.h"
#include "platform/data/ClientFolders.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

namespace pitlune::client {

// None of these lambdas captures anything: they find the game, save or manager when called. They
// therefore stay valid when a game is replaced, and each has an answer for the time when its
// source is absent.
void UseHomeWidgets() {
    PlayerWidgetProfiles::Hooks().profile = [](PlayerProfileType type) -> std::shared_ptr<PlayerProfile> {
        switch (type) {
            case PlayerProfileType::Player: return Game::PlayerProfile();
            case PlayerProfileType::Rival: return Game::RivalProfile();
            case PlayerProfileType::ScoreEntry: break;  // fed directly by its row
        }
        return nullptr;
    };
    PlayerWidgetProfiles::Hooks().currentPitPassId = []() -> std::string {
        std::shared_ptr<PitPassDTO> pass;
        // The pass and its event can each be missing even when the lookup succeeds, so both are
        // checked before the id is read. An empty string stands for no current pass.
        if (!Game::TryGetCurrentPitPass(pass) || !pass || !pass->pitPassEvent) return {};
        return pass->pitPassEvent->id.ToString();
    };
    PlayerWidgetProfiles::Hooks().ownQuarnId = []() -> base::Guid {
        // HasInstance is asked first, so Current is not called before there is a save manager. No
        // save and an id that does not parse both give the default Guid, so callers cannot tell
        // the two apart.
        const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        return save != nullptr ? base::Guid::TryParse(save->m_quarnId).value_or(base::Guid()) : base::Guid();
    };
    // Whether a profile's activated pit pass is the current one (its premium mark on the
    // standings and the profile widgets).
    PlayerProfile::Hooks().hasCurrentPitPass = [](const std::string& pitPassId) {
        // A dynamic_cast of a null pointer gives null, so one check covers both a missing manager
        // and one of another type.
        const auto* passes = dynamic_cast<const QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        return passes != nullptr && passes->HasCurrentPitPass(pitPassId);
    };
    // The social-network id the backend token links (the player's profile reads it after a
    // login, with each profile the server sends, and once an account is linked).
    PlayerProfile::Hooks().associatedSocialId = []() -> std::optional<std::string> {
        // The backend hook may be empty, and may also return null. Either way the profile gets no
        // linked id.
        const auto& backend = Game::Setup().backend;
        const QuarnBackend* facade = backend ? backend() : nullptr;
        return facade != nullptr ? facade->GetAssociatedSocialID(QuarnSocial::ESocialProvider::k_eFacebook) : std::nullopt;
    };
    // Social-network pictures through the composition root's shared cache: each id is fetched
    // once; the widget's continuation holds the widget weakly.
    PlayerProfile::Hooks().fetchPicture = [](const std::string& socialId, std::function<void(PlayerProfile::Picture)> done) {
        Game* game = Game::Instance();
        ProfilePictureCache* pictures = game != nullptr ? game->ProfilePictures() : nullptr;
        // Without a cache the continuation still runs, at once and with a null picture, so the
        // caller is not left waiting. It may itself be empty, hence the check before the call.
        if (pictures == nullptr) {
            if (done) done(nullptr);
            return;
        }
        pictures->GetFacebookProfilePic(socialId, std::move(done));
    };
    ClubMemberInfoWidget::PlayerIsInClub() = [] {
        const auto* clubs = dynamic_cast<const IClubStateProvider*>(Game::QZClubManager());
        return clubs != nullptr && clubs->IsUserInClub();
    };
    // Badges from the clubs' palette (data/client/club_badge_palette.json, read with the club screens).
    ClubBadgeWidget::Drawing() = [](const QZ::Clubs::QZClubBadge& badge) -> std::optional<ClubBadgeLayers> {
        const clubs_ui::ClubBadgePalette* palette = GameClubBadgePalette();
        // An empty result tells the widget that there are no layers to draw, as when the palette
        // has not been loaded.
        if (palette == nullptr) return std::nullopt;
        const clubs_ui::ClubBadgeWidgetView view = clubs_ui::ClubBadgeWidgetView::Set(*palette, badge);
        // A layer without a tint keeps an empty one instead of being given a default colour, so
        // the two cases stay distinct for the widget.
        const auto layer = [](const clubs_ui::ClubBadgeWidgetView::Layer& drawn) {
            ClubBadgeLayer out{drawn.sprite, std::nullopt};
            if (drawn.tint) out.tint = kiln::Color{drawn.tint->r, drawn.tint->g, drawn.tint->b, drawn.tint->a};
            return out;
        };
        // The layers are passed by position, from the background shadow to the front of the
        // foreground. Swapping two would still compile but put sprites in the wrong layers.
        return ClubBadgeLayers{layer(view.m_backgroundShadow), layer(view.m_backgroundOutlineBorder), layer(view.m_backgroundOutline),
                               layer(view.m_background),       layer(view.m_foregroundBack),          layer(view.m_foregroundFront)};
    };
}

namespace whats_new_wiring {

constexpr const char* kHomeWiringSection = "WhatsNewFlows";

// A missing key and a value that is not a string both give an empty string, so a caller that needs
// the value must test for empty, as ReadWhatsNewFlows does with Id.
std::string TextOf(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The authored word "None" counts as not set. This suits keys and popup names; free text is read
// with TextOf, where "None" stays as written.
std::string KeyOf(const nlohmann::json& object, const char* key) {
    std::string text = TextOf(object, key);
    return text == "None" ? std::string() : text;
}

// Items that are not strings are dropped and the rest close up: ["a", 3, "b"] gives {"a", "b"}, so
// "b" moves from index 2 to index 1.
std::vector<std::string> TextsOf(const nlohmann::json& object, const char* key) {
    std::vector<std::string> texts;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_array()) return texts;
    for (const auto& item : *found) {
        if (item.is_string()) texts.push_back(item.get<std::string>());
    }
    return texts;
}

nlohmann::json ObjectOf(const std::string& text) {
    // The last argument turns exceptions off, so malformed text gives a discarded value, which is
    // not an object. The readers then see an empty object and fall back to their defaults.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    return parsed.is_object() ? parsed : nlohmann::json::object();
}

// The reports a flow's narrator lines may name as their analytics callbacks: the flow's start
// and finish, sent to the collector of the moment. An empty name reports nothing.
using WhatsNewReport = std::function<void(const WhatsNewPopupConfig&)>;

// The result has three states: a report to call, an empty function when no name was given, and no
// value at all for an unknown name. ReadWhatsNewFlows refuses a flow only in the last case.
std::optional<WhatsNewReport> ReportNamed(const std::string& name) {
    if (name.empty()) return WhatsNewReport{};
    if (name == "WhatsNewFlowStartedAnalytic") {
        return WhatsNewReport([](const WhatsNewPopupConfig& config) {
            if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->WhatsNewPopupFlowStarted(config.Id);
        });
    }
    if (name == "WhatsNewFlowFinishedAnalytic") {
        return WhatsNewReport([](const WhatsNewPopupConfig& config) {
            if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->WhatsNewPopupFlowFinished(config.Id);
        });
    }
    return std::nullopt;
}

// The manager is reached through the home feature's own row type, because the interface alone does
// not expose it. The result is null when there is no game row or it is of another type.
WhatsNewPopupManager* LiveManager() {
    auto* row = dynamic_cast<WhatsNewRow*>(Game::WhatsNewPopupManager());
    return row != nullptr ? &row->Get() : nullptr;
}

// The sponsor tasks' flow shows only while a race weekend is scheduled whose event has
// loadout challenges.
WhatsNewPopupDatabase DatabaseOf(const std::vector<WhatsNewPopupConfig>& flows) {
    WhatsNewPopupDatabase database(flows);
    // The manager is looked up whenever a condition is tested, not when the database is built, so
    // the conditions follow the weekend as it changes. Both conditions below hold their own copy
    // of this lambda.
    const auto weekends = [] { return dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager()); };
    std::vector<std::function<bool()>> sponsorTasks;
    sponsorTasks.emplace_back([weekends] {
        const RaceWeekendManager* manager = weekends();
        return manager != nullptr && manager->HasRaceWeekendScheduled();
    });
    sponsorTasks.emplace_back([weekends] {
        const RaceWeekendManager* manager = weekends();
        // CurrentRaceWeekend may be null too, and the condition then fails just as it does without
        // a manager.
        const std::shared_ptr<RaceWeekendData> current = manager != nullptr ? manager->CurrentRaceWeekend() : nullptr;
        return current != nullptr && current->HasAnyLoadoutChallenges;
    });
    database.ExtraConditions.emplace_back("SponsorTasks", std::move(sponsorTasks));
    return database;
}

}  // namespace whats_new_wiring

std::string DefaultWhatsNewFlowsFile() { return clientfolders::InSource("/data/client/whats_new.json"); }

// One bad flow does not spoil the others: good ones are returned in file order and the refused are
// named in the error. When given, error is always written, and is empty on success, so an old
// message does not linger. Without an "m_configs" list the result is empty.
std::vector<WhatsNewPopupConfig> ReadWhatsNewFlows(const std::string& text, std::string* error) {
    using namespace whats_new_wiring;
    std::vector<WhatsNewPopupConfig> flows;
    const nlohmann::json root = ObjectOf(text);
    const auto configs = root.find("m_configs");
    if (configs == root.end() || !configs->is_array()) {
        if (error != nullptr) *error = "no \"m_configs\" list";
        return flows;
    }
    std::string refused;
    for (const auto& item : *configs) {
        // Entries that are not objects are passed over without being named in the error.
        if (!item.is_object()) continue;
        WhatsNewPopupConfig config;
        config.Id = TextOf(item, "Id");
        config.InitialNadiraTextLocKey = KeyOf(item, "InitialNadiraTextLocKey");
        config.FinalNadiraTextLocKey = KeyOf(item, "FinalNadiraTextLocKey");
        const std::string popup = KeyOf(item, "InfoPagesPopup");
        // No popup name, or "None", is a valid choice and becomes PopupNames::None. A name that
        // gives no enum value leaves this empty, and the flow is refused below.
        const std::optional<PopupNames> named = popup.empty() ? std::optional<PopupNames>(PopupNames::None) : UIEnumFromName<PopupNames>(popup);
        const auto type = item.find("AnalyticsType");
        // A missing value or one that is not an integer counts as 0, so 1.5 reads as 0 and the
        // flow is kept. An integer outside 0 to 2, such as 3, gets the flow refused.
        const int analytics = type != item.end() && type->is_number_integer() ? type->get<int>() : 0;
        const std::optional<WhatsNewReport> initialReport = ReportNamed(TextOf(item, "InitialNadiraTextAnalyticsCallback"));
        const std::optional<WhatsNewReport> finalReport = ReportNamed(TextOf(item, "FinalNadiraTextAnalyticsCallback"));
        // The casts and dereferences further down rely on this test: past it, analytics lies in 0
        // to 2 and the three optionals hold values. An optional report holding an empty function
        // passes, since it has a value.
        if (config.Id.empty() || !named || analytics < 0 || analytics > 2 || !initialReport || !finalReport) {
            // The names build up with commas between them; a flow "a" followed by one without an
            // id reads "a, (no id)".
            refused += (refused.empty() ? "" : ", ") + (config.Id.empty() ? std::string("(no id)") : config.Id);
            continue;
        }
        config.InitialNadiraTextAnalyticsCallback = *initialReport;
        config.FinalNadiraTextAnalyticsCallback = *finalReport;
        config.InfoPagesPopup = *named;
        config.AnalyticsType = static_cast<FTUEAnalyticsType>(analytics);
        flows.push_back(std::move(config));
    }
    if (error != nullptr) *error = refused.empty() ? std::string() : "flows left out: " + refused;
    return flows;
}

// Text that is not a JSON object gives settings with an empty ConfigId. ShowInSettingsMenu keeps
// the struct's own default unless the JSON holds a real boolean.
WhatsNewPopupSettingsData ReadWhatsNewSettings(const std::string& json) {
    using namespace whats_new_wiring;
    const nlohmann::json object = ObjectOf(json);
    WhatsNewPopupSettingsData settings;
    settings.ConfigId = TextOf(object, "ConfigId");
    if (const auto shown = object.find("ShowInSettingsMenu"); shown != object.end() && shown->is_boolean()) {
        settings.ShowInSettingsMenu = shown->get<bool>();
    }
    if (const auto omit = object.find("PagesToOmit"); omit != object.end() && omit->is_array()) {
        for (const auto& page : *omit) {
            // Pages that are not integers are skipped, so [1, "2", 3] omits pages 1 and 3.
            if (page.is_number_integer()) settings.PagesToOmit.push_back(page.get<int32_t>());
        }
    }
    settings.ReplacementInitialNadiraText = TextOf(object, "ReplacementInitialNadiraText");
    settings.ReplacementFinalNadiraText = TextOf(object, "ReplacementFinalNadiraText");
    settings.ReplacementTitles = TextsOf(object, "ReplacementTitles");
    settings.ReplacementDescriptions = TextsOf(object, "ReplacementDescriptions");
    return settings;
}

// It is as lenient as ReadWhatsNewSettings: absent or mistyped fields come out empty, and no error
// is reported.
WhatsNewDynamicPopupSettingsData ReadWhatsNewDynamicSettings(const std::string& json) {
    using namespace whats_new_wiring;
    const nlohmann::json object = ObjectOf(json);
    WhatsNewDynamicPopupSettingsData settings;
    settings.ConfigId = TextOf(object, "ConfigId");
    settings.PopupTitle = TextOf(object, "PopupTitle");
    settings.TextsToDisplay = TextsOf(object, "TextsToDisplay");
    return settings;
}

// The file is read here and not again, so a changed file needs another call. If it cannot be read,
// the error is logged and the hooks are still installed, with an empty list of flows.
void UseWhatsNewFlows(const std::string& flowsFile) {
    using namespace whats_new_wiring;
    std::vector<WhatsNewPopupConfig> flows;
    if (std::ifstream file(flowsFile); file) {
        std::ostringstream text;
        text << file.rdbuf();
        std::string error;
        flows = ReadWhatsNewFlows(text.str(), &error);
        if (!error.empty()) QZLogUtil::LogError(kHomeWiringSection, flowsFile + ": " + error);
    } else {
        QZLogUtil::LogError(kHomeWiringSection, "Cannot read " + flowsFile);
    }
    // The hook outlives this call, so it shares ownership of the list. It is const because each
    // config that arrives builds a new database from the same flows.
    auto shared = std::make_shared<const std::vector<WhatsNewPopupConfig>>(std::move(flows));
    Game::Setup().hooks.setWhatsNewPopupConfig = [shared](const RemoteConfigData& data) {
        WhatsNewPopupManager* manager = LiveManager();
        // Config that arrives while no manager is live is dropped here; it is not kept for later.
        if (manager == nullptr) return;
        // The row starts with an empty database, so this is where the flows enter it. They go in
        // before the settings, whose ConfigId names a flow.
        manager->SetDatabase(DatabaseOf(*shared));
        manager->SetConfig(ReadWhatsNewSettings(data.ToString()));
    };
    Game::Setup().hooks.createWhatsNewDynamicConfig = [](const RemoteConfigData& data) {
        // The dynamic popup brings its title and texts in the config itself, so the database is
        // left as it is.
        if (WhatsNewPopupManager* manager = LiveManager()) manager->SetDynamicConfig(ReadWhatsNewDynamicSettings(data.ToString()));
    };
}

}  // namespace pitlune::client
