/*
 * Turns payload text into a FeatureRacePayload, first checking that it holds anything and then
 * reading it through a local document record, and builds challenge objects from the set-ups such a
 * payload carries. Neither function keeps state between calls.
 */
#include "sim/race/FeatureRacePayloadExtensions.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/JsonDocument.h"
#include "base/JsonReader.h"
#include "base/Record.h"

namespace QZSimulation {

namespace {

// The payload's document form: the keys are the member names.
struct FeatureRacePayloadDocument {
    std::vector<FeatureRaces::RaceChallenges::RaceChallengeSetup> Challenges;
    bool IsOneDriverRace = false;

    BASE_RECORD(FeatureRacePayloadDocument, Challenges, IsOneDriverRace)
};

// Empty text counts as blank too, since the search then also returns npos.
bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace

std::shared_ptr<QZServerRaceTypePayload> FeatureRacePayloadExtensions::SetExtraPayload(pitlune::RaceType raceType,
                                                                                       std::string_view extraPayload) {
    // A null result means the race type has no payload here; failures throw instead.
    if (raceType != pitlune::RaceType::FeatureRace) return nullptr;
    constexpr std::string_view documentName = "FeatureRacePayload";
    // The blank test short-circuits, so blank text never reaches the parser and gets the argument
    // error. The literal null is valid JSON, which is why it takes a parse to find it; other text
    // is then parsed again by ReadJson.
    if (IsBlank(extraPayload) || base::JsonDocument::Parse(extraPayload, documentName).Root().IsNull()) {
        throw base::ArgumentException(base::Format("Can't parse payload [{0}] to [{1}]!", std::string(extraPayload),
                                                   std::string(k_payloadTypeName)));
    }
    const auto document = base::ReadJson<FeatureRacePayloadDocument>(extraPayload, documentName);
    auto payload = std::make_shared<FeatureRacePayload>();
    payload->Challenges = document.Challenges;
    payload->IsOneDriverRace = document.IsOneDriverRace;
    return payload;
}

std::vector<std::shared_ptr<FeatureRaces::RaceChallenges::RaceChallengeBase>> FeatureRacePayloadExtensions::
    GetSimChallenges(const FeatureRacePayload& payload, const std::optional<std::string>& playerDriver1Guid,
                     const std::optional<std::string>& playerDriver2Guid) {
    // The payload's flag wins over the argument: a second guid is dropped even when the caller
    // gives one. With the flag clear, an absent guid is passed on as absent.
    const std::optional<std::string> secondDriver = payload.IsOneDriverRace ? std::nullopt : playerDriver2Guid;
    std::vector<std::shared_ptr<FeatureRaces::RaceChallenges::RaceChallengeBase>> challenges;
    challenges.reserve(payload.Challenges.size());
    for (const auto& setup : payload.Challenges) {
        challenges.push_back(setup.GetSimChallengeInstance(playerDriver1Guid, secondDriver));
    }
    return challenges;
}

}  // namespace QZSimulation
