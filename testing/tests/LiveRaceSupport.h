#pragma once
// A real server race on the loopback rig with one phone per player, for the live race tests.

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "net/realtime/race/QZMessageTypes.h"
#include "testing/LiveRaceInit.h"
#include "testing/LiveServerRace.h"
#include "testing/RaceLinkRig.h"

namespace pitlune::testing {

inline std::string DesignFolder() { return std::string(PITLUNE_SOURCE_DIR) + "/data/design/"; }

struct LiveLink {
    static constexpr uint8_t k_raceId = 12;

    explicit LiveLink(const LiveRaceOptions& options, RaceLinkRigSettings settings = Settings())
        : rig(settings), race(LiveRaceInit::Build(DesignFolder(), options, rig.ServerLog()), k_raceId, rig.Clock()) {
        rig.AttachRace(race.Networking(), [this] { race.Step(); });
        for (int32_t player = 0; player < options.players; ++player)
            rig.AddPhone(static_cast<uint16_t>(player), options.secrets[static_cast<std::size_t>(player)], k_raceId);
    }

    // A third of the race's step, so the sessions' send passes fall between the race's steps.
    static RaceLinkRigSettings Settings() {
        RaceLinkRigSettings settings;
        settings.stepMilliseconds = 11;
        return settings;
    }

    PhoneRaceClient& Phone(int32_t player) { return rig.Phone(static_cast<uint16_t>(player)); }
    int32_t Players() { return race.Race().NumPlayers(); }
    bool AllPhones(bool (*done)(PhoneRaceClient&)) {
        for (int32_t player = 0; player < Players(); ++player)
            if (!done(Phone(player))) return false;
        return true;
    }
    bool InMode(RaceMode mode) { return race.Race().Mode() == mode; }
    // Steps until the race's step routine has ended and every phone has its result.
    bool RunToEnd(int32_t maxSteps) {
        return rig.StepUntil([&] { return race.Ended() && AllPhones([](PhoneRaceClient& p) { return p.Team().RaceFinished(); }); },
                             maxSteps);
    }

    RaceLinkRig rig;
    LiveServerRace race;
};

// Every message of that type that the server race sent, as a phone writes it out again once
// it has read it (the ticks' quantised values may move by a step in that round).
inline std::set<std::vector<uint8_t>> ServerSent(const RecordingNetworkingServer& networking,
                                                  QZSimulation::QZMessageTypes type) {
    std::set<std::vector<uint8_t>> sent;
    for (const auto& message : networking.SentOfType(type))
        sent.insert(RecordingNetworkingServer::Bytes(*RecordingNetworkingServer::Decode(type, message.bytes)));
    return sent;
}

}  // namespace pitlune::testing
