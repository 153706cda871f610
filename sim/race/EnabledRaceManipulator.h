#pragma once
// The working race manipulator. It steers a race only by swapping cars' stats for a while and
// watching the race ranks; the cars still drive through the normal simulation. Every stat
// change is followed by a forced refresh of the car's cached stats, and where two cars change
// the first-named changes first, so that the race unfolds the same on every host.

#include "base/Determinism.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "sim/race/CarStats.h"
#include "sim/race/GameRules.h"
#include "sim/race/IRaceManipulator.h"
#include "sim/race/NormalisedCarStats.h"
#include "base/Exceptions.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pitlune {

// What the manipulator needs of a car: its race rank, its stats (read, replace and refresh),
// debug normalised stats, and the distance to the closest car its driving AI tracks.
template <typename TCar>
concept ManipulatedCar = requires(TCar& car, const CarStats& stats, const NormalisedCarStats& normalised) {
    { car.RaceRank() } -> std::convertible_to<int32_t>;
    { car.CarStats() } -> std::convertible_to<CarStats>;
    car.SetCarStats(stats);
    car.UpdatedCachedStats(true);
    car.SetDebugNormalisedStats(normalised);
    car.ClearDebugNormalisedStats();
    { car.ClosestCar().DistanceToCar } -> std::convertible_to<float>;
};

template <typename TCar>
class EnabledRaceManipulatorOf final : public IRaceManipulatorOf<TCar> {
public:
    using typename IRaceManipulatorOf<TCar>::CarPtr;
    using typename IRaceManipulatorOf<TCar>::Callback;
    using Logger = Quarn::Core::UDP::IQuarnUDPLogger;

    static constexpr float k_timeToSpendOvertaken = 1.0f;
    static constexpr float k_timeToSpendDefending = 4.0f;
    // The attack of a forced defence begins once the attacker is this close to a car.
    static constexpr float k_attackDistance = 14.0f;
    // A forced defence ends early once the attacker has dropped back this far behind.
    static constexpr float k_giveUpDistance = 50.0f;

    // Sets the stats, then refreshes the car's cached stats with forcing on.
    static void ApplyStats(TCar& car, const CarStats& stats) {
        car.SetCarStats(stats);
        car.UpdatedCachedStats(true);
    }

    // Two cars given the season's maximum and minimum loadouts for a while, the first-named the
    // maximum; both get their own stats back at the end, the first-named first.
    class SwappedPair {
    public:
        SwappedPair(const GameRules& gameRules, CarPtr first, CarPtr second, std::function<void()> callback)
            : Callback(std::move(callback)),
              m_first(std::move(first)),
              m_second(std::move(second)),
              m_oldFirstStats(m_first->CarStats()),
              m_oldSecondStats(m_second->CarStats()) {
            ApplyStats(*m_first, gameRules.CreateMaximumLoadoutForSeason(true));
            ApplyStats(*m_second, gameRules.CreateMinimumLoadoutForSeason());
        }

        // Gives back the saved stats, then tells the requester.
        void Restore() {
            ApplyStats(*m_first, m_oldFirstStats);
            ApplyStats(*m_second, m_oldSecondStats);
            if (Callback) Callback();
        }

        std::function<void()> Callback;

    protected:
        CarPtr m_first;
        CarPtr m_second;

    private:
        CarStats m_oldFirstStats;
        CarStats m_oldSecondStats;
    };

    // One car is to get ahead of another (given the maximum stats; the other the minimum) and
    // stay ahead for a continuous second.
    class ForcedOvertake : public SwappedPair {
    public:
        ForcedOvertake(const GameRules& gameRules, CarPtr carToOvertake, CarPtr overtakenCar,
                       std::function<void()> callback = {})
            : SwappedPair(gameRules, std::move(carToOvertake), std::move(overtakenCar), std::move(callback)) {}

        const CarPtr& CarToOvertake() const { return this->m_first; }
        const CarPtr& OvertakenCar() const { return this->m_second; }

        void ResetOvertakeCounter() { TimeSpentOvertaken = 0.0f; }
        void IncrementOvertakenCounter(float dt) { TimeSpentOvertaken += dt; }
        void CompleteOvertake() { this->Restore(); }

        float TimeSpentOvertaken = 0.0f;
    };

    // One car attacks (closing in with the maximum stats) and the other holds it off once the
    // attack has begun (the stats then swap).
    class ForcedDefense : public SwappedPair {
    public:
        ForcedDefense(const GameRules& gameRules, CarPtr carTryingToOvertake, CarPtr carThatWillDefend,
                      std::function<void()> callback = {})
            : SwappedPair(gameRules, std::move(carTryingToOvertake), std::move(carThatWillDefend),
                          std::move(callback)),
              _maxStats(gameRules.CreateMaximumLoadoutForSeason(true)),
              _minStats(gameRules.CreateMinimumLoadoutForSeason()) {}

        const CarPtr& CarTryingToOvertake() const { return this->m_first; }
        const CarPtr& CarThatWillDefend() const { return this->m_second; }

        void IncrementTimer(float dt) { TimeSpentDefending += dt; }
        void ResetTimer() { TimeSpentDefending = 0.0f; }
        // The attacker gets the kept maximum and the defender the kept minimum; reversed, the
        // other way round. The attacker changes first either way.
        void SetStatBonsues(bool reversed = false) {
            ApplyStats(*this->m_first, reversed ? _minStats : _maxStats);
            ApplyStats(*this->m_second, reversed ? _maxStats : _minStats);
        }
        void CompleteDefense() { this->Restore(); }

        float TimeSpentDefending = 0.0f;
        bool HasMadeAttack = false;

    private:
        CarStats _maxStats;
        CarStats _minStats;
    };

    // A car driven with fixed normalised stats for a whole number of simulated seconds.
    class TemporaryStatModifier {
    public:
        TemporaryStatModifier(CarPtr car, int32_t totalModifierTime, const NormalisedCarStats& newStats)
            : m_totalModifierTime(totalModifierTime), m_car(std::move(car)) {
            m_car->SetDebugNormalisedStats(newStats);
            m_car->UpdatedCachedStats(true);
        }

        int32_t TotalModifierTime() const { return m_totalModifierTime; }
        const CarPtr& Car() const { return m_car; }

        void CompleteModification() {
            m_car->ClearDebugNormalisedStats();
            m_car->UpdatedCachedStats(true);
        }

        float TimeSpentModified = 0.0f;

    private:
        int32_t m_totalModifierTime;
        CarPtr m_car;
    };

    // The rules must be present; without a logger the rejected requests go unlogged.
    EnabledRaceManipulatorOf(std::shared_ptr<const GameRules> gameRules, std::shared_ptr<Logger> logger)
        : m_gameRules(std::move(gameRules)), m_logger(std::move(logger)) {
        static_assert(ManipulatedCar<TCar>, "the car type lacks what the race manipulator reads and sets");
        if (!m_gameRules) throw base::NullReferenceException();
    }

    void Update(float dt) override {
        UpdateForcedOvertakes(dt);
        UpdateForcedDefenses(dt);
        UpdateTemporaryStatModifiers(dt);
    }

    void ForceOvertake(CarPtr carToOvertake, CarPtr carThatWillOvertake, Callback callback = {}) override {
        for (const ForcedOvertake& overtake : m_forcedOvertakes) {
            if (overtake.CarToOvertake() == carToOvertake && overtake.OvertakenCar() == carThatWillOvertake) {
                LogError("Ignoring duplicate overtake request - we already have the same forced overtake in progress!");
                return;
            }
        }
        for (const ForcedOvertake& overtake : m_forcedOvertakes) {
            if (overtake.CarToOvertake() == carThatWillOvertake && overtake.OvertakenCar() == carToOvertake) {
                LogError(
                    "Ignoring symmetric overtake request - we already have the same forced overtake in progress, but "
                    "with roles reversed!");
                return;
            }
        }
        if (carToOvertake == carThatWillOvertake) {
            LogError("Ignoring reflexive overtake request - we cannot ever successfully overtake ourselves!");
            return;
        }
        if (!carToOvertake || !carThatWillOvertake) throw base::NullReferenceException();
        m_forcedOvertakes.emplace_back(*m_gameRules, std::move(carToOvertake), std::move(carThatWillOvertake),
                                       std::move(callback));
    }

    void ForceDefense(CarPtr carTryingToOvertake, CarPtr carThatWillDefend, Callback callback = {}) override {
        for (const ForcedDefense& defense : m_forcedDefenses) {
            if (defense.CarTryingToOvertake() == carTryingToOvertake &&
                defense.CarThatWillDefend() == carThatWillDefend) {
                LogError("Ignoring duplicate defend request - we already have the same forced defend in progress!");
                return;
            }
        }
        for (const ForcedDefense& defense : m_forcedDefenses) {
            if (defense.CarTryingToOvertake() == carThatWillDefend &&
                defense.CarThatWillDefend() == carTryingToOvertake) {
                LogError(
                    "Ignoring symmetric defend request - we already have the same forced defend in progress, but with "
                    "roles reversed!");
                return;
            }
        }
        if (carTryingToOvertake == carThatWillDefend) {
            LogError("Ignoring reflexive defend request - we cannot ever successfully defend against ourselves!");
            return;
        }
        if (!carTryingToOvertake || !carThatWillDefend) throw base::NullReferenceException();
        m_forcedDefenses.emplace_back(*m_gameRules, std::move(carTryingToOvertake), std::move(carThatWillDefend),
                                      std::move(callback));
    }

    void TemporarilySetMaxStats(CarPtr car, int32_t modifierSeconds) override {
        SetTemporaryStats(std::move(car), modifierSeconds, NormalisedCarStats::Max);
    }

    void TemporarilySetMinStats(CarPtr car, int32_t modifierSeconds) override {
        SetTemporaryStats(std::move(car), modifierSeconds, NormalisedCarStats::Min);
    }

    const std::vector<ForcedOvertake>& ForcedOvertakes() const { return m_forcedOvertakes; }
    const std::vector<ForcedDefense>& ForcedDefenses() const { return m_forcedDefenses; }
    const std::vector<TemporaryStatModifier>& TemporaryStatModifiers() const { return m_temporaryStatModifiers; }

private:
    void LogError(const char* message) const {
        if (m_logger) m_logger->LogError(message);
    }

    // Each list is walked from its last entry to its first, so that removing the current entry
    // leaves the rest of the walk undisturbed.
    void UpdateForcedOvertakes(float dt) {
        for (std::size_t i = m_forcedOvertakes.size(); i-- > 0;) {
            ForcedOvertake& overtake = m_forcedOvertakes[i];
            if (overtake.CarToOvertake()->RaceRank() < overtake.OvertakenCar()->RaceRank()) {
                overtake.IncrementOvertakenCounter(dt);
            } else {
                overtake.ResetOvertakeCounter();
            }
            if (overtake.TimeSpentOvertaken >= k_timeToSpendOvertaken) {
                ForcedOvertake done = std::move(overtake);
                m_forcedOvertakes.erase(m_forcedOvertakes.begin() + static_cast<std::ptrdiff_t>(i));
                done.CompleteOvertake();
            }
        }
    }

    void UpdateForcedDefenses(float dt) {
        for (std::size_t i = m_forcedDefenses.size(); i-- > 0;) {
            ForcedDefense& defense = m_forcedDefenses[i];
            const TCar& attacker = *defense.CarTryingToOvertake();
            const float distance = attacker.ClosestCar().DistanceToCar;
            const int32_t rankDifference = attacker.RaceRank() - defense.CarThatWillDefend()->RaceRank();
            bool finished = false;
            if (!defense.HasMadeAttack) {
                if (rankDifference < 0) {
                    defense.SetStatBonsues(true);
                    defense.ResetTimer();
                } else if (distance <= k_attackDistance) {
                    defense.SetStatBonsues(true);
                    defense.HasMadeAttack = true;
                    defense.IncrementTimer(dt);
                }
            } else if (rankDifference >= 1 && distance > k_giveUpDistance) {
                finished = true;
            } else {
                defense.IncrementTimer(dt);
            }
            if (finished || defense.TimeSpentDefending > k_timeToSpendDefending) {
                ForcedDefense done = std::move(defense);
                m_forcedDefenses.erase(m_forcedDefenses.begin() + static_cast<std::ptrdiff_t>(i));
                done.CompleteDefense();
            }
        }
    }

    void UpdateTemporaryStatModifiers(float dt) {
        for (std::size_t i = m_temporaryStatModifiers.size(); i-- > 0;) {
            TemporaryStatModifier& modifier = m_temporaryStatModifiers[i];
            modifier.TimeSpentModified += dt;
            if (modifier.TimeSpentModified >= static_cast<float>(modifier.TotalModifierTime())) {
                TemporaryStatModifier done = std::move(modifier);
                m_temporaryStatModifiers.erase(m_temporaryStatModifiers.begin() + static_cast<std::ptrdiff_t>(i));
                done.CompleteModification();
            }
        }
    }

    // A car holds at most one modifier: a new request replaces a running one in its place,
    // whatever its length; without one, a request below one second is ignored.
    void SetTemporaryStats(CarPtr car, int32_t modifierSeconds, const NormalisedCarStats& stats) {
        for (TemporaryStatModifier& modifier : m_temporaryStatModifiers) {
            if (modifier.Car() != car) continue;
            modifier.CompleteModification();
            modifier = TemporaryStatModifier(std::move(car), modifierSeconds, stats);
            return;
        }
        if (modifierSeconds < 1) return;
        if (!car) throw base::NullReferenceException();
        m_temporaryStatModifiers.emplace_back(std::move(car), modifierSeconds, stats);
    }

    std::shared_ptr<const GameRules> m_gameRules;
    std::shared_ptr<Logger> m_logger;
    std::vector<ForcedOvertake> m_forcedOvertakes;
    std::vector<ForcedDefense> m_forcedDefenses;
    std::vector<TemporaryStatModifier> m_temporaryStatModifiers;
};

using EnabledRaceManipulator = EnabledRaceManipulatorOf<QZSimulation::ServerCar>;

}  // namespace pitlune
