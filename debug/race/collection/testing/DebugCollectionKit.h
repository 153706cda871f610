/*
 * Joins a drawn debug panel to a working card catalogue, so that a button press can be followed to
 * the request it sends and the reply fed back. PanelHarness installs its recording handler
 * globally, and the requests that CardWorld's RequestCardRequests builds end up there, so a
 * harness must be alive while cards are upgraded. A test adds its own definitions to CardWorld's
 * arrays, calls Load once, and after that sets ownership and reads the loadouts.
 */
#pragma once
// Test support of the collection cheats' pages: a panel drawn through real ImGui and pressed by
// pointer, an engine on a virtual clock for the pages' tasks, a recording request handler in
// place of the game's, and a card catalogue built from content records.

#include "backend/request/EndPoints.h"
#include "backend/request/testing/RecordingRequestHandler.h"
#include "debug/meta/panel/DebugPanel.h"
#include "debug/meta/panel/testing/PanelPresser.h"
#include "engine/testing/TestWorld.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "foundation/QZStaticCoroutine.h"

#include <gtest/gtest.h>

#include <array>

#include <memory>
#include <string>
#include <vector>

namespace pitlune::testing {

// The id serves as the name too. The stats list has one entry per level, with index 0 for level 1.
inline std::shared_ptr<CarComponentDTO> PartDto(const std::string& id, ComponentCard::CarpartType type, Rarity rarity,
                                                int32_t season, int32_t levels, int32_t stat = 10) {
    auto dto = std::make_shared<CarComponentDTO>();
    dto->id = id;
    dto->name = id;
    dto->cardType = 0;
    dto->rarity = static_cast<int32_t>(rarity);
    dto->season = season;
    dto->carPartType = static_cast<int32_t>(type);
    dto->carPartStatsPerLevel.emplace();
    for (int32_t i = 0; i < levels; ++i) {
        auto stats = std::make_shared<CarComponentStatsDTO>();
        // Speed is the one stat that grows: with stat 30 and two levels it is 30 and then 31,
        // while the others stay at 30.
        stats->speed = stat + i;
        stats->cornering = stat;
        stats->powerUnit = stat;
        stats->qualifying = stat;
        stats->drs = stat;
        stats->pitStopTime = 1.0f;
        // The last level needs no cards, as there is nothing above it: three levels give 5, 10 and
        // 0.
        stats->cardsToUpgrade = i + 1 < levels ? 5 * (i + 1) : 0;
        stats->softCurrencyToUpgrade = 100 * (i + 1);
        dto->carPartStatsPerLevel->push_back(stats);
    }
    return dto;
}

// The stats are the same at every level, but the prices rise: level 1 costs 50 coins and 7 legacy
// points, level 2 costs 100 and 14. Each level but the last needs 4 cards.
inline std::shared_ptr<DriverDTO> DriverDto(const std::string& id, const std::string& name, Rarity rarity,
                                            int32_t season, int32_t levels, int32_t stat = 10) {
    auto dto = std::make_shared<DriverDTO>();
    dto->id = id;
    dto->name = name;
    dto->cardType = 1;
    dto->rarity = static_cast<int32_t>(rarity);
    dto->season = season;
    dto->driverStatsPerLevel.emplace();
    for (int32_t i = 0; i < levels; ++i) {
        auto stats = std::make_shared<DriverStatsDTO>();
        stats->overtaking = stat;
        stats->blocking = stat;
        stats->qualifying = stat;
        stats->tyreUse = stat;
        stats->raceStart = stat;
        stats->cardsToUpgrade = i + 1 < levels ? 4 : 0;
        stats->softCurrencyToUpgrade = 50 * (i + 1);
        stats->legacyPointsToUpgrade = 7 * (i + 1);
        dto->driverStatsPerLevel->push_back(stats);
    }
    return dto;
}

// Levels on the wire count from zero, so a card at level 3 is sent as 2.
inline std::shared_ptr<CardRecordDTO> RecordDto(const std::string& id, int32_t wireLevel, int32_t amount) {
    auto dto = std::make_shared<CardRecordDTO>();
    dto->cardId = id;
    dto->level = wireLevel;
    dto->amount = amount;
    return dto;
}

// A panel on a tall screen, its GUI, an engine and the recording request handler.
class PanelHarness : public PanelPresser {
public:
    static constexpr float kWidth = 1400, kHeight = 6000;

    // The handler is one global pointer, so two harnesses can't be alive together: the second
    // takes over the requests, and whichever ends first clears the pointer for both.
    PanelHarness() : PanelPresser(kWidth, kHeight) { RequestHandlerWrapper::GlobalRequestHandler = &requests; }
    ~PanelHarness() {
        // The tasks are stopped first, so that none is left to resume once the handler is cleared
        // and the engine world is gone.
        QZStaticCoroutine::ImmediatelyStopAllCoroutines();
        RequestHandlerWrapper::GlobalRequestHandler = nullptr;
    }

    // Opens the panel and the page of this title (back to the grid first from another page).
    void Open(const std::string& title) {
        // An ASSERT here leaves Open, not the calling test, which carries on with the page not
        // open.
        if (!panel->IsVisible()) {
            ASSERT_TRUE(Press("Open Debug"));
        }
        if (m_openTitle == title) return;
        if (!m_openTitle.empty()) {
            ASSERT_TRUE(Press(m_openTitle)) << m_openTitle;
        }
        ASSERT_TRUE(Press(title)) << title;
        m_openTitle = title;
        // One more pass draws the new page, so its captions can be looked up as soon as Open
        // returns.
        Pass();
    }
    // nth counts from zero among the items with the same caption, so 1 asks for the second one.
    const DebugGuiItem* Find(const std::string& caption, size_t nth = 0) const { return gui.Find(caption, nth); }
    std::vector<std::string> Captions(const std::string& kind) const {
        std::vector<std::string> out;
        for (const DebugGuiItem& item : gui.Items()) {
            if (item.kind == kind) out.push_back(item.caption);
        }
        return out;
    }

    kiln::testing::TestWorld world;
    RecordingRequestHandler requests;

protected:
    // One engine frame after each pass: tasks waiting on replies resume there.
    void AfterPass() override { world.RunFrame(); }

private:
    std::string m_openTitle;
};

}  // namespace pitlune::testing

namespace pitlune::testing {

// The card requests as the game sends them: through Request<T> to the request handler.
class RequestCardRequests : public ICardRequests {
public:
    // Sends the card's id alone, without a level. The callbacks run when the test answers the
    // recorded call with Succeed or Fail.
    void UpgradeCard(const std::string& cardId, std::function<void(std::shared_ptr<UpgradeCardResponse>)> onSuccess,
                     Failure onFailure) override {
        Payload payload = Payload::object();
        payload["cardId"] = cardId;
        Request<UpgradeCardResponse>::Builder(EndPoints::k_upgradeCard)
            .WithPayload(std::move(payload))
            .WithSuccessCallback([onSuccess](const std::shared_ptr<UpgradeCardResponse>& reply) { onSuccess(reply); })
            .WithFailureCallback([onFailure](int32_t status, const std::string& message) { onFailure(status, message); })
            .Build()
            ->Execute();
    }
    // Trading requests fail at once, inside the call, and leave no entry in the recorded calls.
    void RefreshTradeInOptions(std::function<void(std::shared_ptr<TradeInOptionsResponse>)>, Failure onFailure) override {
        onFailure(501, "not used here");
    }
    void TradeInAsset(const std::string&, std::function<void(std::shared_ptr<TradeAssetResponse>)>,
                      Failure onFailure) override {
        onFailure(501, "not used here");
    }
};

}  // namespace pitlune::testing

namespace pitlune::testing {

// A season-1 catalogue with a starter card of every part type and two starter drivers (owned by
// default), the test's own cards on top, and five loadout slots made from the starters.
class CardWorld {
public:
    using CarpartType = ComponentCard::CarpartType;
    static constexpr std::array<CarpartType, 6> kParts{CarpartType::Gearbox,    CarpartType::Brakes,
                                                       CarpartType::Engine,     CarpartType::Suspension,
                                                       CarpartType::FrontWing,  CarpartType::RearWing};

    // Only collects definitions: cards knows none of them until Load, which leaves the test time
    // to add its own. The season callback keeps a pointer to this object, so the world must stay
    // where it was built.
    CardWorld() {
        CardManagerServices services;
        services.userSeason = [this] { return season; };
        cards = std::make_unique<CardManager>(services, WideRules());
        requests = std::make_shared<RequestCardRequests>();
        CardTradingServices trading;
        trading.requests = requests;
        cards->SetTradingServices(trading);
        // Gives the three arrays a value, empty at first, so that pushing through them is valid
        // here and in the tests.
        parts.emplace();
        drivers.emplace();
        boosts.emplace();
        // The starters have a single level, so they can't be upgraded.
        for (CarpartType type : kParts) parts->push_back(PartDto(StarterPart(type), type, Rarity::Starter, 1, 1));
        drivers->push_back(DriverDto("starter-d1", "Sam Starter", Rarity::Starter, 1, 1));
        drivers->push_back(DriverDto("starter-d2", "Sue Starter", Rarity::Starter, 1, 1));
    }

    // Stats up to 100, so the test's own cards keep the stats they are given.
    static std::shared_ptr<GameRules> WideRules() {
        auto rules = std::make_shared<GameRules>();
        auto& mm = rules->MinMaxStats;
        mm.MinimumSingleComponentStat = 1;
        mm.MaximumSingleComponentStat = 100;
        mm.MinimumDriverStat = 1;
        for (auto* stat : {&mm.MaxedStatValues.Overtaking, &mm.MaxedStatValues.Defending,
                           &mm.MaxedStatValues.TyreManagement, &mm.MaxedStatValues.RaceStart}) {
            stat->Base = 100;
        }
        // Drivers' qualifying takes its limit from BaseDriver, unlike the four stats above, which
        // use Base.
        mm.MaxedStatValues.Qualifying.BaseDriver = 100;
        for (auto* stat : {&mm.MaxedStatValues.Speed, &mm.MaxedStatValues.Cornering, &mm.MaxedStatValues.PowerUnit}) {
            stat->Base = 600;  // six parts of up to 100
        }
        return rules;
    }

    // The GUID ends in the number of the part type. Tests should ask for it here, as the number
    // follows the enum.
    static std::string StarterPart(CarpartType type) { return "starter-" + std::to_string(static_cast<int32_t>(type)); }

    // Names the same GUIDs that the constructor defines, at their one level. A starter renamed in
    // one place must be renamed in the other.
    static TeamLoadoutData StarterLoadout() {
        TeamLoadoutData d;
        d.m_driver1Component = CardIdentifier("starter-d1", 1);
        d.m_driver2Component = CardIdentifier("starter-d2", 1);
        d.m_gearboxComponent = CardIdentifier(StarterPart(CarpartType::Gearbox), 1);
        d.m_brakesComponent = CardIdentifier(StarterPart(CarpartType::Brakes), 1);
        d.m_engineComponent = CardIdentifier(StarterPart(CarpartType::Engine), 1);
        d.m_suspensionComponent = CardIdentifier(StarterPart(CarpartType::Suspension), 1);
        d.m_frontWingComponent = CardIdentifier(StarterPart(CarpartType::FrontWing), 1);
        d.m_rearWingComponent = CardIdentifier(StarterPart(CarpartType::RearWing), 1);
        return d;
    }

    // Builds the catalogue and loads the five slots.
    void Load() {
        // The definitions go in before the loadouts are built, since the loadouts refer to these
        // cards.
        cards->SetCardDefinitions(parts, drivers, boosts);
        // A save is counted, not written anywhere.
        save.writeSave = [this] { ++saves; };
        // The starter loadout sits at index 1, matching the default season; index 0 is an empty
        // loadout.
        loadouts = std::make_unique<LoadoutManager>(*cards, save, [this] { return season; },
                                                    std::vector<TeamLoadoutData>{TeamLoadoutData{}, StarterLoadout()});
        loadouts->LoadAllSavedLoadouts();
    }
    // Takes the level as players count it, from 1, and sends it as the wire does: Own("d-abe", 2,
    // 3) makes a record with level 1 and amount 3. It raises the card events, so a started page
    // may react at once.
    void Own(const std::string& guid, int32_t level, int32_t amount = 0) {
        cards->UpdateCardRecordsFromServerAndTriggerEvents({RecordDto(guid, level - 1, amount)});
    }
    // Valid after Load; before that there is no loadout manager to ask.
    TeamLoadout& Selected() { return *loadouts->SelectedLoadout(); }

    // Read through callbacks, so a change after construction shows at the next query.
    int32_t season = 1;
    std::unique_ptr<CardManager> cards;
    std::shared_ptr<RequestCardRequests> requests;
    base::WireRecordArray<CarComponentDTO> parts;
    base::WireRecordArray<DriverDTO> drivers;
    base::WireRecordArray<BoostCardDTO> boosts;
    LoadoutSaveStore save;
    int saves = 0;
    // Declared after cards and save, which it refers to, so it is destroyed before them.
    std::unique_ptr<LoadoutManager> loadouts;
};

}  // namespace pitlune::testing
