/*
 * Gives the race's UI event payloads their hash codes and printed forms. Each hash starts from the
 * hash of the record's name and folds in the fields in declaration order through HashCombine, so
 * different records with equal fields normally hash apart. The hashed fields are the ones
 * operator== compares, so equal payloads hash equal within one run; a field added to a record
 * belongs in both methods here.
 */
#include "race/live/RaceEventData.h"

#include "race/live/Commentary.h"

#include <functional>
#include <string_view>

namespace QZSimulation {

namespace {

// A stable hash of a record's name (FNV-1a, 32 bits).
int32_t TypeHash(std::string_view name) {
    uint32_t hash = 2166136261u;
    // The cast to uint8_t stops a negative char from sign-extending into the upper bits, and the
    // unsigned product wraps modulo 2^32.
    for (const char c : name) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return static_cast<int32_t>(hash);
}

template <typename E>
int32_t EnumHash(E value) {
    return static_cast<int32_t>(value);
}

}  // namespace

std::string ToString(DuelFeedbackEventData::Feedback feedback) {
    switch (feedback) {
        case DuelFeedbackEventData::Feedback::OvertakeSuccess: return "OvertakeSuccess";
        case DuelFeedbackEventData::Feedback::OvertakeFail: return "OvertakeFail";
        case DuelFeedbackEventData::Feedback::DefenseSuccess: return "DefenseSuccess";
        case DuelFeedbackEventData::Feedback::DefenseFail: return "DefenseFail";
    }
    // Reached only by a value outside the four names: 7 prints as "7".
    return std::to_string(static_cast<int32_t>(feedback));
}

int32_t ConfirmPitStopTyreEventData::GetHashCode() const {
    return HashCombine(HashCombine(TypeHash("ConfirmPitStopTyreEventData"), DriverIndex), EnumHash(TyreType));
}

std::string ConfirmPitStopTyreEventData::ToString() const {
    return "ConfirmPitStopTyreEventData { DriverIndex = " + std::to_string(DriverIndex) +
           ", TyreType = " + pitlune::ToString(TyreType) + " }";
}

int32_t DriverFeedbackEventData::GetHashCode() const {
    // Hashes the rule's address, as operator== compares the pointers and not the rules. The value
    // therefore means nothing in another run; a null rule is allowed.
    const auto pointer = static_cast<int32_t>(std::hash<const void*>{}(Feedback.get()));
    return HashCombine(HashCombine(TypeHash("DriverFeedbackEventData"), pointer), DriverIndex);
}

std::string DriverFeedbackEventData::ToString() const {
    const std::string feedback = Feedback ? "DriverFeedback(" + pitlune::ToString(Feedback->FeedbackId) + ")" : "null";
    return "DriverFeedbackEventData { Feedback = " + feedback + ", DriverIndex = " + std::to_string(DriverIndex) + " }";
}

int32_t DuelFeedbackEventData::GetHashCode() const {
    return HashCombine(HashCombine(TypeHash("DuelFeedbackEventData"), DriverIndex), EnumHash(FeedbackType));
}

std::string DuelFeedbackEventData::ToString() const {
    // The namespace on ToString is needed: inside this member the bare name finds the member
    // without parameters, and the call would not compile.
    return "DuelFeedbackEventData { DriverIndex = " + std::to_string(DriverIndex) +
           ", FeedbackType = " + QZSimulation::ToString(FeedbackType) + " }";
}

int32_t TriggerTeamRadioEventData::GetHashCode() const {
    const auto message = static_cast<int32_t>(std::hash<std::string>{}(Message));
    return HashCombine(HashCombine(TypeHash("TriggerTeamRadioEventData"), DriverIndex), message);
}

std::string TriggerTeamRadioEventData::ToString() const {
    return "TriggerTeamRadioEventData { DriverIndex = " + std::to_string(DriverIndex) + ", Message = " + Message + " }";
}

}  // namespace QZSimulation
