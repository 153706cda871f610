/*
 * Answers the ranking's queries from a plain vector in which the car at index i holds rank i + 1.
 * The fields are public, so a test can change the race between two refreshes. Selection is kept by
 * car index rather than rank, so a focused car stays focused when Move reorders the field.
 */
#pragma once
// A scripted race for the mini ranking (its tests and bench): cars in rank order, the selected
// car and the target.

#include "features/race_events/ui/MiniRaceRanking.h"

#include <vector>

namespace pitlune::testing {

class ScriptedRankingSource : public IMiniRankingSource {
public:
    explicit ScriptedRankingSource(int32_t cars) {
        static const char* names[] = {"ALB", "BEN", "CAS", "DOM", "EZR", "FAB", "GUS", "HAL"};
        for (int32_t i = 0; i < cars; ++i) {
            MiniRankingCar car;
            car.carIndex = i;
            car.raceRank = i + 1;
            // Names repeat after eight cars: index 8 is "ALB" again, so only carIndex tells cars
            // apart.
            car.name = names[i % 8];
            car.gapToLeader = 1.25f * static_cast<float>(i);
            order.push_back(car);
        }
    }
    bool IsRacing() const override { return racing; }
    int32_t ActiveCars() const override { return static_cast<int32_t>(order.size()); }
    bool SelectedCar(MiniRankingCar& out) const override {
        if (selectedCarIndex < 0) return false;
        for (const auto& car : order) {
            if (car.carIndex == selectedCarIndex) { out = car; return true; }
        }
        return false;
    }
    int32_t FirstDriverRank() const override { return 1; }
    int32_t NextDriverRankTarget() const override { return target; }
    bool CarAtRank(int32_t rank, MiniRankingCar& out) const override {
        // Ranks start at 1; outside the field, out is left untouched.
        if (rank < 1 || rank > static_cast<int32_t>(order.size())) return false;
        out = order[static_cast<size_t>(rank - 1)];
        return true;
    }
    // Moves the car at rank `from` to rank `to`, re-ranking everyone.
    void Move(int32_t from, int32_t to) {
        // Both ranks must lie within 1..size. The target index applies after the erase: Move(13,
        // 11) puts the car at index 10, and the former 11th and 12th become 12th and 13th. Gaps
        // travel with their cars unchanged.
        auto car = order[static_cast<size_t>(from - 1)];
        order.erase(order.begin() + (from - 1));
        order.insert(order.begin() + (to - 1), car);
        for (size_t i = 0; i < order.size(); ++i) order[i].raceRank = static_cast<int32_t>(i) + 1;
    }
    void Focus(int32_t rank) { selectedCarIndex = order[static_cast<size_t>(rank - 1)].carIndex; }

    std::vector<MiniRankingCar> order;
    // A negative index means no car is selected.
    int32_t selectedCarIndex = 0;
    int32_t target = -1;
    bool racing = true;
};

}  // namespace pitlune::testing
