// The race results' widgets over the game's managers (see RaceResultsWidgets.h).

#include "features/race/module/RaceResultsWidgets.h"

#include "analytics/GameAnalyticsCollector.h"
#include "app/game/Game.h"
#include "app/game/PlayerProfile.h"
#include "backend/sync/SessionState.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "features/collection/module/DebriefCardFacts.h"
#include "features/collection/powerups/PowerUpsManager.h"
#include "features/crates/CrateManager.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/progression/pit_pass/PitPassPopups.h"
#include "features/race_weekends/module/RaceWeekendLoadoutChallengePanels.h"
#include "race/live/ClientRaceTeamsData.h"
#include "race/ui/DebriefCarsPanel.h"
#include "race/ui/DebriefDriversPanel.h"
#include "sim/race/GameRules.h"
#include "wire/core/messages/RewardData.h"

#include <array>
#include <climits>
#include <optional>
#include <utility>
#include <vector>

namespace pitlune {

namespace {

// The game's power-up behind a winnings figure's.
PowerUpType GamePowerUp(WinningsPowerUp kind) {
    // A kind outside the three cases leaves the switch and gives None, so the power-up hooks below
    // still pass the manager a valid type.
    switch (kind) {
        case WinningsPowerUp::Coins: return PowerUpType::PowerUpCoins;
        case WinningsPowerUp::Flags: return PowerUpType::PowerUpFlags;
        case WinningsPowerUp::Reputation: return PowerUpType::PowerUpReputation;
    }
    return PowerUpType::None;
}

}  // namespace

// The hooks returned here outlive this call, so whatever they need is captured by value. None
// holds a manager pointer: the game's objects are looked up when a hook runs, which lets the
// widgets be composed before those objects exist and keeps them working when the objects are
// replaced.
UIRaceWinningsScreen::Widgets GameRaceWinningsWidgets(RaceWinningsSources sources) {
    UIRaceWinningsScreen::Widgets widgets;
    const bool onGame = sources.onGame;
    // The sink is moved into print, and print is then copied into the hooks, so sources.shown must
    // not be used after this line. The check is needed because calling an empty std::function
    // throws.
    auto print = [shown = std::move(sources.shown)](const std::string& line) {
        if (shown) shown(line);
    };
    widgets.playerClubBadge = [print](const QZClubBadge& badge) { print("player club badge " + std::to_string(badge.foregroundIcon)); };
    widgets.rivalClubBadge = [print](const QZClubBadge& badge) { print("rival club badge " + std::to_string(badge.foregroundIcon)); };
    // The bonus panels of the winnings screen: each side's panel shows the bonus its side earned
    // (without a panel, only the bonus's amount is reported).
    auto panels = std::move(sources.panels);
    // Side 0 is the player's and side 1 the rival's, the same order as the array that panels
    // returns.
    for (std::size_t side = 0; side < 2; ++side) {
        // The panel is asked for on every call rather than kept, so the hooks follow whatever the
        // screen shows at that moment. side is captured by value because the loop variable is gone
        // when the hooks run. Null means no panel, and the three hooks below all check for it.
        auto panel = [panels, side]() -> UILoadoutChallengeRaceWinningsPanel* { return panels ? panels()[side] : nullptr; };
        const std::string name = side == 0 ? "player" : "rival";
        LoadoutChallengePanelHooks hooks;
        hooks.setActive = [panel](bool active) {
            if (UILoadoutChallengeRaceWinningsPanel* shown = panel()) shown->GetGameObject().SetActive(active);
        };
        // Gives the panel its reward and reports the result. Without a panel a reward of 500 for
        // the rival prints "rival loadout challenge bonus 500"; with one, the same line goes on
        // with ", shown " and the text read back from the panel.
        hooks.setUp = [panel, print, name](const RewardDataDTO& reward) {
            UILoadoutChallengeRaceWinningsPanel* shown = panel();
            if (shown == nullptr) {
                print(name + " loadout challenge bonus " + std::to_string(reward.amount));
                return;
            }
            // SetUp has to come before the text is read back, otherwise the line would report what
            // the panel held before this reward.
            shown->SetUp(RewardData(reward));
            const std::string bonus = ShownLoadoutChallengeBonus(*shown);
            print(name + " loadout challenge bonus " + std::to_string(reward.amount) + ", shown " + (bonus.empty() ? std::string("none") : bonus));
        };
        hooks.playAnimation = [panel] {
            if (UILoadoutChallengeRaceWinningsPanel* shown = panel()) shown->PlayAnimation();
        };
        (side == 0 ? widgets.playerLoadoutChallenge : widgets.rivalLoadoutChallenge) = std::move(hooks);
    }
    // The support marks: the pit pass room's team principal widget over the game's theme cache,
    // configured for the side that holds the premium pass, and the best-lap label and the
    // reminder banner as they show.
    for (const bool rival : {false, true}) {
        // The name is a string made per pass and copied into the hooks, so both marks share one
        // body and differ just in this prefix and in the hooks struct they fill.
        const std::string side = rival ? "rival" : "player";
        TeamPrincipalMarkHooks& mark = rival ? widgets.pitPass.rivalMark : widgets.pitPass.playerMark;
        // Hiding the mark prints nothing, so a missing line in the output means it was not shown.
        mark.setActive = [print, side](bool active) {
            if (active) print(side + " team principal mark");
        };
        // Builds a widget for this one call and lets it write through two printing hooks. Nothing
        // of the widget is kept afterwards; its visible result is the lines those hooks print.
        mark.configure = [print, side](const std::string& theme, float percentage) {
            // The cast gives null both when the game has no pit pass manager and when it has one
            // of another type. The mark then reports neither icon nor percentage.
            auto* manager = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
            if (manager == nullptr) return;
            QZ::PitPass::TeamPrincipalWidgets looks;
            looks.setIcon = [print, side](const std::string& sprite) { print(side + " team principal icon " + sprite); };
            looks.setPercentageText = [print, side](const std::string& text) { print(side + " team principal bonus " + text); };
            QZ::PitPass::TeamPrincipalSupportWidget(manager->Themes(), std::move(looks)).Configure(theme, percentage);
        };
    }
    widgets.pitPass.setBestLapLabelParameter = [print](const std::string& trophies) { print("best lap trophies " + trophies); };
    widgets.pitPass.setReminderBannerActive = [print](bool active) {
        if (active) print("pit pass reminder banner");
    };
    // The view is copied into a string of its own before it goes to the collector, so the caller's
    // buffer need not outlast the call. Without a collector the event is dropped.
    widgets.pitPass.pitPassShown = [](std::string_view source, int32_t index) {
        if (auto* collector = GameCollector()) collector->PitPassShown(std::string(source), index);
    };
    // Without a session the answer is INT32_MAX and not 0, so no flag count compared with it can
    // be above it.
    widgets.sessionTotalFlags = [onGame]() -> int32_t {
        SessionState* session = onGame ? Game::BackendSessionState() : nullptr;
        return session ? session->GetTotalFlags() : INT32_MAX;
    };
    // What the game keeps of the race: the session's last race result (the home screen's chain
    // after a loss reads it), the rival profile's flags within the series' most, and the balance
    // the match's session log ends with.
    widgets.setLastRaceResult = [onGame](bool won) {
        // The hook knows just won or not won, so whatever the caller passes as not won is stored
        // as RivalWon. Without a session nothing is recorded.
        if (SessionState* session = onGame ? Game::BackendSessionState() : nullptr)
            session->LastRaceResult = won ? LastRaceResult::PlayerWon : LastRaceResult::RivalWon;
    };
    // INT32_MAX stands in for a missing rival profile, so a limit taken from here cuts nothing
    // off.
    widgets.maxFlags = [onGame]() -> int32_t {
        const auto rival = onGame ? Game::RivalProfile() : nullptr;
        return rival ? rival->GetMaxFlags() : INT32_MAX;
    };
    widgets.setRivalFlagCount = [onGame](int32_t flags) {
        // The cap is read from the same profile at the moment of the write, so it agrees with what
        // maxFlags reports for that profile.
        if (const auto rival = onGame ? Game::RivalProfile() : nullptr) rival->SetFlagCountCapped(flags, rival->GetMaxFlags());
    };
    widgets.softCurrency = [onGame]() -> int64_t {
        const SessionState* session = onGame ? Game::BackendSessionState() : nullptr;
        // A race without a session reports a balance of 0, which a reader of the value cannot tell
        // from an empty purse.
        return session ? session->SoftCurrency : 0;
    };
    // The power-ups of the game's power-ups manager (none active without one), the feature flag
    // that lets race weekends double coins, and the pit pass's club reputation bonus.
    auto powerUps = [onGame] { return onGame ? dynamic_cast<PowerUpsManager*>(Game::PowerUpsManager()) : nullptr; };
    widgets.powerUpActive = [powerUps](WinningsPowerUp kind) {
        const PowerUpsManager* manager = powerUps();
        // The null check comes first: off the game, or without a manager, no power-up counts as
        // active and the winnings stay plain.
        return manager != nullptr && manager->HasEffect(GamePowerUp(kind));
    };
    widgets.buffByPowerUp = [powerUps](WinningsPowerUp kind, int64_t value) {
        // buffed starts as the unbuffed value, so without a manager the figure passes through
        // unchanged: 250 in, 250 out. The return value of TryBuff is not looked at; the answer is
        // whatever buffed holds afterwards.
        int64_t buffed = value;
        if (const PowerUpsManager* manager = powerUps()) manager->TryBuff(GamePowerUp(kind), value, buffed);
        return buffed;
    };
    widgets.raceWeekendCoinsDoubled = [onGame] {
        const auto* flags = onGame ? Game::FeatureFlagsManager() : nullptr;
        // Missing feature flags count as the flag being off, so coins are doubled by race weekends
        // just when the manager says so.
        return flags != nullptr && flags->IsFeatureEnabled(FeatureFlagKey::GPCoinRewardsDoubledByPowerUps);
    };
    // A plain calculation on its two arguments that reads no manager here, so it works the same
    // whether or not the race belongs to the game.
    widgets.clubReputationBonus = [](int32_t baseReputation, float percentage) {
        return QZ::PitPass::PitPassEvent::GetClubReputationBonus(baseReputation, percentage);
    };
    // The crates of the game's crate manager: a won record's name (its crate's), the filled
    // slots, the first-run crate; the collector's reports of a missing reward.
    auto crates = [onGame] { return onGame ? dynamic_cast<CrateManager*>(Game::CrateManager()) : nullptr; };
    widgets.crateName = [crates](const std::string& record) {
        const CrateManager* manager = crates();
        const auto found = manager != nullptr ? manager->GetCrateRecord(record) : nullptr;
        // A record without a crate is shown under its own identifier, so the caller gets a
        // printable name even off the game.
        return found ? found->LocalisedName() : record;
    };
    widgets.filledCrateSlots = [crates] {
        const CrateManager* manager = crates();
        return manager != nullptr ? manager->NumCrates() : 0;
    };
    // Empty covers both a missing manager and a manager without a first-run record; the caller
    // cannot tell the two apart.
    widgets.firstRunCrate = [crates]() -> std::optional<std::string> {
        const CrateManager* manager = crates();
        const auto record = manager != nullptr ? manager->GetFTUECrateRecord() : nullptr;
        if (!record) return std::nullopt;
        return record->GUID();
    };
    widgets.raceRewardError = [](RaceResult result, int32_t cratesAwarded) {
        using Reported = Quarn::Analytics::RaceResult;
        // The collector has its own result type, so the values are mapped by name instead of being
        // cast. Whatever is neither a player's nor a rival's win is reported as a draw.
        const Reported reported = result == RaceResult::PlayerWon  ? Reported::PlayerWon
                                  : result == RaceResult::RivalWon ? Reported::RivalWon
                                                                   : Reported::Draw;
        if (auto* collector = GameCollector()) collector->LogRaceRewardError(reported, cratesAwarded);
    };
    widgets.currencyRewardError = [](int64_t currencyChange) {
        if (auto* collector = GameCollector()) collector->LogCurrencyRewardError(currencyChange);
    };
    widgets.userUpdateEvent = [] {
        if (auto* collector = GameCollector()) collector->UserUpdateEvent();
    };
    return widgets;
}

// Builds the services of both tabs from a few shared lookups (team, loadout, cards, maxed) that
// run again on each request. The services keep the address of winnings, so that screen must
// outlive the panels set on the debrief.
void ComposeGameDebriefPanels(UIDebriefScreen& debrief, const UIRaceWinningsScreen& winnings, DebriefPanelSources sources) {
    auto teams = std::move(sources.teams);
    auto rules = std::move(sources.rules);
    // Null covers three cases: no source function, a source without a race, and a race without
    // that side. Callers therefore need a single check.
    auto team = [teams](bool rival) -> QZSimulation::ClientRaceTeamsData::EntryPtr {
        const auto all = teams ? teams() : nullptr;
        return all ? all->TryGetTeam(rival ? Team::Rival : Team::Player) : nullptr;
    };
    // A side's loadout: the debrief payload's (captured as the debrief opened), else the race's.
    const UIRaceWinningsScreen* shown = &winnings;
    // Returns a copy, so the card identifiers taken from it stay valid while the caller holds the
    // result, even if the payload or the team changes meanwhile.
    auto loadout = [shown, team](bool rival) -> std::optional<TeamLoadoutData> {
        const auto& payload = shown->DebriefPayload();
        // A payload marked as random carries no loadout to show, so it is passed over and the
        // race's team answers instead.
        if (payload && !payload->UseRandomData) return rival ? payload->RivalPlayerLoadout : payload->LocalPlayerLoadout;
        const auto side = team(rival);
        if (!side) return std::nullopt;
        return side->LoadoutData;
    };
    const bool onGame = sources.onGame;
    auto cards = [onGame]() { return onGame ? dynamic_cast<CardManager*>(Game::CardManager()) : nullptr; };
    // Slots run through the player's two drivers and then the rival's: slot 0 is the player's
    // first, 1 the player's second, 2 the rival's first. Slot 3 is at least 2, hence the rival's,
    // and odd, hence the second driver.
    auto card = [cards, loadout](int32_t slot) -> std::shared_ptr<DriverCard> {
        auto* all = cards();
        const auto data = loadout(slot >= 2);
        if (!all || !data) return nullptr;
        const CardIdentifier& driver = slot % 2 == 0 ? data->m_driver1Component : data->m_driver2Component;
        return all->GetDriverCard(driver.Guid, driver.Level);
    };
    // The buffed figures are taken from the card itself. The fields filled here are the same five
    // that the caps below fill, so a value and its limit can be compared field by field.
    auto driverBuffed = [](const DriverCard& driver) {
        DriverStats stats;
        stats.Overtaking = driver.OvertakingBuffed();
        stats.Blocking = driver.BlockingBuffed();
        stats.Qualifying = driver.QualifyingBuffed();
        stats.TyreUse = driver.TyreUseBuffed();
        stats.RaceStart = driver.RaceStartBuffed();
        return stats;
    };
    // The caps: the race's game rules' maxed values.
    auto maxed = [rules] {
        const auto shownRules = rules ? rules() : nullptr;
        // The values are returned as a copy, so they stay valid after shownRules lets go of the
        // rules. Without rules the built-in defaults apply, and the tabs still have limits to
        // scale by.
        return (shownRules ? shownRules->MinMaxStats : MinMaxStats::Defaults()).MaxedStatValues;
    };
    DebriefDriversPanelServices services;
    // Copied and not moved, because the Cars tab takes the same card services further down, and
    // the palette once more on its own.
    services.card = sources.card;
    services.driverCard = [card](int32_t slot) -> std::optional<DebriefCardFacts> {
        const auto driver = card(slot);
        if (!driver) return std::nullopt;
        return rows::DebriefFactsOfDriver(*driver);
    };
    // Uses the same lookup as driverCard, so for a given slot the facts and the stats describe the
    // same card, or are both empty.
    services.cardBuffedStats = [card, driverBuffed](int32_t slot) -> std::optional<DriverStats> {
        const auto driver = card(slot);
        if (!driver) return std::nullopt;
        return driverBuffed(*driver);
    };
    // The loadouts' stats as the race's teams hold them.
    auto loadoutStats = [team](bool rival) -> std::optional<CarStats> {
        const auto side = team(rival);
        if (!side) return std::nullopt;
        return side->GetCarStats();
    };
    services.loadoutStats = loadoutStats;
    // Sample data: the game's unique drivers of the session's season. No loadout challenge's
    // stats are composed.
    services.uniqueDrivers = [cards, driverBuffed]() {
        std::vector<DebriefDriverCard> drivers;
        auto* all = cards();
        const SessionState* session = Game::BackendSessionState();
        // Off the game cards() is already null, so the list comes back empty whatever the session
        // lookup gives.
        if (!all || !session) return drivers;
        for (const auto& driver : all->GetUniqueDrivers(session->UserSeason))
            if (driver) drivers.push_back({rows::DebriefFactsOfDriver(*driver), driverBuffed(*driver)});
        return drivers;
    };
    services.random01 = sources.random01;
    services.caps = [maxed] {
        const MaxedLoadoutSetting values = maxed();
        DriverStats caps;
        caps.Overtaking = values.GetForDriverCard(ECarStat::Overtaking);
        caps.Blocking = values.GetForDriverCard(ECarStat::Blocking);
        caps.Qualifying = values.GetForDriverCard(ECarStat::Qualifying);
        caps.TyreUse = values.GetForDriverCard(ECarStat::TyreUse);
        caps.RaceStart = values.GetForDriverCard(ECarStat::RaceStart);
        return caps;
    };
    services.powerLevel = [cards, loadout](bool rival) -> std::optional<int64_t> {
        auto* all = cards();
        const auto data = loadout(rival);
        if (!all || !data) return std::nullopt;
        // The level is worked out over the whole loadout without buffs, unlike the driver stats
        // above, which are buffed.
        return LoadoutManager::GetPowerLevelUnbuffed(*data, *all);
    };
    debrief.SetDriversPanel(std::move(services));

    // The Cars tab: the game's cards of the loadouts' components, in the tab's order.
    DebriefCarsPanelServices carsTab;
    carsTab.card = sources.card;
    carsTab.componentCard = [cards, loadout](bool rival, int32_t index) -> std::optional<DebriefCardFacts> {
        auto* all = cards();
        const auto data = loadout(rival);
        if (!all || !data) return std::nullopt;
        // The tab's order, which must match the one in allComponents: index 1 is the gearbox in
        // both. The pointers lead into the local copy of the loadout and are good for this call.
        const std::array<const CardIdentifier*, 6> order = {&data->m_brakesComponent, &data->m_gearboxComponent,
                                                            &data->m_rearWingComponent, &data->m_frontWingComponent,
                                                            &data->m_suspensionComponent, &data->m_engineComponent};
        const CardIdentifier& id = *order[static_cast<std::size_t>(index)];
        const auto part = all->GetComponentCard(id.Guid, id.Level);
        if (!part) return std::nullopt;
        return rows::DebriefFactsOfComponent(*part);
    };
    // Sample data: all the game's components of the part type at the tab's index.
    carsTab.allComponents = [cards](int32_t index) {
        using Part = ComponentCard::CarpartType;
        static constexpr std::array<Part, 6> order = {Part::Brakes, Part::Gearbox, Part::RearWing, Part::FrontWing, Part::Suspension, Part::Engine};
        std::vector<DebriefCardFacts> parts;
        auto* all = cards();
        // The order has six entries, so index -1 or 6 gives an empty list instead of a read
        // outside the array. Without a card manager the list is empty too.
        if (!all || index < 0 || index >= static_cast<int32_t>(order.size())) return parts;
        for (const auto& part : all->GetAllComponents(order[static_cast<std::size_t>(index)]))
            if (part) parts.push_back(rows::DebriefFactsOfComponent(*part));
        return parts;
    };
    carsTab.random01 = sources.random01;
    carsTab.loadoutStats = loadoutStats;
    carsTab.caps = [maxed] {
        const MaxedLoadoutSetting values = maxed();
        // The values are placed by position, so their order has to follow the fields of
        // DebriefComponentCaps. Swapping two would still compile, as they come from the same
        // getter.
        return DebriefComponentCaps{values.GetForComponentCard(ECarStat::Speed), values.GetForComponentCard(ECarStat::Cornering),
                                    values.GetForComponentCard(ECarStat::PowerUnit), values.GetForComponentCard(ECarStat::Qualifying),
                                    values.GetForComponentCard(ECarStat::Drs)};
    };
    carsTab.palette = sources.card.palette;
    debrief.SetCarsPanel(std::move(carsTab));
}

}  // namespace pitlune
