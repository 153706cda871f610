#pragma once
// The league result screens: the division results list (the snap row, the title of the change,
// each division row's animator flags and perks text), and where the results screen goes when it
// closes, so several finished leagues are walked one after the other before home or the boot flow.

#include <cstdint>
#include <string>

namespace pitlune {

// The league ended screen shows the division the league was played in: current − change.
inline int32_t LeaguePlayedDivision(int32_t currentDivision, int32_t change) { return currentDivision - change; }

// The row snapped to the centre: n − max(current, previous) (a promotion 4 → 5 of 13 divisions gives 8).
int32_t DivisionResultsSnapRow(int32_t divisions, int32_t currentDivision, int32_t change);

enum class DivisionResultTitle : int32_t { Relegated = -1, NoChange = 0, Promoted = 1, None = 2 };
DivisionResultTitle DivisionResultsTitle(int32_t change);

struct DivisionRowFlags {
    bool startOn = false, endOn = false, promoted = false, demoted = false, on = false;
};
// Row r of n shows division n − 1 − r.
inline int32_t DivisionOfRow(int32_t divisions, int32_t row) { return divisions - 1 - row; }
// On the results list with a claimed prize (change, current division); the overview otherwise.
DivisionRowFlags ResultsRowFlags(int32_t division, int32_t currentDivision, int32_t change);
DivisionRowFlags OverviewRowFlags(int32_t division, int32_t currentDivision);

// The perks key and its bonus: CardDropMultiplier − 100 rounded half to even; "DIVISION_NO_PERKS" below 1.
struct DivisionPerks {
    std::string key;
    int32_t bonus = 0;
};
DivisionPerks DivisionPerksFor(float cardDropMultiplier);

enum class LeagueResultsClose : int32_t { NextBootFlowScreen = 0, Home = 1, ClaimNextPrize = 2 };
LeagueResultsClose LeagueResultsCloseRoute(bool openedHomeScreen, bool unclaimedPrizeLeft, bool divisionsKnown);
// After the next prize's claim: the league ended screen on success, home on failure.
inline const char* AfterNextPrizeClaim(bool success) { return success ? "LeagueEndedScreen" : "HomeScreen"; }

}  // namespace pitlune
