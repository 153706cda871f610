#pragma once
// What the client race asks of the game around it: the event router, the save, the clocks,
// the log, the commentary, the boost shop and the analytics. Each hook left empty answers as
// for a player past the first run with nothing else to tell (no first-run race, chat on, no
// store price known), so the race runs headless against the race server with no game behind it;
// the composition root fills in what its build has.

#include "base/Determinism.h"
#include "foundation/EventRouter.h"
#include "sim/race/BoostRaceData.h"
#include "sim/race/RaceEnums.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QZSimulation {

enum class ClientRaceLogLevel : int32_t { Log = 0, Warning = 1, Error = 2 };

// The save fields the race reads and writes (the game's save file holds them).
struct ClientRaceSaveFields {
    int32_t m_winStreak = 0;
    int32_t m_racesFinished = 0;
    bool m_hasStartedFirstEasyRace = true;
    bool m_chatEnabled = true;
    std::vector<int32_t> emotesSent;
    std::vector<std::string> tutorialsSeen;
};

// The limits of a client race (the composition root takes them from the client configuration).
struct ClientRaceSettings {
    // How long the boost-purchase popup waits for the server's confirmation, seconds.
    float purchaseConfirmationLimit = 10.0f;
    // The most received messages that wait for one fixed step; a flood past it ends the race.
    std::size_t inboxLimit = 4096;
};

struct ClientRaceServices {
    ClientRaceSettings settings;
    // Null: the global router.
    pitlune::EventRouter* router = nullptr;
    // The save the race changes; null keeps a save of the race's own.
    std::shared_ptr<ClientRaceSaveFields> save;
    // Writes the save out; empty: nothing is written.
    std::function<void()> writeSave;
    // Every log line of the race, with its level; empty: the game log under "ClientRace".
    std::function<void(ClientRaceLogLevel, std::string_view)> log;
    // The unscaled length of the engine's fixed step, seconds; empty: 0.033.
    std::function<float()> unscaledFixedStep;
    // The unscaled seconds since start-up (the emote clock); empty: counted from the fixed steps.
    std::function<double()> unscaledTime;
    // The first-run practice race is on.
    std::function<bool()> isFtueInPracticeRace;
    // The commentary: a line with its substitutions, an advice line for a driver, the start.
    std::function<void(pitlune::ECommentId, const std::vector<std::string>&)> playCommentary;
    std::function<bool(pitlune::EFeedbackId, int32_t)> playFeedback;
    std::function<void()> commentaryStartRace;
    std::function<void(int32_t)> dismissFeedback;
    std::function<void(int32_t)> acceptFeedback;
    // The commentary's tyre laps at which the low-tyre line is due; empty: 1.
    std::function<float()> remainingTyreLapsFeedbackThreshold;
    // The track's slowest (best false) or fastest (best true) lap on a compound, from the
    // track's data; empty or none: not known.
    std::function<std::optional<float>(pitlune::ETyreType, bool best)> trackLapTime;
    // The automatic pit stop's feature flag, and whether a local easy race runs.
    std::function<bool()> automaticPitStopEnabled;
    std::function<bool()> isLocalEasyRace;
    // The automatic pit stop's tutorial trigger.
    std::function<void()> onAutomaticPitStop;
    // Analytics: a step of the automatic pit-stop tutorial ("TutorialStartAnalytics",
    // "PitStopNoClickedAnalytics", "PitStopPopupClickedAnalytics", "PitStopButtonClickedAnalytics").
    std::function<void(std::string_view)> autoPitStopTutorialStep;
    // The loading popup of an in-race boost purchase.
    std::function<void()> openLoadingPopup;
    std::function<void()> closeLoadingPopup;
    // The hard-currency price of a store entry, none when the store does not know it.
    std::function<std::optional<int64_t>(const std::string&)> storeEntryPrice;
    // Takes hard currency off the session's balance.
    std::function<void(int64_t)> spendPremiumCurrency;
    // Adds bought boosts to the player's cards.
    std::function<void(const std::string&, int32_t)> addBoosts;
    // A new race record of the boost card with that GUID, its `Owned` the number of that boost
    // the player owns (the card manager's modifiers data and owned count); none when the cards do
    // not know the GUID. Empty: no boost is known, so the boost commands equip nothing.
    std::function<std::shared_ptr<pitlune::BoostRaceData>(const std::string& guid)> boostInstance;
    // Analytics: the player equipped a boost on one of their drivers ("BoostEquipped").
    std::function<void(const std::string& guid)> boostEquipped;
    // Analytics: the end reason and result of a race, a qualifying end.
    std::function<void(std::string_view, pitlune::RaceResult)> raceComplete;
    std::function<void()> qualifyingComplete;
    // Analytics: the player's first easy race finished normally, after its race-complete report.
    std::function<void()> ftueCompleted;
};

}  // namespace QZSimulation
