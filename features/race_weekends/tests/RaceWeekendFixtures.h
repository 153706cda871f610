/*
 * Gives the race weekend tests wire records to feed in directly. Event composes At, Round and Tier
 * into a whole event, while Player and Row make records that a test ties to it through matching
 * event and bucket ids. Each call allocates fresh objects, so a test can alter its record without
 * touching another's.
 */
#pragma once
// The race weekend tests' records: one event of five rounds and four tiers around a fixed
// server time, player data, leaderboard rows, and a request handler that records every request.

#include "backend/request/Request.h"
#include "backend/request/testing/RecordingRequestHandler.h"
#include "features/race_weekends/RaceWeekendPlayerData.h"
#include "wire/core/messages/RaceWeekendMessages.h"

#include <memory>
#include <string>
#include <vector>

namespace pitlune::rwtest {

inline base::DateTime At(int hour, int minute, int second = 0, int day = 1) {
    return base::DateTime(2027, 3, day, hour, minute, second, base::DateTimeKind::Utc);
}

inline std::shared_ptr<RaceWeekendRoundDTO> Round(int32_t type, base::DateTime start, base::DateTime end, int32_t races = 3) {
    auto r = std::make_shared<RaceWeekendRoundDTO>();
    r->roundType = type;
    r->startDate = start;
    r->endDate = end;
    r->bucketSize = 20;
    // Creates the list before the loop pushes into it; zero races leaves an empty list, not an
    // absent one.
    r->tracks.emplace();
    for (int32_t i = 0; i < races; ++i) {
        auto t = std::make_shared<RaceWeekendTrackConfigDTO>();
        t->id = "track-" + std::to_string(i);
        t->lapCount = 5;
        r->tracks->push_back(t);
    }
    return r;
}

// Amounts grow with the index, except the race fee: index 1 costs 2000 to enter, requires division
// 3 and gives card series 2.
inline std::shared_ptr<RaceWeekendDifficultyTierDTO> Tier(int32_t index) {
    auto t = std::make_shared<RaceWeekendDifficultyTierDTO>();
    t->index = index;
    t->eventEntryFee = 1000 * (index + 1);
    t->raceEntryFee = 250;
    t->divisionRequired = 3 * index;
    t->cardPrizeSeries = index + 1;
    return t;
}

// Rounds on 2027-03-01: Q1 10:00-12:00, Q2 12:00-14:00, Q3 14:00-14:55, opening 15:00-17:00,
// all-out 17:00-19:00; the event runs 10:00-19:30. Shifted by `days`.
inline std::shared_ptr<RaceWeekendDTO> Event(std::string id, int days = 0, std::string theme = "spring") {
    auto e = std::make_shared<RaceWeekendDTO>();
    // days = 1 puts the whole event on 2 March, advertised from 08:00, two hours before its start.
    // The day is not carried into April, so days must stay within 0 to 30.
    const int d = 1 + days;
    e->id = std::move(id);
    e->name = "Spring Cup";
    e->themeName = std::move(theme);
    e->startDate = At(10, 0, 0, d);
    e->endDate = At(19, 30, 0, d);
    e->advertiseFrom = At(8, 0, 0, d);
    e->rounds.emplace();
    e->rounds->push_back(Round(0, At(10, 0, 0, d), At(12, 0, 0, d)));
    e->rounds->push_back(Round(0, At(12, 0, 0, d), At(14, 0, 0, d)));
    // Ends five minutes before the opening round starts, so from 14:55 to 15:00 the event is
    // running with no round under way.
    e->rounds->push_back(Round(0, At(14, 0, 0, d), At(14, 55, 0, d)));
    e->rounds->push_back(Round(1, At(15, 0, 0, d), At(17, 0, 0, d)));
    e->rounds->push_back(Round(2, At(17, 0, 0, d), At(19, 0, 0, d)));
    e->difficultyTiers.emplace();
    // Each tier's index equals its position in the list, 0 to 3.
    for (int32_t i = 0; i < 4; ++i) e->difficultyTiers->push_back(Tier(i));
    e->buffPercentage = 10;
    return e;
}

// Lets tests write "" for a round without a bucket; the record then carries k_emptyBucketId.
inline std::string Bucket(const std::string& name) { return name.empty() ? std::string(k_emptyBucketId) : name; }

inline std::shared_ptr<RaceWeekendPlayerDataDTO> Player(std::string eventId, int32_t status, std::vector<std::string> buckets,
                                                       base::DateTime expiry, int32_t tier = 0) {
    auto p = std::make_shared<RaceWeekendPlayerDataDTO>();
    p->quarnId = "me";
    p->eventId = std::move(eventId);
    p->status = status;
    p->difficultyTier = tier;
    p->expiryDate = expiry;
    p->buckets.emplace();
    // Keeps the caller's order and length, so {"a", ""} becomes "a" followed by k_emptyBucketId.
    for (const auto& b : buckets) p->buckets->push_back(Bucket(b));
    return p;
}

// Unlike Player, this stores the bucket id as given, with no replacement of an empty one. Passing
// "me" as id makes the row belong to the player that Player builds.
inline std::shared_ptr<RaceWeekendLeaderboardEntryDTO> Row(std::string id, int32_t position, std::string bucket,
                                                          std::vector<int64_t> scores = {10, 20}) {
    auto r = std::make_shared<RaceWeekendLeaderboardEntryDTO>();
    r->quarnId = std::move(id);
    r->position = position;
    r->bucketId = std::move(bucket);
    r->raceScores = std::move(scores);
    return r;
}

using RecordingHandler = pitlune::testing::RecordingRequestHandler;

}  // namespace pitlune::rwtest
