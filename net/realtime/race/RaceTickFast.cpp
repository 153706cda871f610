/*
 * Fills a race tick from a record array and derives adjusted or predicted ticks from it. Init
 * takes over the array and rebuilds the car mask to match, while the copying methods start from a
 * whole tick and then overwrite some of its values. Two ticks are matched by record position, not
 * by car index, so both must hold the same cars in the same order.
 */
#include "net/realtime/race/RaceTickFast.h"

#include "base/Exceptions.h"
#include "net/realtime/race/CarMask.h"
#include "net/realtime/race/WireFormat.h"

#include <string>

namespace QZSimulation::Messages {

namespace {

int32_t IndexOf(const CarTickFast& record) { return record.index; }

// Only the lengths are compared: two ticks of equal length but with different cars pass, and a
// record then takes the values of whichever car stands at its position.
void CheckPredictionLength(const RaceTickFast::Records& records, const RaceTickFast::Records& other) {
    if (other.size() != records.size())
        throw base::ArgumentOutOfRangeException("TickUpdates", "adjustment length " + std::to_string(other.size()) +
                                                                   " did not match TickUpdates length " +
                                                                   std::to_string(records.size()));
}

// The other tick's race time and, record by record, its yaw, next span, position, pit progress
// and skid flag, written into the copy's records (which it shares with its source).
void TakePredictionData(RaceTickFast& copy, const RaceTickFast& otherTickFast) {
    // The time is written before the length check, so a mismatch leaves the target already
    // changed. WithPredictionDataFrom then drops its copy, and CopyWithPredictionDataFrom has made
    // the check beforehand.
    copy.RaceTime = otherTickFast.RaceTime;
    const RaceTickFast::Records& other = *otherTickFast.TickUpdates;
    RaceTickFast::Records& records = *copy.TickUpdates;
    CheckPredictionLength(records, other);
    // The index is left alone, so the mask copied from the source still fits the records.
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].Yaw = other[i].Yaw;
        records[i].NextSpan = other[i].NextSpan;
        records[i].WorldPosX = other[i].WorldPosX;
        records[i].WorldPosY = other[i].WorldPosY;
        records[i].PitProgress = other[i].PitProgress;
        records[i].Skidding = other[i].Skidding;
    }
}

}  // namespace

void RaceTickFast::Init(std::shared_ptr<Records> fastTicks, float raceTime) {
    // Refused before any member changes, so a failed call leaves the tick as it was.
    if (!fastTicks) throw base::ArgumentNullException("fastTicks");
    TickUpdates = std::move(fastTicks);
    RaceTime = raceTime;
    // Built from the member because fastTicks is empty after the move.
    carIndiciesMask = CarMask::Build<CarTickFast>(*TickUpdates, IndexOf);
}

uint32_t RaceTickFast::Sequence() const { return Header() ? Header()->sequence : 0u; }

// Entry i belongs to record i, the same order in which WithAdjustments applies its adjustments.
std::vector<RaceTickFast::HVector2> RaceTickFast::GetPositions() const {
    std::vector<HVector2> positions;
    positions.reserve(TickUpdates->size());
    for (const CarTickFast& record : *TickUpdates) positions.emplace_back(record.WorldPosX, record.WorldPosY);
    return positions;
}

std::vector<float> RaceTickFast::GetYaws() const {
    std::vector<float> yaws;
    yaws.reserve(TickUpdates->size());
    for (const CarTickFast& record : *TickUpdates) yaws.push_back(record.Yaw);
    return yaws;
}

std::shared_ptr<RaceTickFast> RaceTickFast::WithAdjustments(std::optional<std::span<const HVector2>> positionAdjustments,
                                                            std::optional<std::span<const float>> yawAdjustments) const {
    // Although the method is const, the loop below also moves this tick's own cars, and repeated
    // calls add up: an x of 10 adjusted by 0.5 twice reads 11 in this tick and in both copies.
    auto copy = std::make_shared<RaceTickFast>(*this);
    Records& records = *copy->TickUpdates;
    const std::size_t count = records.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (positionAdjustments) {
            if (positionAdjustments->size() != count)
                throw base::ArgumentOutOfRangeException(
                    "positionAdjustments", "positions length " + std::to_string(positionAdjustments->size()) +
                                               " did not match the number of cars in the original tick: " +
                                               std::to_string(count));
            records[i].WorldPosX = records[i].WorldPosX + (*positionAdjustments)[i].x;
            records[i].WorldPosY = records[i].WorldPosY + (*positionAdjustments)[i].y;
        }
        if (yawAdjustments) {
            if (yawAdjustments->size() != count)
                throw base::ArgumentOutOfRangeException(
                    "yawAdjustments", "yaw length " + std::to_string(yawAdjustments->size()) +
                                          " did not match the number of cars in the original tick: " +
                                          std::to_string(count));
            records[i].Yaw = records[i].Yaw + (*yawAdjustments)[i];
        }
    }
    return copy;
}

std::shared_ptr<RaceTickFast> RaceTickFast::WithPredictionDataFrom(const RaceTickFast& otherTickFast) const {
    auto copy = std::make_shared<RaceTickFast>(*this);
    TakePredictionData(*copy, otherTickFast);
    return copy;
}

void RaceTickFast::CopyWithPredictionDataFrom(const RaceTickFast& otherTickFast, RaceTickFast& into) const {
    // Refused before the target changes, so a failed copy leaves it as it was.
    CheckPredictionLength(*TickUpdates, *otherTickFast.TickUpdates);
    // The target lets go of its former record array and shares this tick's from here on. It must
    // not be the same object as otherTickFast, whose time and records would be replaced here
    // before they are read.
    into = *this;
    TakePredictionData(into, otherTickFast);
}

}  // namespace QZSimulation::Messages
