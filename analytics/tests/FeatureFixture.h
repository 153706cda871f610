/*
 * Lets a test drive the real collector while every feature reader answers from plain members that
 * the test fills in. Configure installs lambdas that look at those members at the moment of the
 * call, so a table may be changed between two events and the next event sees the change. What the
 * collector does in return is recorded in members too: counters, removed crate marks and postponed
 * calls. The helpers then pick events and log lines out of what the base fixture recorded.
 * Postponed calls stay put until RunDelayed, so a test decides when they happen.
 */
#pragma once
// The feature events' world: the collector fixture with the feature readers answered from
// the test's own tables (cards, records, league, challenge, crates, slots, liveries, the
// race's cars), marker payloads for the race, club, sprint and objectives payloads, and the
// delayed calls kept until the test runs them.

#include "analytics/tests/CollectorFixture.h"

#include <functional>
#include <map>
#include <optional>

namespace Quarn::Analytics::test {

using Strings = std::vector<std::string>;

class FeatureFixture : public CollectorFixture {
protected:
    // The lambdas hold a pointer to the fixture, not copies of the tables, so they may be called
    // only while the fixture lives. The switch delayCalls is the exception: it is read here once,
    // and changing it later has no effect.
    void Configure(CollectorSettings& settings) override {
        FeatureAnalyticsServices& f = settings.features;
        f.league = [this] { return league; };
        f.card = [this](const std::string& id) { return Find(cards, id); };
        f.boostCardName = [this](const std::string& id) { return Find(boostNames, id); };
        f.cardRecord = [this](const std::string& id) { return Find(records, id); };
        f.boostLocKey = [this](const std::string& id) { return Find(boostKeys, id); };
        f.loadoutChallenge = [this] { return challenge; };
        f.activateEasyRaces = [this] { ++easyRacesActivated; };
        f.savePlayerId = [] { return std::string("p-self"); };
        f.chatMessagesSent = [this] { return chatMessages; };
        f.countChatMessage = [this] { ++chatMessages; };
        f.crate = [this](const std::string& id) { return Find(crates, id); };
        f.liveryName = [this](const std::string& id) { return Find(liveries, id); };
        f.addObjectivesPayload = [](AnalyticsPayload& payload) { payload.Add("ObjectivesEventID", "campaign-1"); };
        // Only the free crate can be varied or removed by a test. Any other kind gets the same
        // fixed race crate.
        f.currentSeriesCrate = [this](CrateReportKind kind) -> std::optional<CrateFacts> {
            return kind == CrateReportKind::Free ? freeCrate : CrateFacts{"Race", "Race", "race-crate", 2, 1, false};
        };
        f.crateSlots = [this] { return slots; };
        f.crateRecord = [this](const std::string& id) { return Find(crateRecords, id); };
        f.removeRaceWeekendCrateMark = [this](const std::string& id) { unmarked.push_back(id); };
        f.raceCars = [this] { return raceCars; };
        if (delayCalls) {
            // The delay is stored beside the call, so a test can check how long the collector
            // asked to wait.
            f.runLater = [this](float seconds, std::function<void()> call) { delayed.emplace_back(seconds, std::move(call)); };
        }
        // Each marker adds a single known key, which shows where in an event's key order the
        // collector placed that payload without building a real one.
        settings.race.addRacePayload = [](AnalyticsPayload& payload) { payload.Add("RaceMarker", 1); };
        settings.race.addRaceStartPayloads = [](AnalyticsPayload& payload) { payload.Add("RaceStartMarker", 1); };
        settings.race.addDrsPayload = [](AnalyticsPayload& payload) { payload.Add("DrsMarker", 1); };
        settings.race.addClubsPayload = [](AnalyticsPayload& payload) { payload.Add("ClubMarker", 1); };
        settings.race.addSprintEventPayload = [](AnalyticsPayload& payload) { payload.Add("SprintMarker", 1); };
    }

    template <typename T>
    static std::optional<T> Find(const std::map<std::string, T>& table, const std::string& id) {
        const auto found = table.find(id);
        // The found value is wrapped explicitly because both branches need a common type, and a
        // bare value has none with nullopt. The result is a copy, and an unknown id gives an empty
        // optional.
        return found == table.end() ? std::nullopt : std::optional<T>(found->second);
    }
    static CrateFacts FreeCrate() { return CrateFacts{"Free", "Free", "free-crate", 3, 1, false}; }

    // The events of one name, in order.
    std::vector<EventParameters> Named(const std::string& name, Kind kind = Kind::Amplitude) {
        // Copies are collected, so the result stays as it was when more events are logged
        // afterwards.
        std::vector<EventParameters> found;
        for (const auto& [event, payload] : Events(kind)) {
            if (event == name) found.push_back(payload);
        }
        return found;
    }
    std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        for (const auto& event : Events()) names.push_back(event.first);
        return names;
    }
    // Records a failure unless exactly one event has the name, but still returns: an empty object
    // for none, the last one for several.
    EventParameters Only(const std::string& name) {
        const auto found = Named(name);
        EXPECT_EQ(found.size(), 1u) << name;
        return found.empty() ? EventParameters::object() : found.back();
    }
    std::vector<std::string> LinesWith(const std::string& text) const {
        std::vector<std::string> lines;
        for (const std::string& call : log->Calls()) {
            // A substring match, so a test can quote just the telling part of a log line.
            if (call.find(text) != std::string::npos) lines.push_back(call);
        }
        return lines;
    }
    void RunDelayed() {
        // The list is moved out before anything runs, because a call may postpone another one and
        // growing the list during the loop would invalidate it. Such new calls wait for the next
        // RunDelayed. Calls run in the order they were postponed, not by their seconds.
        auto calls = std::move(delayed);
        delayed.clear();
        for (auto& [seconds, call] : calls) call();
    }

    // Set it before Configure runs; when false, runLater is left as the settings had it.
    bool delayCalls = true;
    std::optional<LeagueFacts> league;
    std::map<std::string, CardFacts> cards;
    std::map<std::string, std::string> boostNames;
    std::map<std::string, CardRecordFacts> records;
    std::map<std::string, std::string> boostKeys;
    std::optional<LoadoutChallengeFacts> challenge;
    int easyRacesActivated = 0;
    // Read by chatMessagesSent and raised by countChatMessage, so the collector sees its own
    // counting.
    int32_t chatMessages = 0;
    std::map<std::string, CrateFacts> crates;
    // The free crate of the player's series; none when the content lacks it.
    std::optional<CrateFacts> freeCrate = FreeCrate();
    std::map<std::string, std::string> liveries;
    std::array<std::optional<CrateSlotFacts>, 4> slots;
    std::map<std::string, CrateRecordFacts> crateRecords;
    // Ids whose race-weekend crate mark the collector asked to remove, in call order.
    std::vector<std::string> unmarked;
    std::optional<std::vector<DebriefCarFacts>> raceCars;
    std::vector<std::pair<float, std::function<void()>>> delayed;
};

}  // namespace Quarn::Analytics::test
