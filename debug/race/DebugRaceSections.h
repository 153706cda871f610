#pragma once
// The race's read-out and trigger sections: "Boost Effects" (each player and rival car's boost
// with its modifiers, extra uses in local races, the bot stat buff against a bot rival),
// "Commentary", "Feedback" and "Emotes" (a commentary line, a driver's radio feedback or a rival
// emote on demand, to check each without waiting for it in the simulation).

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "debug/race/DebugRaceServices.h"

#include <string>

namespace pitlune {

// value x 100 in float, in its shortest text ("5", "-10", "12.5").
std::string BoostEffectPercent(float value);
// "{name} - Effect = +{n}%" for a value of 0 or more, else "{name} - Effect = {n}%".
std::string BoostEffectLine(const std::string& name, float value);

class DebugRaceBoostEffects : public DebugSectionBehaviour {
public:
    DebugRaceBoostEffects(DebugGui& gui, DebugRaceServices services);
    // The boost name a car block shows: "None" without an active boost, the bot stat buff's
    // weight, else the card's localised name.
    std::string BoostName(const QZSimulation::ClientCar& car) const;

protected:
    void draw() override;

private:
    void ShowBoostInfoForCar(const QZSimulation::ClientCar& car, int32_t indexInTeam, bool localRace);
    DebugRaceServices m_services;
};

class DebugCommentary : public DebugSectionBehaviour {
public:
    DebugCommentary(DebugGui& gui, DebugRaceServices services);

protected:
    void draw() override;

private:
    DebugRaceServices m_services;
};

class DebugFeedback : public DebugSectionBehaviour {
public:
    DebugFeedback(DebugGui& gui, DebugRaceServices services);

protected:
    void draw() override;

private:
    DebugRaceServices m_services;
};

class DebugEmotes : public DebugSectionBehaviour {
public:
    DebugEmotes(DebugGui& gui, DebugRaceServices services);

protected:
    void draw() override;

private:
    DebugRaceServices m_services;
    std::vector<QZClient::Emotes::EmoteCode> m_emoteCodes;
};

// Race and FeatureRace: qualifying and the countdowns do not count.
bool IsRaceInProgress(RaceMode mode);

}  // namespace pitlune
