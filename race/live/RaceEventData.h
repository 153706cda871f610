#pragma once
// The payloads of the race's UI events, routed through the event router: a pit-stop tyre
// confirmation, a driver advice line shown or answered, a duel's outcome for one of the player's
// drivers, and a team-radio message of the first-run flow. Each compares by value (the advice
// rule by identity), hashes its type and fields, and prints as "Name { Field = value, ... }".

#include "base/Determinism.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <memory>
#include <string>

namespace QZSimulation {

struct DriverFeedback;

// 32-bit hash combining: (seed x -1521134295 + value), wrapping.
constexpr int32_t HashCombine(int32_t seed, int32_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(seed) * static_cast<uint32_t>(-1521134295) +
                                static_cast<uint32_t>(value));
}

struct ConfirmPitStopTyreEventData {
    int32_t DriverIndex = 0;
    pitlune::ETyreType TyreType = pitlune::ETyreType::None;
    friend bool operator==(const ConfirmPitStopTyreEventData&, const ConfirmPitStopTyreEventData&) = default;
    int32_t GetHashCode() const;
    std::string ToString() const;
};

struct DriverFeedbackEventData {
    std::shared_ptr<const DriverFeedback> Feedback;
    int32_t DriverIndex = 0;
    friend bool operator==(const DriverFeedbackEventData&, const DriverFeedbackEventData&) = default;
    int32_t GetHashCode() const;
    std::string ToString() const;
};

struct DuelFeedbackEventData {
    enum class Feedback : int32_t { OvertakeSuccess = 0, OvertakeFail = 1, DefenseSuccess = 2, DefenseFail = 3 };
    int32_t DriverIndex = 0;
    Feedback FeedbackType = Feedback::OvertakeSuccess;
    friend bool operator==(const DuelFeedbackEventData&, const DuelFeedbackEventData&) = default;
    int32_t GetHashCode() const;
    std::string ToString() const;
};

struct TriggerTeamRadioEventData {
    int32_t DriverIndex = 0;
    // Already localised.
    std::string Message;
    friend bool operator==(const TriggerTeamRadioEventData&, const TriggerTeamRadioEventData&) = default;
    int32_t GetHashCode() const;
    std::string ToString() const;
};

// The race screen opens a driver's pit controls, with a tyre preselected (None: none).
struct OpenPitOptionsPayload {
    int32_t DriverIndex = 0;
    pitlune::ETyreType SelectedTyre = pitlune::ETyreType::None;
    friend bool operator==(const OpenPitOptionsPayload&, const OpenPitOptionsPayload&) = default;
};

std::string ToString(DuelFeedbackEventData::Feedback feedback);

}  // namespace QZSimulation
