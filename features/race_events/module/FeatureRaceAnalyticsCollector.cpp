/*
 * Turns feature race moments into analytics payloads and into yes/no popups, and connects the
 * palette to the game. Both the collector and the popup services sit in function-local statics
 * that a setter can replace; when a slot is empty, the lookup falls back to the game's own object
 * at the moment of use. The two race events go through one sending helper that fills the standard
 * payload and then the race information, while the mode-viewed event sends the standard payload
 * alone. The popups share one helper that takes a palette member function as the choice of notice.
 * Where the lookup finds no collector or no popups, the call ends quietly.
 */
#include "features/race_events/module/FeatureRaceAnalyticsCollector.h"

#include "analytics/AnalyticsPayload.h"
#include "analytics/GameAnalyticsCollector.h"
#include "app/game/Game.h"
#include "app/game/IGamePopups.h"
#include "features/collection/cards/CardManager.h"
#include "features/race_events/module/FeatureRaceDetailsPanel.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/race_weekends/module/RaceWeekendLoadoutChallengePanels.h"
#include "features/race_events/feature_races/FeatureRace.h"
#include "features/race_events/feature_races/FeatureRacePalette.h"
#include "foundation/logging/QZLogUtil.h"
#include "foundation/static_data/SponsorThemePalette.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/WidgetServices.h"

#include <cstdint>
#include <utility>

namespace pitlune {

namespace {

using Quarn::Analytics::AnalyticsPayload;
using Quarn::Analytics::GameAnalyticsCollector;

// The slot is built on first call, so a setter that runs early in start-up still finds it
// constructed. It starts empty, which means the game's collector.
FeatureRaceAnalyticsCollector::Collector& FeatureRaceAnalyticsTarget() {
    static FeatureRaceAnalyticsCollector::Collector collector;
    return collector;
}

GameAnalyticsCollector* FeatureRaceAnalyticsCollectorOf() {
    const auto& collector = FeatureRaceAnalyticsTarget();
    // A set function wins even when it returns null. That is how events can be switched off, since
    // a null result is not replaced by the game's collector.
    return collector ? collector() : GameCollector();
}

std::string FeatureRaceAnalyticsTierName(FeatureRaceDifficultyType type) {
    switch (type) {
        case FeatureRaceDifficultyType::Junior: return "Junior";
        case FeatureRaceDifficultyType::Challenger: return "Challenger";
        case FeatureRaceDifficultyType::Contender: return "Contender";
        case FeatureRaceDifficultyType::Champion: return "Champion";
        case FeatureRaceDifficultyType::Open: return "Open";
    }
    // Reached by a value outside the five named tiers, which is sent as its number: a stored 42
    // becomes "42". The switch has no default, so a compiler can warn when a new tier gets no name
    // here.
    return std::to_string(static_cast<int32_t>(type));
}

void FeatureRaceAnalyticsSendRace(const char* eventName, const FeatureRace& race, const FeatureRaceDifficulty& tier,
                                  const std::vector<ClientRaceChallenge>* challenges) {
    GameAnalyticsCollector* collector = FeatureRaceAnalyticsCollectorOf();
    if (collector == nullptr) return;
    // The callback captures the arguments by reference, so it relies on the payload being filled
    // before SendGuarded returns. Storing it for later would need copies of the race, tier and
    // challenges.
    collector->SendGuarded(eventName, [&](AnalyticsPayload& payload) {
        collector->AddStandardPayload(payload);
        FeatureRaceAnalyticsCollector::AddRaceInfoPayload(payload, race, tier, challenges);
    });
}

FeatureRacePopupFactory::Services& FeatureRacePopupServices() {
    static FeatureRacePopupFactory::Services services;
    return services;
}

IGamePopups* FeatureRacePopupsOf() {
    const auto& services = FeatureRacePopupServices();
    // As with the collector, a set function's answer is final, null included; the game is asked
    // only when the slot is empty.
    if (services.popups) return services.popups();
    const Game* game = Game::Instance();
    return game != nullptr ? game->Popups() : nullptr;
}

void FeatureRacePopupRestart() {
    const auto& services = FeatureRacePopupServices();
    if (services.restart) {
        services.restart();
    } else {
        Game::Restart();
    }
}

// The palette's settings for the popup, its button the action; no no- or close-action.
bool FeatureRacePopupShow(const UIPopupSettings& (FeatureRacePalette::*settings)() const, std::function<void()> onYes) {
    IGamePopups* popups = FeatureRacePopupsOf();
    if (popups == nullptr) return false;
    // Holding the shared pointer keeps this palette alive while the popup call reads the settings,
    // which come back as a reference rather than a copy.
    const std::shared_ptr<const FeatureRacePalette> palette = FeatureRacePalette::Current();
    popups->ShowYesNo(((*palette).*settings)(), std::move(onYes), nullptr, nullptr);
    return true;
}

}  // namespace

void FeatureRaceAnalyticsCollector::FeatureRaceModeViewed() {
    GameAnalyticsCollector* collector = FeatureRaceAnalyticsCollectorOf();
    if (collector == nullptr) return;
    collector->SendGuarded(k_modeViewed, [collector](AnalyticsPayload& payload) { collector->AddStandardPayload(payload); });
}

void FeatureRaceAnalyticsCollector::OnFeatureRaceMatchStart(const FeatureRace& race, const FeatureRaceDifficulty& tier) {
    // The tier's challenges are passed as a raw pointer that is only borrowed for the call. A tier
    // without them gives null, and the event still goes out with the race keys.
    FeatureRaceAnalyticsSendRace(k_raceStart, race, tier, tier.RaceChallenges.get());
}

void FeatureRaceAnalyticsCollector::OnFeatureRaceMatchFinish(const FeatureRace& race, const FeatureRaceDifficulty& tier,
                                                             const std::vector<ClientRaceChallenge>* challenges) {
    FeatureRaceAnalyticsSendRace(k_raceAttempt, race, tier, challenges);
}

void FeatureRaceAnalyticsCollector::AddRaceInfoPayload(AnalyticsPayload& payload, const FeatureRace& race,
                                                       const FeatureRaceDifficulty& tier,
                                                       const std::vector<ClientRaceChallenge>* challenges) {
    payload.Add("QZMID", race.Id)
        .Add("QZMRaceName", race.InternalName)
        .Add("DriversUsed", static_cast<int32_t>(race.IsSingleDriverRace ? 1 : 2))
        .Add("Difficulty", FeatureRaceAnalyticsTierName(tier.Type))
        .Add("EntranceDifficulty", static_cast<int32_t>(tier.MinSeries()));
    // Null and empty differ: null logs an error, while an empty list passes this test, runs the
    // loop zero times and logs nothing.
    if (challenges == nullptr) {
        QZLogUtil::LogError(k_logSectionName,
                            "Race challenge array passed to race info payload was null! QZMoments Id: [" + race.Id + "]");
        return;
    }
    int32_t number = 0;
    for (const ClientRaceChallenge& challenge : *challenges) {
        // The counter goes up before use, so the first challenge gives "Goal1Name", "Goal1Target"
        // and so on, and the second starts at "Goal2Name". The numbers follow list order, so
        // reordering the challenges moves their values to other keys.
        const std::string goal = "Goal" + std::to_string(++number);
        payload.Add(goal + "Name", FeatureRaceChallengeText(challenge, challenge.Progress))
            .Add(goal + "Target", static_cast<int32_t>(challenge.Target))
            .Add(goal + "Progress", static_cast<int32_t>(challenge.Progress))
            .Add(goal + "Complete", challenge.IsCompleted())
            .Add(goal + "RewardClaimed", challenge.IsRewardClaimed);
    }
}

void FeatureRaceAnalyticsCollector::SetCollector(Collector collector) { FeatureRaceAnalyticsTarget() = std::move(collector); }

bool FeatureRacePopupFactory::ShowFeatureRaceGetRewardErrorPopup() {
    // The restart function reads the services when the button runs it, not when the popup is
    // shown, so a restart set in between is the one used.
    return FeatureRacePopupShow(&FeatureRacePalette::FeatureRaceGetRewardErrorPopup, FeatureRacePopupRestart);
}

bool FeatureRacePopupFactory::ShowFeatureRaceExpiredAfterRaceErrorPopup() {
    return FeatureRacePopupShow(&FeatureRacePalette::FeatureRaceExpiredAfterRaceErrorPopup, FeatureRacePopupRestart);
}

bool FeatureRacePopupFactory::ShowFeatureRaceExpiredNotificationPopup(const std::string& /*featureRaceName*/,
                                                                      std::function<void()> callback) {
    return FeatureRacePopupShow(&FeatureRacePalette::FeatureRaceExpiredNotificationPopup, std::move(callback));
}

bool FeatureRacePopupFactory::ShowFeatureRaceDataNeedsUpdateGenericError() {
    return FeatureRacePopupShow(&FeatureRacePalette::FeatureRaceDataNeedsUpdateGenericErrorPopup, FeatureRacePopupRestart);
}

// Replaces both members together. Setting just one leaves the other empty, which puts that one
// back on the game's own.
void FeatureRacePopupFactory::SetServices(Services services) { FeatureRacePopupServices() = std::move(services); }

void UseGameFeatureRacePalette() {
    FeatureRacePalette::Services services;
    services.localise = [](std::string_view key) { return Game::Localise(key); };
    // Managers, palette and season are fetched on each request, so nothing found at set-up time is
    // kept. A missing piece gives a null sprite.
    services.driverImage = [](const std::string& name) -> FeatureRacePalette::Sprite {
        const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
        const Palette* palette = WidgetServices::GamePalette();
        const auto& widgets = WidgetServices::Current();
        if (cards == nullptr || palette == nullptr || !widgets.userSeason) return nullptr;
        std::vector<std::shared_ptr<DriverCard>> drivers;
        // The order of the tests matters: front() is read only after the lookup succeeds, and a
        // success is taken to mean at least one entry.
        if (!cards->TryGetDriverCardsByName(name, widgets.userSeason(), drivers) || drivers.front() == nullptr) return nullptr;
        return palette->DriverImage(drivers.front()->Season, drivers.front()->Icon);
    };
    services.sponsorCharacterImage = [](const std::string& name) -> FeatureRacePalette::Sprite {
        const Palette* palette = WidgetServices::GamePalette();
        SponsorThemePalette::Theme theme;
        if (palette == nullptr || !LoadoutChallengeThemePalette().TryGetTheme(name, theme) || theme == nullptr) return nullptr;
        return palette->TeamPrincipalImage(theme->NarrativeSponsorCharacterImage);
    };
    FeatureRacePalette::SetServices(std::move(services));
}

}  // namespace pitlune
