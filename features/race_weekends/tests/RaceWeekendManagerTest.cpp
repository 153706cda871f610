#include "features/race_weekends/RaceWeekendManager.h"

#include "app/QZEventCode.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "base/JsonWireReader.h"
#include "features/race_weekends/tests/RaceWeekendFixtures.h"
#include "foundation/EventRouter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace pitlune {
namespace {

using namespace rwtest;
using S = ERaceWeekendState;
constexpr int32_t kStateChanged = static_cast<int32_t>(QZEventCode::RaceWeekendStateChanged);
constexpr int32_t kRewardWaiting = static_cast<int32_t>(QZEventCode::RaceWeekendRewardWaiting);

struct RaceWeekendManagerRig {
    explicit RaceWeekendManagerRig(base::DateTime start = At(11, 0)) : now(start) {
        save = std::make_unique<Save>();
        save->m_quarnId = "me";
        Make();
    }

    void Make() {
        RaceWeekendManager::Services s;
        s.serverTime = [this] { return now; };
        s.isLoaded = [this] { return loaded; };
        s.syncIsReady = [this] { return syncReady; };
        s.routeEvent = [this](int32_t code) {
            ++events[code];
            if (code == kStateChanged && manager && manager->CurrentRaceWeekend()) {
                changes.push_back({now, manager->CurrentRaceWeekend()->GetState()});
            }
        };
        s.currentSave = [this] { return save.get(); };
        s.writeSave = [this] { ++saves; };
        s.requestHandler = &handler;
        GrandPrixSetup spring;
        spring.GPThemeName = "SPRING";
        spring.EventBannerAddress = "gp/spring/banner";
        spring.GameModePanelAddress = "gp/spring/panel";
        spring.TitlePrefabAddress = "gp/spring/title";
        spring.BuffedTeamName = "Falcon Works";
        s.palette = std::make_shared<GrandPrixPalette>(GrandPrixSetup(), std::vector<GrandPrixSetup>{spring});
        if (withDownloader) {
            s.downloadThemeBundles = [this](const std::map<std::string, GPAssetType>& addresses, std::function<void(bool)> done) {
                downloadRequests.push_back(addresses);
                pendingDownload = std::move(done);
            };
        }
        s.themeDownloadLimitSeconds = 20.0f;
        s.preloadAsset = [this](const std::string& address, GPAssetType) { preloaded.push_back(address); };
        s.armRatingPrompt = [this] { ++ratingPrompts; };
        s.completedRaceWeekendEvent = [this](const RaceWeekendData&, const RaceWeekendPlayerData&) { ++completed; };
        s.showHomeScreen = [this] { screens.push_back("home"); };
        s.showRoundResultsScreen = [this](std::shared_ptr<const RaceWeekendResultsData> r) { screens.push_back("results:" + r->RaceWeekendID); };
        s.openLoadingPopup = [this] { screens.push_back("loading"); };
        s.closeLoadingPopup = [this] { screens.push_back("loaded"); };
        s.random = [] { return 3; };
        s.activeTeamLoadout = [this] { return loadout; };
        s.playerTeamRaceScore = [this] { return teamScore; };
        s.playerAndRivalRaceScore = [this] { return raceScores; };
        s.log = [this](RaceWeekendManager::LogKind kind, const std::string&, const std::string& message) {
            if (kind == RaceWeekendManager::LogKind::Error) errors.push_back(message);
        };
        manager = std::make_unique<RaceWeekendManager>(std::move(s));
    }

    // The sync's two calls and its readiness hand-shake, as the sync manager makes them.
    void Sync(std::vector<std::shared_ptr<RaceWeekendDTO>> gpEvents, std::vector<std::shared_ptr<RaceWeekendPlayerDataDTO>> players) {
        manager->Reset();
        manager->SetRaceWeekendDataFromServer(SyncRecords<RaceWeekendDTO>(std::move(gpEvents)));
        manager->SetRaceWeekendPlayerDataFromServer(SyncRecords<RaceWeekendPlayerDataDTO>(std::move(players)));
        if (manager->HasExpiredPlayerData()) {
            syncReady = false;
            readyHandle = manager->OnPlayerEventDataRefreshCompleted().Subscribe([this] {
                syncReady = true;
                readyHandle.Unsubscribe();
            });
        } else {
            syncReady = true;
        }
    }

    void Frame(double dt) {
        now = now.AddSeconds(dt);
        manager->Update(static_cast<float>(dt));
    }
    // Frames until the condition holds (true) or the frame budget runs out (false).
    template <class F>
    bool FramesUntil(F done, double dt = 0.1, int budget = 5000) {
        for (int i = 0; i < budget; ++i) {
            if (done()) return true;
            Frame(dt);
        }
        return done();
    }

    base::DateTime now;
    bool loaded = false;
    bool syncReady = false;
    bool withDownloader = true;
    std::unique_ptr<Save> save;
    int saves = 0;
    RecordingHandler handler;
    std::map<int32_t, int> events;
    std::vector<std::pair<base::DateTime, S>> changes;
    std::vector<std::string> errors;
    std::vector<std::map<std::string, GPAssetType>> downloadRequests;
    std::function<void(bool)> pendingDownload;
    std::vector<std::string> preloaded;
    std::vector<std::string> screens;
    int ratingPrompts = 0;
    int completed = 0;
    std::optional<TeamLoadoutData> loadout;
    // The live race: none between races.
    std::optional<int32_t> teamScore;
    std::optional<std::pair<int32_t, int32_t>> raceScores;
    base::EventHandle readyHandle;
    std::unique_ptr<RaceWeekendManager> manager;
};

std::shared_ptr<RaceWeekendResultsResponse> ResultsReply(std::shared_ptr<RaceWeekendPlayerDataDTO> player) {
    auto r = std::make_shared<RaceWeekendResultsResponse>();
    r->gpEventPlayerData = std::move(player);
    return r;
}

TEST(RaceWeekendManager, OneStateChangePerBoundaryWithinTheUpdateInterval) {
    RaceWeekendManagerRig rig(At(9, 59, 50));
    rig.Sync({Event("E1")}, {});
    ASSERT_TRUE(rig.manager->CurrentRaceWeekend());  // advertised from 8:00: current before it starts
    // Boot: passes every 0.1 s.
    ASSERT_TRUE(rig.FramesUntil([&] { return rig.now >= At(10, 0, 2); }));
    ASSERT_EQ(rig.changes.size(), 3u);
    EXPECT_EQ(rig.changes[0].second, S::NotStarted);
    EXPECT_EQ(rig.changes[1].second, S::PostQualifying1);
    EXPECT_EQ(rig.changes[2].second, S::Qualifying1);
    // At exactly 10:00 the first round is not open yet; it opens right after.
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_GE(rig.changes[i].first, At(10, 0));
        EXPECT_LE((rig.changes[i].first - At(10, 0)).Ticks(), base::TimeSpan::FromSeconds(0.1001).Ticks());
    }
    // After boot: every 30 s, one event for the round's client end.
    rig.loaded = true;
    ASSERT_TRUE(rig.FramesUntil([&] { return rig.now >= At(11, 52); }, 1.0, 10000));
    ASSERT_EQ(rig.changes.size(), 4u);
    EXPECT_EQ(rig.changes[3].second, S::PostQualifying1);
    EXPECT_GT(rig.changes[3].first, At(11, 50));
    EXPECT_LE((rig.changes[3].first - At(11, 50)).Ticks(), base::TimeSpan::FromSeconds(31).Ticks());
    EXPECT_EQ(rig.events[kStateChanged], 4);
}

// An event as the backend sends it, its dates in "Z" form: five rounds from `start` (2 h, 2 h,
// 55 min, 2 h, 2 h with a 5-minute gap before the opening round), the event ending 30 minutes
// after the last round.
std::string EventText(const std::string& id, base::DateTime start) {
    const auto text = [](base::DateTime d) {
        return "\"" + base::DateTime::SpecifyKind(d, base::DateTimeKind::Utc).ToIsoString() + "\"";
    };
    const base::DateTime bounds[][2] = {
        {start, start.AddHours(2)},
        {start.AddHours(2), start.AddHours(4)},
        {start.AddHours(4), start.AddMinutes(4 * 60 + 55)},
        {start.AddHours(5), start.AddHours(7)},
        {start.AddHours(7), start.AddHours(9)},
    };
    const int types[] = {0, 0, 0, 1, 2};
    std::string rounds;
    for (size_t i = 0; i < 5; ++i) {
        if (!rounds.empty()) rounds += ",";
        rounds += "{\"roundType\":" + std::to_string(types[i]) + ",\"startDate\":" + text(bounds[i][0]) +
                  ",\"endDate\":" + text(bounds[i][1]) + ",\"bucketSize\":20,\"tracks\":[{\"id\":\"track-0\",\"lapCount\":5}]}";
    }
    return "{\"id\":\"" + id + "\",\"startDate\":" + text(start) + ",\"endDate\":" + text(start.AddMinutes(9 * 60 + 30)) +
           ",\"name\":\"Night Cup\",\"advertiseFrom\":" + text(start.AddHours(-2)) + ",\"rounds\":[" + rounds +
           "],\"themeName\":\"spring\",\"difficultyTiers\":[{\"index\":0,\"eventEntryFee\":1000}]}";
}

// The process zone only ever changes how a date is printed: an event read from the wire under
// any zone, on the days those zones change their clocks, has the same state, round, timer date
// and registration at each boundary and a second either side, and the manager announces its
// state changes at the same server instants. (The device clock never reaches these: the manager
// reads only the game's server clock, which follows the backend's stamp.)
TEST(RaceWeekendManager, NoRoundBoundaryMovesWithTheProcessZone) {
    struct Night {
        const char* id;
        base::DateTime start;  // the first round spans the zone's change
    };
    const Night nights[] = {
        {"EUROPE", base::DateTime(2027, 3, 28, 0, 0, 0, base::DateTimeKind::Utc)},     // 01:00 UTC, Berlin and London
        {"AMERICA", base::DateTime(2027, 3, 14, 6, 0, 0, base::DateTimeKind::Utc)},    // 07:00 UTC, New York
        {"AUSTRALIA", base::DateTime(2027, 4, 3, 15, 0, 0, base::DateTimeKind::Utc)},  // 16:00 UTC, Sydney
    };
    // Per event: the wire dates' ticks, then per probe the state, round, timer ticks and
    // registration; and the manager's announced changes over the first round's span.
    const auto measure = [&] {
        std::vector<int64_t> out;
        for (const Night& night : nights) {
            const auto dto = base::ReadWire<RaceWeekendDTO>(EventText(night.id, night.start), "gpEvent");
            base::DateTime now;
            RaceWeekendData data(*dto, [&now] { return now; });
            out.push_back(data.StartDate.Ticks());
            std::vector<base::DateTime> probes = {data.StartDate, data.EndDate};
            for (const RaceWeekendRound& round : data.Rounds()) {
                out.push_back(round.StartDate.Ticks());
                probes.insert(probes.end(), {round.StartDate, round.ClientEndDate, round.EndDate});
            }
            for (const base::DateTime at : probes) {
                for (const int delta : {-1, 0, 1}) {
                    now = at.AddSeconds(delta);
                    const RaceWeekendRound* round = data.GetCurrentRound();
                    out.insert(out.end(), {static_cast<int64_t>(data.GetState()), round ? static_cast<int64_t>(round->RoundType) : -1,
                                           data.GetNextTimerDate().Ticks(), data.IsRegistrationOpen(now) ? 1 : 0});
                }
            }
            RaceWeekendManagerRig rig(night.start.AddSeconds(-5));
            rig.Sync({base::ReadWire<RaceWeekendDTO>(EventText(night.id, night.start), "gpEvent")}, {});
            EXPECT_TRUE(rig.FramesUntil([&] { return rig.now >= night.start.AddHours(2).AddSeconds(5); }, 0.5, 20000));
            EXPECT_GE(rig.changes.size(), 3u) << night.id;  // not started, then the first round open and closed
            for (const auto& [at, state] : rig.changes) out.insert(out.end(), {at.Ticks(), static_cast<int64_t>(state)});
        }
        return out;
    };
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "UTC", 1);
    tzset();
    const std::vector<int64_t> utc = measure();
    for (const char* zone : {"Europe/Berlin", "Europe/London", "America/New_York", "Australia/Sydney"}) {
        setenv("TZ", zone, 1);
        tzset();
        EXPECT_EQ(measure(), utc) << zone;
    }
    if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();

    // The instants are the ones written, and the table is not trivial: the first night's first
    // round opens a second after its start and closes 10 minutes before its server end.
    ASSERT_FALSE(utc.empty());
    EXPECT_EQ(utc[0], nights[0].start.Ticks());
    base::DateTime now;
    const auto dto = base::ReadWire<RaceWeekendDTO>(EventText("EUROPE", nights[0].start), "gpEvent");
    RaceWeekendData data(*dto, [&now] { return now; });
    now = nights[0].start.AddSeconds(1);
    EXPECT_EQ(data.GetState(), S::Qualifying1);
    now = nights[0].start.AddMinutes(110).AddSeconds(1);
    EXPECT_EQ(data.GetState(), S::PostQualifying1);
}

TEST(RaceWeekendManager, IntakeClassifiesEventsAndRefusesMalformedOnes) {
    RaceWeekendManagerRig rig(At(12, 0));
    auto broken = Event("BROKEN");
    broken->rounds->at(4)->roundType = 1;  // two opening rounds
    auto tomorrow = Event("TOMORROW", 1);
    tomorrow->advertiseFrom = At(13, 0);
    auto far = Event("FAR", 5);
    far->advertiseFrom = At(12, 0, 0, 5);
    auto startsNow = Event("NOW");
    startsNow->startDate = At(12, 0);
    rig.Sync({broken, Event("E1"), tomorrow, far, startsNow}, {});
    EXPECT_EQ(rig.manager->CurrentRaceWeekend()->RaceWeekendID, "E1");
    EXPECT_EQ(rig.manager->ScheduledRaceWeekends().count("TOMORROW"), 1u);
    EXPECT_EQ(rig.manager->ScheduledRaceWeekends().count("FAR"), 0u);
    EXPECT_EQ(rig.manager->CompletedRaceWeekends().count("NOW"), 1u);  // starting exactly now counts as over
    ASSERT_FALSE(rig.errors.empty());
    EXPECT_NE(rig.errors[0].find("BROKEN"), std::string::npos);
    // The theme download still comes and ends the wait on success or failure.
    ASSERT_EQ(rig.downloadRequests.size(), 1u);
    EXPECT_EQ(rig.downloadRequests[0].size(), 3u);
    EXPECT_FALSE(rig.manager->RaceWeekendBundlesReady());
    rig.pendingDownload(false);
    EXPECT_TRUE(rig.manager->RaceWeekendBundlesReady());
    EXPECT_EQ(rig.preloaded.size(), 3u);
    // A later sync without a running event keeps the current one.
    rig.manager->SetRaceWeekendDataFromServer(SyncRecords<RaceWeekendDTO>(std::vector<std::shared_ptr<RaceWeekendDTO>>{}));
    EXPECT_EQ(rig.manager->CurrentRaceWeekend()->RaceWeekendID, "E1");
}

TEST(RaceWeekendManager, ThemeDownloadThatNeverAnswersEndsAtItsLimit) {
    RaceWeekendManagerRig rig(At(12, 0));
    rig.Sync({Event("E1")}, {});
    EXPECT_FALSE(rig.manager->RaceWeekendBundlesReady());
    ASSERT_TRUE(rig.FramesUntil([&] { return rig.manager->RaceWeekendBundlesReady(); }, 0.5, 100));
    EXPECT_GE(rig.now, At(12, 0, 20));
    rig.pendingDownload(true);  // a late answer changes nothing
    EXPECT_EQ(rig.preloaded.size(), 3u);
    // No downloader at all: ready at once.
    RaceWeekendManagerRig bare(At(12, 0));
    bare.withDownloader = false;
    bare.Make();
    bare.Sync({Event("E1")}, {});
    EXPECT_TRUE(bare.manager->RaceWeekendBundlesReady());
}

TEST(RaceWeekendManager, ThemeOverrideAppliesByExactTheme) {
    RaceWeekendManagerRig rig(At(12, 0));
    rig.manager->SetConfigValues(nlohmann::ordered_json::parse(R"({
        "MaxRecomendedGPEntryFeePercentage": 0.5,
        "GPThemeOverrides": {"ThemeOverrides": [
            {"ThemeName": "spring", "TitleColor": "red"},
            {"ThemeName": "SPRING", "BannerSpriteAddress": "gp/override/banner", "TitleColor": "white"}]}})"));
    EXPECT_FLOAT_EQ(rig.manager->MaxRecommendedGPEntryFeePercentage(), 0.5f);
    rig.Sync({Event("E1")}, {});
    EXPECT_EQ(rig.manager->CurrentRaceWeekend()->ThemeOverrides.TitleColor, "white");
    EXPECT_EQ(rig.downloadRequests[0].count("gp/override/banner"), 1u);
    rig.manager->SetConfigValues(nlohmann::ordered_json::object());
    EXPECT_FLOAT_EQ(rig.manager->MaxRecommendedGPEntryFeePercentage(), 0.75f);
}

// Boot with the running event's and a past event's player data both expired: one round trip
// each, then the sync is ready; the same when the server fails, and on the finished variant.
TEST(RaceWeekendManager, BootWithTwoExpiredRecords) {
    struct Case {
        const char* name;
        int32_t currentStatus;  // 3: the finished variant
        int32_t firstFailure;   // 0: answered
        int32_t secondFailure;
        bool currentKept;
    };
    const Case cases[] = {
        {"answered", 0, 0, 0, true},
        {"500", 0, 500, 500, true},
        {"400 on the past record", 0, 0, 400, true},
        {"finished variant fails", 3, 500, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaceWeekendManagerRig rig(At(12, 30, 0, 2));
        auto current = Player("E1", c.currentStatus, {"A", "", "", "", ""}, At(12, 0, 0, 2));
        auto past = Player("OLD", 1, {"X", "Y", "Z", "", ""}, At(20, 0, 0, 1));
        auto pastEvent = Event("OLD");  // ended yesterday
        rig.Sync({Event("E1", 1), pastEvent}, {current, past});
        ASSERT_FALSE(rig.syncReady);
        rig.Frame(0.0);
        ASSERT_EQ(rig.handler.calls.size(), 1u);
        EXPECT_EQ(rig.handler.calls[0].Url, "api/game/gpevent/refreshplayerdata");
        EXPECT_EQ(rig.handler.calls[0].Payload->at("eventId"), "E1");
        EXPECT_EQ(rig.handler.calls[0].ReplyTypeName, c.currentStatus == 3 ? "RaceWeekendResponse" : "RaceWeekendResultsResponse");
        EXPECT_EQ(rig.handler.calls[0].MaxRetries, 1);
        if (c.firstFailure) {
            rig.handler.Fail(0, c.firstFailure);
        } else {
            rig.handler.Succeed(0, ResultsReply(Player("E1", c.currentStatus, {"A", "", "", "", ""}, At(12, 0, 0, 2))));  // still expired
        }
        EXPECT_FALSE(rig.manager->IsRefreshingPlayerData());
        rig.Frame(0.1);
        ASSERT_EQ(rig.handler.calls.size(), 2u);
        EXPECT_EQ(rig.handler.calls[1].Payload->at("eventId"), "OLD");
        if (c.secondFailure) {
            rig.handler.Fail(1, c.secondFailure);
        } else {
            rig.handler.Succeed(1, ResultsReply(Player("OLD", 1, {"X", "Y", "Z", "", ""}, At(12, 0, 0, 9))));
        }
        rig.Frame(0.1);
        EXPECT_TRUE(rig.syncReady);
        // Nothing is asked again within 30 s of the attempts, however often the boot passes run.
        ASSERT_TRUE(rig.FramesUntil([&] { return rig.now >= At(12, 30, 29, 2); }));
        EXPECT_EQ(rig.handler.calls.size(), 2u);
        EXPECT_EQ(rig.manager->CurrentRaceWeekendPlayerData() != nullptr, c.currentKept);
        if (c.secondFailure == 400) {
            EXPECT_TRUE(rig.manager->CurrentRaceWeekendPlayerData()->IsRegistered());
            EXPECT_EQ(rig.manager->GetPlayerDataFromRaceWeekendID("OLD"), nullptr);
        }
        // 30 s after the attempt the expired record goes again.
        ASSERT_TRUE(rig.FramesUntil([&] { return rig.handler.calls.size() == 3; }));
        EXPECT_GE(rig.now, At(12, 30, 30, 2));
    }
}

// Expired data of an event the sync no longer sends cannot be refreshed: logged once per 30 s,
// and boot goes on.
TEST(RaceWeekendManager, ExpiredDataOfAnUnknownEventDoesNotHoldBoot) {
    RaceWeekendManagerRig rig(At(12, 30));
    rig.Sync({Event("E1")}, {Player("GONE", 1, {"X", "", "", "", ""}, At(12, 0))});
    ASSERT_FALSE(rig.syncReady);
    ASSERT_TRUE(rig.FramesUntil([&] { return rig.now >= At(12, 30, 29); }));
    EXPECT_TRUE(rig.syncReady);
    EXPECT_TRUE(rig.handler.calls.empty());
    EXPECT_EQ(rig.errors.size(), 1u);
    EXPECT_FALSE(rig.manager->IsRefreshingPlayerData());
}

TEST(RaceWeekendManager, RegistrationAnswersOnEveryOutcome) {
    RaceWeekendManagerRig rig(At(11, 0));
    rig.Sync({Event("E1")}, {});
    std::vector<bool> answers;
    auto cb = [&answers](bool registered) { answers.push_back(registered); };
    rig.manager->RegisterForEvent(1, cb);
    ASSERT_EQ(rig.handler.calls.size(), 1u);
    EXPECT_EQ(rig.handler.calls[0].Url, "api/game/gpevent/register");
    EXPECT_EQ(*rig.handler.calls[0].Payload, (nlohmann::ordered_json{{"eventId", "E1"}, {"tier", 1}}));
    EXPECT_EQ(rig.handler.calls[0].Context->CurrencyDecreaseReason(), "GPRegistrationFee");
    auto reply = std::make_shared<RaceWeekendResponse>();
    reply->gpEventPlayerData = Player("E1", 0, {"B1", "", "", "", ""}, At(12, 0), 1);
    rig.handler.Succeed(0, reply);
    rig.manager->RegisterForEvent(1, cb);
    rig.handler.Fail(1, 500);
    rig.manager->RegisterForEvent(1, cb);
    rig.handler.Fail(2, 499);
    rig.handler.dropAll = true;
    rig.manager->RegisterForEvent(1, cb);
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(rig.manager->GetCurrentPlayerDifficultyTier(*rig.manager->CurrentRaceWeekend())->DifficultyIndex, 1);
}

// Only a registration the server accepted reports the entry, with the player's tier's fee and
// the best power against the recommended score of the tier asked for.
TEST(RaceWeekendManager, AnAcceptedRegistrationReportsTheEntryOnce) {
    RaceWeekendManagerRig rig(At(11, 0));
    rig.Sync({Event("E1")}, {});
    std::vector<std::tuple<int32_t, int32_t, bool>> entries;
    std::vector<int32_t> tiersAsked;
    RaceWeekendManager::AnalyticsHooks hooks;
    hooks.enteredRaceWeekend = [&entries](int32_t fee, int32_t best, bool low) { entries.emplace_back(fee, best, low); };
    hooks.bestPossibleLoadoutPower = [] { return 800; };
    hooks.recommendedTeamScore = [&tiersAsked](int32_t tier) {
        tiersAsked.push_back(tier);
        return tier == 1 ? 900 : 500;
    };
    rig.manager->SetAnalyticsHooks(hooks);
    rig.manager->RegisterForEvent(1, [](bool) {});
    rig.handler.Fail(0, 500);
    EXPECT_TRUE(entries.empty());
    rig.manager->RegisterForEvent(1, [](bool) {});
    auto reply = std::make_shared<RaceWeekendResponse>();
    reply->gpEventPlayerData = Player("E1", 0, {"B1", "", "", "", ""}, At(12, 0), 1);
    rig.handler.Succeed(1, reply);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], (std::tuple<int32_t, int32_t, bool>{2000, 800, true}));
    EXPECT_EQ(tiersAsked, (std::vector<int32_t>{1}));
}

TEST(RaceWeekendManager, OutOfRangeTierIsNoTierAndDuplicateCardsKeepTheFirst) {
    RaceWeekendManagerRig rig(At(11, 0));
    auto event = Event("E1");
    auto challenge = std::make_shared<RaceWeekendLoadoutChallengeDTO>();
    challenge->requirements.emplace();
    for (int32_t level : {2, 7}) {
        auto r = std::make_shared<LoadoutChallengeRequirementDTO>();
        r->cardId = "wing";
        r->minLevel = level;
        challenge->requirements->push_back(r);
    }
    event->difficultyTiers->at(0)->loadoutChallenges = base::WireRecordArray<RaceWeekendLoadoutChallengeDTO>{{challenge}};
    rig.Sync({event}, {Player("E1", 0, {"A", "", "", "", ""}, At(13, 0), 0)});
    ASSERT_EQ(rig.manager->PlayerLoadoutChallengeCards().size(), 1u);
    EXPECT_EQ(rig.manager->PlayerLoadoutChallengeCards().at("wing").Requirement.MinLevel, 3);
    ASSERT_NE(rig.manager->TryGetCardLoadoutChallengeInfo("wing"), nullptr);
    EXPECT_EQ(rig.manager->TryGetCardLoadoutChallengeInfo("wing")->Requirement.MinLevel, 3);
    EXPECT_EQ(rig.manager->TryGetCardLoadoutChallengeInfo("engine"), nullptr);
    // The boosted team of the event's theme.
    EXPECT_EQ(rig.manager->GetTeamEventForRaceWeekend(rig.manager->CurrentRaceWeekend().get()), "Falcon Works");
    EXPECT_EQ(rig.manager->GetTeamEventForRaceWeekend(nullptr), "");
    rig.errors.clear();
    rig.Sync({Event("E1")}, {Player("E1", 0, {"A", "", "", "", ""}, At(13, 0), 7)});
    EXPECT_EQ(rig.manager->GetCurrentPlayerDifficultyTier(*rig.manager->CurrentRaceWeekend()), nullptr);
    EXPECT_EQ(rig.manager->TryGetPlayerLoadoutChallenge(), nullptr);
    EXPECT_FALSE(rig.errors.empty());
}

// The loadout router events reach the manager: with a challenge for the player's round each
// changed slot of the active loadout counts from the loaded loadout on, the challenge is tested
// on it (passing, conditions met); the pre-race report sends the count and clears it. Without a
// challenge a change clears the count. A manager gone hears nothing.
TEST(RaceWeekendManager, LoadoutChangesAreCountedAgainstTheRoundsChallengeAndReportedBeforeTheRace) {
    RaceWeekendManagerRig rig(At(11, 0));
    auto event = Event("E1");
    auto challenge = std::make_shared<RaceWeekendLoadoutChallengeDTO>();
    challenge->requirements.emplace();
    for (const char* card : {"wing", "driver-b"}) {
        auto r = std::make_shared<LoadoutChallengeRequirementDTO>();
        r->cardId = card;
        r->minLevel = 1;  // level 2 of the loadout
        challenge->requirements->push_back(r);
    }
    event->difficultyTiers->at(0)->loadoutChallenges = base::WireRecordArray<RaceWeekendLoadoutChallengeDTO>{{challenge}};
    rig.Sync({event}, {Player("E1", 0, {"A", "", "", "", ""}, At(13, 0), 0)});
    ASSERT_NE(rig.manager->TryGetPlayerLoadoutChallenge(), nullptr);
    std::vector<int32_t> edited;
    int opened = 0;
    RaceWeekendManager::AnalyticsHooks hooks;
    hooks.preRaceLoadoutEdited = [&edited](int32_t changes) { edited.push_back(changes); };
    hooks.preRaceScreenOpened = [&opened] { ++opened; };
    rig.manager->SetAnalyticsHooks(hooks);
    auto& cache = rig.manager->LoadoutChallengeAnalytics();

    TeamLoadoutData loadout;
    loadout.m_driver1Component = CardIdentifier("driver-a", 1);
    loadout.m_frontWingComponent = CardIdentifier("wing", 1);
    rig.loadout = loadout;
    cache.SetNumberOfLoadoutChangesForRace(5);
    EventRouter::Global().RouteEvent(QZEventCode::SavedLoadoutsLoaded);
    EXPECT_EQ(cache.NumberOfLoadoutChangesForRace(), 0) << "the loaded loadout starts the count";
    EventRouter::Global().RouteEvent(QZEventCode::LoadoutChanged);
    EXPECT_EQ(cache.NumberOfLoadoutChangesForRace(), 0) << "nothing changed";
    EXPECT_FALSE(rig.manager->IsPlayerPassingCurrentLoadoutChallenge()) << "the wing is one level short";

    rig.loadout->m_frontWingComponent.Level = 2;
    EventRouter::Global().RouteEvent(QZEventCode::LoadoutChanged);
    EXPECT_TRUE(rig.manager->IsPlayerPassingCurrentLoadoutChallenge()) << "one of the two cards is enough";
    EXPECT_EQ(cache.NumberOfLoadoutChallengeConditionsMetForRace, 1);
    rig.loadout->m_driver1Component = CardIdentifier("driver-b", 2);
    rig.loadout->m_engineComponent = CardIdentifier("engine", 1);
    EventRouter::Global().RouteEvent(QZEventCode::LoadoutChanged);
    EXPECT_EQ(cache.NumberOfLoadoutChangesForRace(), 3) << "a level, then a driver and an engine";
    EXPECT_EQ(cache.NumberOfLoadoutChallengeConditionsMetForRace, 2);

    rig.manager->FirePreRaceScreenClickAnalytics();
    rig.manager->FirePreRaceLoadoutEditedAnalytics();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(edited, (std::vector<int32_t>{3}));
    EXPECT_EQ(cache.NumberOfLoadoutChangesForRace(), 0) << "cleared once reported";

    // The same event without a challenge: a change clears the count and passes nothing.
    rig.Sync({Event("E1")}, {Player("E1", 0, {"A", "", "", "", ""}, At(13, 0), 0)});
    cache.SetNumberOfLoadoutChangesForRace(2);
    EventRouter::Global().RouteEvent(QZEventCode::LoadoutChanged);
    EXPECT_FALSE(rig.manager->IsPlayerPassingCurrentLoadoutChallenge());
    EXPECT_EQ(cache.NumberOfLoadoutChangesForRace(), 0);

    rig.manager.reset();
    EventRouter::Global().RouteEvent(QZEventCode::LoadoutChanged);
    EventRouter::Global().RouteEvent(QZEventCode::SavedLoadoutsLoaded);
}

// A finished race-weekend race is reported with the team's score and the tier's race fee and its
// payload kept; after the round-up its loadout-challenge report goes once with that payload and
// the last race points reward of an earned bonus. Without a live race, or with no payload kept,
// nothing goes and the error is logged.
TEST(RaceWeekendManager, AFinishedRaceIsReportedThenItsLoadoutChallengeOnceWithTheKeptPayload) {
    RaceWeekendManagerRig rig(At(11, 0));
    rig.Sync({Event("E1")}, {Player("E1", 0, {"A", "", "", "", ""}, At(13, 0), 1)});
    std::vector<std::tuple<int32_t, int32_t, bool>> finished;
    std::vector<std::string> reports;
    RaceWeekendManager::AnalyticsHooks hooks;
    hooks.finishedRaceWeekendRace = [&finished](int32_t points, int32_t fee, bool won) {
        finished.emplace_back(points, fee, won);
        return std::any(std::string("race-") + std::to_string(finished.size()));
    };
    hooks.finishedRaceWeekendRaceWithLoadoutChallenge = [&reports](int32_t met, bool bonus, int32_t points, int32_t challengePoints,
                                                                   int32_t player, int32_t rival, const std::any& payload) {
        reports.push_back(std::to_string(met) + (bonus ? " bonus " : " - ") + std::to_string(points) + " " + std::to_string(challengePoints) + " " +
                          std::to_string(player) + " " + std::to_string(rival) + " " + std::any_cast<std::string>(payload));
    };
    rig.manager->SetAnalyticsHooks(hooks);
    const auto tierFee = rig.manager->GetCurrentPlayerDifficultyTier(*rig.manager->CurrentRaceWeekend())->PricePerRace;
    const std::vector<std::shared_ptr<RewardData>> rewards = {std::make_shared<RewardData>(RewardData::Type::RacePoints, "", 30),
                                                              std::make_shared<RewardData>(RewardData::Type::SoftCurrency, "", 500),
                                                              std::make_shared<RewardData>(RewardData::Type::RacePoints, "", 40)};

    rig.teamScore = 120;
    rig.raceScores = std::make_pair(120, 95);
    rig.manager->LoadoutChallengeAnalytics().NumberOfLoadoutChallengeConditionsMetForRace = 2;
    rig.manager->RaceWeekendRaceCompleted(true);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], (std::tuple<int32_t, int32_t, bool>{120, tierFee, true}));
    EXPECT_EQ(rig.save->m_raceWeekendRaceCount, 1);
    rig.manager->FireRaceWeekendRaceCompletedLoadoutChallengeAnalytics(rewards, true);
    rig.manager->FireRaceWeekendRaceCompletedLoadoutChallengeAnalytics(rewards, true);
    EXPECT_EQ(reports, (std::vector<std::string>{"2 bonus 160 40 120 95 race-1"})) << "the last race points reward, once";
    ASSERT_EQ(rig.errors.size(), 1u);
    EXPECT_EQ(rig.errors[0], "Can't send RaceWeekendRaceCompletedLoadoutChallengeAnalytics analytics because cached race analytics is null!");

    // A second race without the bonus earned; then the race gone before the round-up.
    rig.teamScore.reset();
    rig.manager->RaceWeekendRaceCompleted(false);
    EXPECT_EQ(std::get<0>(finished.at(1)), 0) << "no team: no points";
    rig.manager->FireRaceWeekendRaceCompletedLoadoutChallengeAnalytics(rewards, false);
    EXPECT_EQ(reports.back(), "2 - 120 0 120 95 race-2");
    rig.manager->RaceWeekendRaceCompleted(false);
    rig.raceScores.reset();
    rig.manager->FireRaceWeekendRaceCompletedLoadoutChallengeAnalytics(rewards, true);
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(rig.errors.back(), "Can't send RaceWeekendRaceCompletedLoadoutChallengeAnalytics analytics because Game.Race is null!");
    EXPECT_TRUE(rig.manager->HasFinishedRaceAnalyticsPayload()) << "kept until a race can report it";
    EXPECT_EQ(rig.save->m_raceWeekendRaceCount, 3);
}

TEST(RaceWeekendManager, LeaderboardIntake) {
    RaceWeekendManagerRig rig(At(11, 0));
    rig.Sync({Event("E1")}, {Player("E1", 0, {"B1", "", "", "", ""}, At(13, 0))});
    // Positions 2, 1, 1: order 1, 1, 2 and dense ranks 1, 1, 2.
    rig.manager->ParseLeaderboardData(base::WireRecordArray<RaceWeekendLeaderboardEntryDTO>{
        {Row("a", 2, "B1"), Row("b", 1, "B1"), Row("c", 1, "B1")}});
    const auto* board = rig.manager->GetLeaderboard("B1");
    ASSERT_NE(board, nullptr);
    std::vector<int32_t> ranks;
    for (const auto& e : *board) ranks.push_back(e.Rank);
    EXPECT_EQ(ranks, (std::vector<int32_t>{1, 1, 2}));
    EXPECT_EQ((*board)[2].QuarnID, "a");
    // An empty reply stores nothing and keeps the board.
    rig.manager->ParseLeaderboardData(base::WireRecordArray<RaceWeekendLeaderboardEntryDTO>(std::vector<std::shared_ptr<RaceWeekendLeaderboardEntryDTO>>{}));
    EXPECT_EQ(rig.manager->GetLeaderboard("B1")->size(), 3u);

    // The rating prompt for the player at index 9, not 10; race scores only from the current bucket.
    for (int32_t playerIndex : {10, 9}) {
        std::vector<std::shared_ptr<RaceWeekendLeaderboardEntryDTO>> rows;
        for (int32_t i = 0; i < 12; ++i) rows.push_back(Row(i == playerIndex ? "me" : "p" + std::to_string(i), i + 1, "B1", {5, 6, 7}));
        rig.manager->ParseLeaderboardData(base::WireRecordArray<RaceWeekendLeaderboardEntryDTO>{rows});
        EXPECT_EQ(rig.ratingPrompts, playerIndex == 9 ? 1 : 0);
    }
    EXPECT_EQ(rig.manager->CurrentRaceWeekendPlayerData()->RaceProgress, (std::vector<int64_t>{5, 6, 7}));
    EXPECT_EQ(rig.manager->GetPlayerPositionInLeaderboard("B1"), 9);
    rig.manager->ParseLeaderboardData(base::WireRecordArray<RaceWeekendLeaderboardEntryDTO>{{Row("me", 1, "OTHER", {1})}});
    EXPECT_EQ(rig.manager->CurrentRaceWeekendPlayerData()->RaceProgress, (std::vector<int64_t>{5, 6, 7}));
    RaceWeekendLeaderboardEntry entry;
    EXPECT_FALSE(rig.manager->TryGetPlayerLeaderboardDetails("NOPE", entry));
    EXPECT_EQ(entry.DisplayName, "Fake User");

    // The pass line: ranks within ceil(n / 2) that raced.
    std::vector<RaceWeekendLeaderboardEntry> five(5);
    for (int32_t i = 0; i < 5; ++i) {
        five[static_cast<size_t>(i)].Rank = i + 1;
        five[static_cast<size_t>(i)].RaceScores = {1};
    }
    EXPECT_EQ(RaceWeekendManager::CalculatePromotionThreshold(five), 3);
    five[1].RaceScores.clear();
    EXPECT_EQ(RaceWeekendManager::CalculatePromotionThreshold(five), 2);
    EXPECT_EQ(RaceWeekendManager::CalculatePromotionThreshold({}), 0);
}

TEST(RaceWeekendManager, GpCompletedOncePerEvent) {
    RaceWeekendManagerRig rig(At(18, 0));
    rig.Sync({Event("E1")}, {Player("E1", 2, {"A", "", "", "D", "E"}, At(20, 0))});
    for (int i = 0; i < 2; ++i) {
        rig.manager->ParseLeaderboardData(base::WireRecordArray<RaceWeekendLeaderboardEntryDTO>{{Row("me", 1, "E", {1, 2, 3})}});
    }
    EXPECT_EQ(rig.completed, 1);
    EXPECT_EQ(rig.save->m_lastRaceWeekendCompletedId, "E1");
}

// Round ends, passed and failed: results cached in the save, kept across a session restart
// and a process restart, shown oldest first; unshowable ones dropped.
TEST(RaceWeekendManager, RoundResultsAcrossRestart) {
    RaceWeekendManagerRig rig(At(12, 30));
    rig.Sync({Event("E1")}, {Player("E1", 0, {"A", "", "", "", ""}, At(12, 0))});
    rig.Frame(0.0);
    ASSERT_EQ(rig.handler.calls.size(), 1u);
    // Moved on from round 1 to round 2's bucket: a failed-round result of round 1 is cached.
    rig.handler.Succeed(0, ResultsReply(Player("E1", 0, {"A", "B", "", "", ""}, At(14, 0))));
    EXPECT_EQ(rig.events[kRewardWaiting], 1);
    // The same state, bucket and no rewards: nothing more.
    rig.now = At(14, 0, 1);
    rig.manager->RefreshRaceWeekendPlayerData();
    ASSERT_EQ(rig.handler.calls.size(), 2u);
    rig.handler.Succeed(1, ResultsReply(Player("E1", 0, {"A", "B", "", "", ""}, At(16, 0))));
    EXPECT_EQ(rig.events[kRewardWaiting], 1);
    // Qualified: a passed result.
    rig.now = At(16, 0, 1);
    rig.manager->RefreshRaceWeekendPlayerData();
    rig.handler.Succeed(2, ResultsReply(Player("E1", 1, {"A", "B", "C", "", ""}, At(18, 0))));
    EXPECT_EQ(rig.events[kRewardWaiting], 2);
    ASSERT_EQ(rig.save->m_raceWeekendRewards.size(), 2u);

    // Process restart: the save goes through its file form; the event has left the sync.
    const std::string file = SaveManager::SerializeSave(*rig.save);
    RaceWeekendManagerRig after(At(12, 0, 0, 3));
    after.save = SaveManager::ParseSave(file, "save");
    after.Make();
    after.Sync({}, {});
    after.manager->LoadCachedRaceweekendRewards();
    auto first = after.manager->GetFirstResultsToShow();
    ASSERT_NE(first, nullptr);
    auto results = after.manager->CachedResults();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]->ResultsRound, ERaceWeekendRoundType::QualifyingRound1);
    EXPECT_FALSE(results[0]->Success);
    EXPECT_EQ(results[1]->ResultsRound, ERaceWeekendRoundType::QualifyingRound3);  // the last qualifying round entered
    EXPECT_TRUE(results[1]->Success);
    // Showing it fetches the bucket's board first, behind the loading popup.
    after.manager->ShowRaceWeekendResults(first);
    ASSERT_EQ(after.handler.calls.size(), 1u);
    EXPECT_EQ(after.handler.calls[0].Url, "api/game/gpevents/leaderboard/E1/A");
    after.handler.Fail(0, 500);
    EXPECT_EQ(after.screens, (std::vector<std::string>{"loading", "loaded", "results:E1"}));
    // The failed board flags the event's results in the save; they stay, through another process
    // restart, and the next showing fetches the board again.
    ASSERT_EQ(after.save->m_raceWeekendRewards.size(), 2u);
    const std::string flagged = SaveManager::SerializeSave(*after.save);
    RaceWeekendManagerRig again(At(12, 0, 0, 3));
    again.save = SaveManager::ParseSave(flagged, "save");
    again.Make();
    again.Sync({}, {});
    again.manager->LoadCachedRaceweekendRewards();
    ASSERT_EQ(again.manager->CachedResults().size(), 2u);
    EXPECT_TRUE(again.manager->CachedResults()[0]->LeaderboardRequestFails);
    const auto retried = again.manager->GetFirstResultsToShow();
    ASSERT_NE(retried, nullptr);
    EXPECT_EQ(retried->RaceWeekendID, "E1");
    again.manager->ShowRaceWeekendResults(retried);
    ASSERT_EQ(again.handler.calls.size(), 1u);
    EXPECT_EQ(again.handler.calls[0].Url, "api/game/gpevents/leaderboard/E1/A");
    auto board = std::make_shared<RaceWeekendResponse>();
    board->gpLeaderboardEntries = base::WireRecordArray<RaceWeekendLeaderboardEntryDTO>{{Row("me", 1, "A")}};
    again.handler.Succeed(0, board);
    EXPECT_EQ(again.screens, (std::vector<std::string>{"loading", "loaded", "results:E1"}));
    EXPECT_NE(again.manager->GetLeaderboard("A"), nullptr);

    // Session restart (Game.Restart): a reset and a new sync keep the cached results.
    rig.manager->Reset();
    rig.Sync({Event("E1")}, {});
    rig.manager->LoadCachedRaceweekendRewards();
    ASSERT_NE(rig.manager->GetFirstResultsToShow(), nullptr);
    EXPECT_EQ(rig.save->m_raceWeekendRewards.size(), 2u);
}

TEST(RaceWeekendManager, UnshowableResultsAreDroppedAndEmptyBucketsSendNothing) {
    RaceWeekendManagerRig rig(At(12, 0, 0, 3));
    RaceWeekendData known = *RaceWeekendData::Builder().WithRaceWeekendID("KNOWN").Build();
    RaceWeekendResultsData unknownEvent;
    unknownEvent.RaceWeekendID = "GONE";
    unknownEvent.BucketID = "G";
    RaceWeekendResultsData emptyBucket;
    emptyBucket.RaceWeekendID = "KNOWN";
    RaceWeekendResultsData showable;
    showable.RaceWeekendID = "KNOWN2";
    showable.BucketID = "S";
    auto text = [](const nlohmann::ordered_json& j) { return base::JsonText::FromTrustedText(j.dump()); };
    auto known2 = *RaceWeekendData::Builder().WithRaceWeekendID("KNOWN2").Build();
    rig.save->m_raceWeekendData = {base::JsonText(), text(known.ToJson()), text(known.ToJson()), text(known2.ToJson())};
    rig.save->m_raceWeekendRewards = {base::JsonText(), text(unknownEvent.ToJson()), text(emptyBucket.ToJson()),
                                      text(showable.ToJson())};
    rig.save->m_raceWeekendData[1] = text(RaceWeekendData::Builder().WithRaceWeekendID("OTHER").Build()->ToJson());
    rig.Sync({}, {});
    rig.manager->LoadCachedRaceweekendRewards();
    const auto first = rig.manager->GetFirstResultsToShow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->RaceWeekendID, "KNOWN2");
    EXPECT_EQ(rig.save->m_raceWeekendRewards.size(), 1u);
    // The null; the unknown event and the empty bucket, each with why and that it goes.
    EXPECT_EQ(rig.errors.size(), 5u);

    bool answered = true;
    rig.manager->RequestLeaderboardByBucket("KNOWN2", k_emptyBucketId, false, [&answered](bool ok) { answered = ok; });
    EXPECT_FALSE(answered);
    EXPECT_TRUE(rig.handler.calls.empty());
    // With the board stored and the results screen already showing, the home screen comes.
    rig.manager->ParseLeaderboardData(base::WireRecordArray<RaceWeekendLeaderboardEntryDTO>{{Row("x", 1, "S")}});
    rig.manager->ShowRaceWeekendResults(nullptr);
    EXPECT_EQ(rig.screens, std::vector<std::string>{"home"});
}

}  // namespace
}  // namespace pitlune
