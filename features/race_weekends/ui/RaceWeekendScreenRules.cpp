/*
 * Turns event and player state into what the game-mode tile, the race weekend screen and its
 * popups show. The free functions work from their arguments alone and return a result for the
 * caller to apply, so where several cases fit, the order of the early returns decides which one
 * wins. BoardRefreshGate is the one part with memory: TryRequest refuses until OnShow has set its
 * time, and after that each grant moves the time on.
 */
#include "features/race_weekends/ui/RaceWeekendScreenRules.h"

namespace pitlune {

namespace {
// Both bounds count as inside. They are the enum's numeric values, so renumbering
// ERaceWeekendState would move the stage groups that ComputeGameModePanel builds from them.
bool In(ERaceWeekendState s, int lo, int hi) { return static_cast<int>(s) >= lo && static_cast<int>(s) <= hi; }
}  // namespace

GameModePanelFlags ComputeGameModePanel(const GameModePanelFacts& facts) {
    GameModePanelFlags f;
    f.buttonEnabled = facts.hasEvent;
    if (!facts.hasEvent) {
        f.isNoEvent = true;
        f.timerText = "COMING_SOON";
        return f;
    }
    const auto s = facts.state;
    if (s == ERaceWeekendState::NotStarted) {
        f.isScheduling = true;
        f.timerText = "RACE_WEEKEND_START_COUNTDOWN";
        return f;
    }
    if (s == ERaceWeekendState::Finished) {
        f.isNoEvent = true;
        f.buttonEnabled = false;
        return f;
    }
    // Without player data the stage counts as None and can't be expired, whatever the other player
    // facts hold.
    const auto p = facts.hasPlayerData ? facts.playerState : PlayerDataState::None;
    const bool expired = facts.hasPlayerData && facts.playerDataExpired;
    const bool passedQualifying = p == PlayerDataState::InOpening || p == PlayerDataState::InAllOut;
    const bool passedOpening = p == PlayerDataState::InAllOut;
    const bool awarding = s == ERaceWeekendState::PostAllOut || expired;
    f.prizesAwarding = awarding;
    if (!awarding) {
        if (In(s, 2, 7)) {
            f.stateQualifying = true;
            f.isPlayerPassedQualified = passedQualifying;
        } else if (In(s, 8, 9)) {
            f.stateOpening = true;
            f.isPlayerPassedOpening = passedOpening;
        } else if (In(s, 10, 12)) {
            f.stateFinal = true;
        }
    }
    // From here a player who is out overrides the timer and button, but the round flags set above
    // stay.
    f.isPlayerOut = facts.failedPreviousRounds;
    if (!f.isPlayerOut) {
        f.buttonShown = f.buttonEnabled;
        const int v = static_cast<int>(s);
        f.timerText = v == 3 || v == 5 || v == 7 || v == 9 ? "GP_NEXT_ROUND_IN" : "RACE_WEEKEND_END_COUNTDOWN";
    } else {
        f.buttonEnabled = false;
        f.buttonShown = false;
        f.timerParent = false;
        f.prizesAwarding = false;
        f.betterLuckNextTime = true;
    }
    // While prizes are awarded the tile follows the player's stage, not the event's: in PostAllOut
    // a player who is InOpening gets stateOpening. The local value is tested because
    // f.prizesAwarding has just been cleared for a player who is out.
    if (awarding) {
        f.stateFinal = p == PlayerDataState::InAllOut;
        f.stateOpening = p == PlayerDataState::InOpening;
        f.stateQualifying = p == PlayerDataState::InQualifying;
    }
    return f;
}

// The first failing check gives the message. The failed-rounds check also needs registration, so
// an unregistered player with failed rounds gets the not-registered message.
std::optional<std::string> RaceWeekendScreenExit(const RaceWeekendScreenFacts& facts) {
    if (!facts.hasEvent) return "Race weekend is null, exiting race weekend screen";
    if (!facts.hasPlayerData) return "Race weekend player is  null, exiting race weekend screen";
    if (facts.registered && facts.failedPreviousRounds) {
        return "Race weekend player has failed to pass last round, exiting race weekend screen";
    }
    if (!facts.registered) return "Race weekend player is not registered, exiting race weekend screen";
    if (!facts.hasTier) return "User isn't in a difficulty tier somehow. exiting race weekend screen";
    return std::nullopt;
}

RaceButtonState UpdateRaceButton(const RaceWeekendRound* round, int32_t lastEntered, PlayerDataState playerState,
                                 int32_t racesPlayed) {
    RaceButtonState b;
    // A null round never counts as entered, which is what lets the branches below read round
    // without another check.
    const bool entered = round && lastEntered == static_cast<int32_t>(round->RoundType);
    // Has to come before the plain entered case, or a player who is already through to the opening
    // round would be offered more qualifying races.
    if (entered && (round->RoundType == ERaceWeekendRoundType::QualifyingRound2 ||
                    round->RoundType == ERaceWeekendRoundType::QualifyingRound3) &&
        playerState == PlayerDataState::InOpening) {
        b.which = RaceButtonCase::QualifiedEarly;
        b.comeBackText = "RACE_WEEKEND_COMEBACKLATER";
        b.comeBackTimer = ComeBackTimer::OpeningRoundStart;
        b.currentRoundText = "RACE_WEEKEND_END_COUNTDOWN";
        return b;
    }
    if (entered) {
        b.which = RaceButtonCase::Play;
        b.totalRaces = round->NumberOfRaces;
        // With 10 races, 9 played leaves the button live for race 10. At 10 played it is inert
        // with the no-more-races label, and nextRace is 11.
        b.interactable = racesPlayed < b.totalRaces;
        b.label = b.interactable ? "RACE_WEEKEND_PLAY_RACE" : "RACE_WEEKEND_NO_MORE_RACES";
        b.nextRace = racesPlayed + 1;
        b.comeBackPanel = false;
        b.currentRoundText = "RACE_WEEKEND_END_COUNTDOWN";
        return b;
    }
    if (!round && playerState == PlayerDataState::InAllOut) {
        b.which = RaceButtonCase::CalculatingResults;
        b.buttonShown = false;
        b.comeBackText = "GP_EVENTS_ENDED";
        b.currentRoundText = "GP_CALCULATING_RESULTS";
        return b;
    }
    b.which = RaceButtonCase::ComeBackLater;
    b.comeBackText = "RACE_WEEKEND_COMEBACKLATER";
    b.currentRoundText = "GP_CALCULATING_RESULTS";
    const bool qualifyingRound = round && (round->RoundType == ERaceWeekendRoundType::QualifyingRound1 ||
                                           round->RoundType == ERaceWeekendRoundType::QualifyingRound2 ||
                                           round->RoundType == ERaceWeekendRoundType::QualifyingRound3);
    // The timer stays Hidden in the remaining cases: a round that isn't a qualifying one, or a
    // qualifying round whose player isn't InOpening.
    if (!round) {
        b.comeBackTimer = ComeBackTimer::NextTimerDate;
    } else if (qualifyingRound && playerState == PlayerDataState::InOpening) {
        b.comeBackTimer = ComeBackTimer::AfterQualifying3;
    }
    return b;
}

// The two comparisons split the event into before Opening, after PostOpening and the span between,
// so they depend on the enum running in event order. The qualified status text is set in all
// three, but qualifiedObject can be true only in the first.
RoundsTab SetupRoundsTab(ERaceWeekendState state, PlayerDataState playerState) {
    RoundsTab t;
    const bool inOpening = playerState == PlayerDataState::InOpening;
    t.qualifiedStatus = inOpening ? "RACE_WEEKEND_DID_QUALIFY" : "RACE_WEEKEND_DIDNT_QUALIFY";
    if (state < ERaceWeekendState::Opening) {
        t.qualifyingObject = true;
        t.nextRoundParent = true;
        t.nextRoundOpening = true;
        t.nextRoundColour = RoundColour::Opening;
        t.currentRoundColour = RoundColour::Qualifying;
        t.qualifiedObject = inOpening;
    } else if (state > ERaceWeekendState::PostOpening) {
        t.allOutObject = true;
        t.nextRoundParent = false;
        t.currentRoundColour = RoundColour::AllOut;
    } else {
        t.openingObject = true;
        t.nextRoundOpening = true;
        t.nextRoundAllOut = true;
        t.nextRoundColour = RoundColour::AllOut;
        t.currentRoundColour = RoundColour::Opening;
    }
    return t;
}

void BoardRefreshGate::OnShow(base::DateTime serverNow) {
    // A gate that already has a time keeps it, so hiding and showing the screen again doesn't cut
    // the wait short.
    if (!m_next) m_next = serverNow;
}

bool BoardRefreshGate::TryRequest(base::DateTime serverNow, bool haveEventTableAndPlayer) {
    // A refusal leaves m_next as it was, so a call made before the event, table and player are
    // there doesn't use up the turn. After a grant at second 100, calls are refused until second
    // 110, which is allowed.
    if (!m_next || serverNow < *m_next || !haveEventTableAndPlayer) return false;
    m_next = serverNow + base::TimeSpan::FromSeconds(10);
    return true;
}

JoinPopupEntry JoinPopupEntryFor(ERaceWeekendState state, bool registrationOpen) {
    // Tested before registrationOpen, so in these two states the answer is BetweenRounds even
    // while registration is open.
    if (state == ERaceWeekendState::PostQualifying1 || state == ERaceWeekendState::PostQualifying2) {
        return JoinPopupEntry::BetweenRounds;
    }
    return registrationOpen ? JoinPopupEntry::Open : JoinPopupEntry::RegistrationClosed;
}

std::optional<int32_t> EntryFeeRaceIndex(const RaceWeekendRound& round, size_t racesPlayed) {
    // The round's race list is what gets indexed; a count above it must not read past it.
    const auto counted = static_cast<size_t>(round.NumberOfRaces > 0 ? round.NumberOfRaces : 0);
    // The smaller of the two counts is the limit. With NumberOfRaces 5 but 4 races listed, 3
    // played gives index 3 and 4 played gives none. A negative NumberOfRaces has already become 0,
    // since casting it directly would give a huge size_t.
    const size_t races = counted < round.Races.size() ? counted : round.Races.size();
    if (racesPlayed >= races) return std::nullopt;
    return static_cast<int32_t>(racesPlayed);
}

// Flags of {false, false, true} give 3 pages for a loadout challenge event and 2 otherwise. Only a
// count is returned, so the marked pages need to sit at the end of the list for the first 2 to be
// the right ones.
int32_t RulesPageCount(const std::vector<bool>& onlyForLoadoutChallengeEvents, bool eventHasLoadoutChallenge) {
    if (eventHasLoadoutChallenge) return static_cast<int32_t>(onlyForLoadoutChallengeEvents.size());
    int32_t n = 0;
    for (bool only : onlyForLoadoutChallengeEvents) n += only ? 0 : 1;
    return n;
}

}  // namespace pitlune
