/*
 * Works out what the league result screens show from the current division and its change, and
 * where closing them leads. The previous division is derived as current minus change, so a
 * positive change is a promotion.
 */
#include "features/season/ui/LeagueResultScreens.h"

#include "features/season/ui/SeasonScreenRules.h"

#include <algorithm>

namespace pitlune {

int32_t DivisionResultsSnapRow(int32_t divisions, int32_t currentDivision, int32_t change) {
    // The larger division gives the same row in both directions: 5 to 4 of 13 also yields 13 - 5 =
    // 8.
    return divisions - std::max(currentDivision, currentDivision - change);
}

DivisionResultTitle DivisionResultsTitle(int32_t change) {
    if (change == 1) return DivisionResultTitle::Promoted;
    if (change == -1) return DivisionResultTitle::Relegated;
    if (change == 0) return DivisionResultTitle::NoChange;
    return DivisionResultTitle::None;
}

DivisionRowFlags ResultsRowFlags(int32_t division, int32_t currentDivision, int32_t change) {
    DivisionRowFlags f;
    if (change != 0) {
        // The start row is the division left behind. A change beyond one step still marks start
        // and end, but sets neither promoted nor demoted.
        f.startOn = division == currentDivision - change;
        f.promoted = f.startOn && change == 1;
        f.demoted = f.startOn && change == -1;
        f.endOn = division == currentDivision;
    } else {
        f.startOn = division == currentDivision;
    }
    return f;
}

DivisionRowFlags OverviewRowFlags(int32_t division, int32_t currentDivision) {
    DivisionRowFlags f;
    f.on = division == currentDivision;
    return f;
}

DivisionPerks DivisionPerksFor(float cardDropMultiplier) {
    // Rounding comes before the test below: 100.5 leaves 0.5, which rounds to 0 and gets the
    // no-perks key, while 101.5 gives 2.
    const int32_t bonus = RoundHalfToEven(cardDropMultiplier - 100.0f);
    return {bonus < 1 ? "DIVISION_NO_PERKS" : "DIVISION_PERKS", bonus};
}

LeagueResultsClose LeagueResultsCloseRoute(bool openedHomeScreen, bool unclaimedPrizeLeft, bool divisionsKnown) {
    if (!openedHomeScreen) return LeagueResultsClose::NextBootFlowScreen;
    if (!unclaimedPrizeLeft || !divisionsKnown) return LeagueResultsClose::Home;
    return LeagueResultsClose::ClaimNextPrize;
}

}  // namespace pitlune
