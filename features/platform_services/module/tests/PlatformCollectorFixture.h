/*
 * Runs a real analytics collector inside a test folder, with its clock held at 11:00 UTC on 1
 * March 2027, and lets tests read back the events it sends. A test passes Lookup() to the hooks it
 * checks, fires them, then inspects the Amplitude provider's list through Events() and the helpers
 * built on it. The default prefs settings and the player prefs are shared beyond one object, so
 * the fixture sets them up before the services and undoes them afterwards. The crate and
 * race-weekend builders do not need the fixture, but they use the same day so that their records
 * fit its clock.
 */
#pragma once
// The feature reports' world: the game's collector over the front with three recording
// providers (stats and ledger in a test folder, a bare player), a crate manager with a small
// content, and race-weekend records of one running event.

#include "analytics/AnalyticsServices.h"
#include "backend/persistence/Prefs.h"
#include "backend/persistence/QuarnPlayerPrefs.h"
#include "backend/request/testing/RecordingRequestHandler.h"
#include "engine/testing/TestWorld.h"
#include "features/crates/CrateManager.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "foundation/EventRouter.h"
#include "foundation/LRUCache.h"
#include "wire/core/messages/RaceWeekendMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace pitlune::test {

using Strings = std::vector<std::string>;
using Quarn::Analytics::EventParameters;

class PlatformCollectorFixture : public ::testing::Test {
protected:
    PlatformCollectorFixture() {
        // The default settings go in before the player prefs and the services are created, so that
        // prefs opened by name, such as "stats", land in this test's folder.
        PrefsSettings prefs;
        prefs.folder = world.DataFolder();
        prefs.deviceIdentifier = "device-1";
        Prefs::SetDefaultSettings(prefs);
        QuarnPlayerPrefs::Create();
        Quarn::Analytics::CollectorSettings settings;
        // A fixed clock keeps time-based values repeatable, and 11:00 falls inside the first round
        // of SpringCup, which runs from 10 to 14.
        settings.utcNow = [] { return base::DateTime(2027, 3, 1, 11, 0, 0, base::DateTimeKind::Utc); };
        settings.persistentDataFolder = world.DataFolder();
        services = std::make_unique<Quarn::Analytics::AnalyticsServices>(settings);
        services->CreateQuarnAnalytics().Init(
            Quarn::Analytics::AnalyticsConfigurationBuilder()
                .WithAnalyticsProviders({Quarn::Analytics::AnalyticsProviderKind::Amplitude, Quarn::Analytics::AnalyticsProviderKind::Appsflyer,
                                         Quarn::Analytics::AnalyticsProviderKind::KelvoraDataPlatform})
                .Build());
        collector = services->GameCollector();
    }
    ~PlatformCollectorFixture() override {
        // The services go while the player prefs still exist. The collector member holds its own
        // reference and is released only after this body, with the other members.
        services.reset();
        QuarnPlayerPrefs::Destroy();
        // Empty defaults keep the next test from inheriting this test's folder.
        Prefs::SetDefaultSettings({});
    }

    // The returned function reads the collector at each call and hands out a plain pointer, so it
    // must not outlive the fixture.
    CollectorLookup Lookup() {
        return [this] { return collector.get(); };
    }
    // This is the provider's live list, which grows with each event sent. Copy a payload before
    // sending more, since growth can move the elements; Named() already returns copies.
    const std::vector<std::pair<std::string, EventParameters>>& Events() {
        return services->Front()->ProviderOfKind(Quarn::Analytics::AnalyticsProviderKind::Amplitude)->events;
    }
    Strings EventNames() {
        Strings names;
        for (const auto& event : Events()) names.push_back(event.first);
        return names;
    }
    // Payloads come in sending order, so back() is the latest; the result is empty when no event
    // has that name.
    std::vector<EventParameters> Named(const std::string& name) {
        std::vector<EventParameters> found;
        for (const auto& [event, payload] : Events())
            if (event == name) found.push_back(payload);
        return found;
    }
    // An event's own keys, after the standard payload's.
    Strings OwnKeys(const EventParameters& payload) {
        // The standard payload is built again only for its size. If it has 5 keys and the event
        // has 14 including the two dropped below, 12 remain and the last 7 are the event's own.
        // This counts on the standard keys coming first and on neither dropped key being among
        // them.
        Quarn::Analytics::AnalyticsPayload standard;
        collector->AddStandardPayload(standard);
        Strings keys;
        for (const auto& item : payload.items())
            if (item.key() != "session_id" && item.key() != "event_order") keys.push_back(item.key());
        // The limit keeps the start iterator within the list when a payload has fewer keys than
        // the standard one; the result is then empty.
        const size_t skip = std::min(keys.size(), standard.Json().size());
        return {keys.begin() + static_cast<std::ptrdiff_t>(skip), keys.end()};
    }

    // Declared first and so destroyed last: the data folder outlasts the services and the
    // collector.
    kiln::testing::TestWorld world;
    std::unique_ptr<Quarn::Analytics::AnalyticsServices> services;
    std::shared_ptr<Quarn::Analytics::GameAnalyticsCollector> collector;
};

// A crate manager over crates of the given ids (Standard, series 1), popups recorded by name.
struct CrateWorld {
    // The manager's callbacks hold this object's address and its router's, so it has to stay where
    // it was built.
    explicit CrateWorld(const std::vector<std::string>& crateIds) {
        auto cache = std::make_shared<LRUCache<base::Guid, std::shared_ptr<CrateDropRates>>>(4);
        auto dropRates = std::make_shared<CrateDropRatesManager>(cache, std::make_shared<CrateDropRatesNetworkHandler>());
        CrateManagerServices services;
        services.serverTime = [] { return base::DateTime(2027, 3, 1, 11, 0, 0, base::DateTimeKind::Utc); };
        // Both ways of opening a popup raise one total and closing does not lower it, so the
        // number counts openings, not popups on screen.
        services.openPopup = [this](PopupNames) { ++popups; };
        services.closePopup = [](PopupNames) {};
        services.openPopupWithData = [this](PopupNames, std::shared_ptr<QuarnPopupData>) { ++popups; };
        services.router = &router;
        manager = EventSubscriberDisposable::Create<CrateManager>(dropRates, services);
        // The array starts with an empty list because the loop pushes through it; with no ids the
        // manager still receives an empty list.
        base::WireRecordArray<CrateDTO> crates = std::vector<std::shared_ptr<CrateDTO>>{};
        for (const std::string& id : crateIds) {
            auto dto = std::make_shared<CrateDTO>();
            dto->id = id;
            dto->name = "Standard 1";
            dto->type = static_cast<int32_t>(CrateType::Standard);
            dto->series = 1;
            dto->openingDurationISO8061 = "PT4H";
            crates->push_back(dto);
        }
        manager->SetDataFromServer(crates);
    }
    // Disposing here happens while the router is still alive, as members are destroyed only after
    // this body.
    ~CrateWorld() { manager->Dispose(); }
    EventRouter router;
    std::unique_ptr<CrateManager> manager;
    int popups = 0;
};

inline std::shared_ptr<RewardDataDTO> Reward(RewardData::Type type, int64_t amount) {
    auto dto = std::make_shared<RewardDataDTO>();
    dto->type = static_cast<int32_t>(type);
    dto->amount = amount;
    dto->itemGUID = "";
    return dto;
}

inline base::DateTime March1(int hour) { return base::DateTime(2027, 3, 1, hour, 0, 0, base::DateTimeKind::Utc); }

// "Spring Cup" on 2027-03-01, 10:00 to 19:30: a qualifying round until 14:00, then the all-out
// round; four tiers whose entry fee is 1000 times the tier's number.
inline std::shared_ptr<RaceWeekendDTO> SpringCup(const std::string& id) {
    auto e = std::make_shared<RaceWeekendDTO>();
    e->id = id;
    e->name = "Spring Cup";
    e->themeName = "spring";
    e->startDate = March1(10);
    e->endDate = March1(19);
    e->advertiseFrom = March1(8);
    e->rounds.emplace();
    // Each tuple is round type, start hour and end hour. The second round starts at the hour the
    // first ends, so there is no gap between them.
    for (const auto& [type, start, end] : {std::tuple{0, 10, 14}, std::tuple{2, 14, 19}}) {
        auto r = std::make_shared<RaceWeekendRoundDTO>();
        r->roundType = type;
        r->startDate = March1(start);
        r->endDate = March1(end);
        r->bucketSize = 20;
        r->tracks.emplace();
        auto t = std::make_shared<RaceWeekendTrackConfigDTO>();
        t->id = "track-0";
        t->lapCount = 5;
        r->tracks->push_back(t);
        e->rounds->push_back(r);
    }
    e->difficultyTiers.emplace();
    for (int32_t i = 0; i < 4; ++i) {
        auto tier = std::make_shared<RaceWeekendDifficultyTierDTO>();
        tier->index = i;
        // The index counts from 0 but the tier's number from 1: fees run 1000, 2000, 3000, 4000,
        // while the required division below runs 0, 3, 6, 9.
        tier->eventEntryFee = 1000 * (i + 1);
        tier->raceEntryFee = 250;
        tier->divisionRequired = 3 * i;
        tier->cardPrizeSeries = i + 1;
        e->difficultyTiers->push_back(tier);
    }
    return e;
}

inline std::shared_ptr<RaceWeekendPlayerDataDTO> EnteredPlayer(const std::string& eventId, const std::string& bucket, int32_t tier) {
    auto p = std::make_shared<RaceWeekendPlayerDataDTO>();
    p->quarnId = "me";
    p->eventId = eventId;
    p->status = 0;
    p->difficultyTier = tier;
    // One hour after the fixture's clock, so the entry has not yet expired there.
    p->expiryDate = March1(12);
    p->buckets.emplace();
    p->buckets->push_back(bucket);
    return p;
}

}  // namespace pitlune::test
