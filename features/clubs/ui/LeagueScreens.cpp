/*
 * Works out what the club activity and exhibition screens show and where their continue buttons
 * lead. The activity screen needs SetContent before TransitionIn, which subtracts the summed gains
 * from the club's points and starts a chained reveal that StopReveal can cancel. The exhibition
 * part is mostly stateless functions: DivisionChangeRow turns a ladder row into a division, lets
 * DivisionRow settle the lock state, then has AddResultAnimation append the movement trigger.
 */
#include "features/clubs/ui/LeagueScreens.h"

#include <algorithm>

namespace pitlune::clubs_ui {

// Positions near either end get their own layout so that the offsets stay inside the table of n
// rows. With 10 entries, position 9 gives i = 8 = n - 2, so "4th" shows entries 5, 6, 7 and 9
// around it. Positions 0 and 11 match no case.
std::optional<FivePlaces> FivePlacesFor(int32_t p, int32_t entries) {
    const int32_t n = std::max(entries, 5);
    const int32_t i = p - 1;
    if (p == 2) return FivePlaces{"2nd", {-1, 1, 2, 3}};
    if (p == 1) return FivePlaces{"1st", {1, 2, 3, 4}};
    if (i >= 2 && i < n - 2) return FivePlaces{"3rd", {-2, -1, 1, 2}};
    if (i == n - 2) return FivePlaces{"4th", {-3, -2, -1, 1}};
    if (p == n) return FivePlaces{"5th", {-4, -3, -2, -1}};
    return std::nullopt;
}

void ClubsActivityUpdateScreen::SetContent(const std::any& payload) {
    // Without a list the gains start from 0: an opening never reuses its previous gain.
    m_totalRepGained = 0;
    m_sorted.clear();
    // The pointer form of any_cast gives null instead of throwing on an empty payload or another
    // type, which leaves no rows and a total of 0.
    const auto* list = std::any_cast<std::vector<std::shared_ptr<Quarn::Clubs::ClubMemberModel>>>(&payload);
    if (!list) return;
    std::vector<QZClubManager::MemberPtr> members;
    for (const auto& m : *list) {
        if (!m) continue;
        m_totalRepGained += m->Points;
        auto model = std::make_shared<QZClubMemberModel>();
        // Only the base part is assigned, so the fields QZClubMemberModel adds keep their
        // defaults.
        static_cast<Quarn::Clubs::ClubMemberModel&>(*model) = *m;
        members.push_back(model);
    }
    m_sorted = QZClubManager::GetSortedMembersArray(members);
}

void ClubsActivityUpdateScreen::TransitionIn() {
    m_rows = Rows{};
    m_skipped = false;
    if (m_league && m_manager) {
        const int32_t p = m_league->GetUserClubPosition();
        const int32_t n = std::max(m_league->GetLeaderboardNumEntries(), 5);
        const int32_t i = p - 1;
        const auto& club = m_manager->UserClub();
        // The club's points are taken to include the gains already: 1200 points with gains of 150
        // give a previous total of 1050.
        m_rows.playerPreviousTotal = ClubPoints(m_manager, club ? club->Club.get() : nullptr) - m_totalRepGained;
        m_rows.playerEntry = i;
        m_rows.places = FivePlacesFor(p, n);
        if (!m_rows.places) {
            m_services.Error("UIClubsActivityUpdateScreen", "UIClubsActivityUpdateScreen invalid player club pos. " +
                                                                std::to_string(i) + "/" + std::to_string(n));
        } else {
            // Entries are 0-based: position 5 of 10 has i = 4, and its neighbours are 2, 3, 5 and
            // 6. Without a layout they stay at -1 from the reset above.
            for (std::size_t r = 0; r < 4; ++r) m_rows.otherEntries[r] = i + m_rows.places->offsets[r];
        }
        m_manager->SaveCurrentPlayerRepToCache();
        m_manager->SaveCurrentClubLeaderboardDataToCache();
    }
    // Must be sized before the reveal starts, because RevealFrom takes its end from m_shown.
    m_shown.assign(m_sorted.size(), false);
    if (!m_sorted.empty()) RevealFrom(0);
}

void ClubsActivityUpdateScreen::RevealFrom(std::size_t index) {
    // The step now running has used up its cancel, so a later StopReveal must not call it.
    m_reveal = nullptr;
    if (index >= m_shown.size()) return;
    m_shown[index] = true;
    if (index + 1 >= m_shown.size() || !m_after) return;
    // Each step schedules just the next one, so one cancel ends the whole chain. Three rows appear
    // at 0, 0.1 and 0.2 s. The action holds a raw this, which is why the destructor also stops the
    // reveal.
    m_reveal = m_after(k_revealInterval, [this, index] { RevealFrom(index + 1); });
}

void ClubsActivityUpdateScreen::StopReveal() {
    if (!m_reveal) return;
    auto cancel = std::move(m_reveal);
    // Emptied before the call, so that a StopReveal reached from within cancel finds nothing left
    // to do.
    m_reveal = nullptr;
    cancel();
}

void ClubsActivityUpdateScreen::ClickContinue() {
    StopReveal();
    m_skipped = true;
    m_services.GoToScreen(names::ClubScreen);
}

void ClubsExhibitionResultsScreen::ClickContinue() const { m_services.GoToScreen(names::ClubsExhibitionDivisionChangeScreen); }

void ClubsExhibitionDivisionChangeScreen::ClickContinue() const {
    if (m_league) m_league->ClaimExhibitionResult();
    m_services.GoToScreen(names::ClubScreen);
}

std::vector<std::shared_ptr<QZExhibitionLeaderboardEntry>> ResultsTable(const QZExhibitionUserResult& result,
                                                                        const std::string& playerClubId) {
    std::vector<std::shared_ptr<QZExhibitionLeaderboardEntry>> entries;
    if (result.entries) {
        for (const auto& e : *result.entries)
            if (e && e->clubProperties) entries.push_back(e);
    }
    const auto isPlayer = [&](const auto& e) { return e->clubId.value_or("") == playerClubId; };
    std::stable_sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) {
        if (a->score != b->score) return a->score > b->score;
        // The second test keeps the order strict: two entries of the player's club compare equal,
        // as std::stable_sort requires. Scores of 50, 50 (player) and 70 come out as 70, player,
        // 50.
        return isPlayer(a) && !isPlayer(b);
    });
    return entries;
}

std::string DivisionChangeHeader(const QZExhibitionUserResult& r) {
    if (r.newDivision == r.division) return "LEAGUE_END_STAY_IN_DIVISION";
    // A higher division number is the better one, so going from 4 to 5 is a promotion.
    return r.newDivision > r.division ? "EXHIBITION_PROMOTED" : "EXHIBITION_DEMOTED";
}

int32_t LadderTop() { return ClubDivisionExtensions::IsTop100ClubsSwitchedOn ? 12 : 11; }

DivisionRowView DivisionRow(const ClubDivisionData& d, const QZExhibition* exhibition, int32_t cachedExhibitionIndex,
                            const base::DateTime& now) {
    DivisionRowView row;
    row.division = d.Index();
    row.downArrow = d.Index() > 0;
    row.bonusBucks = "+" + std::to_string(d.BonusCrateBucksMultiplier()) + "%";
    row.bonusFlags = "+" + std::to_string(d.BonusWinFlags());
    row.loadouts = std::to_string(d.ClientLoadouts());
    const int32_t e = exhibition ? exhibition->index : cachedExhibitionIndex;
    const int32_t u = d.ExhibitionUnlockIndex();
    // With e = 4, a division with u = 4 is open, u = 6 is locked, and u = 5 depends on whether the
    // current exhibition has ended.
    if (e >= u) {
        row.state = DivisionRowView::State::Unlocked;
    } else if (u != e + 1) {
        row.state = DivisionRowView::State::Locked;
        row.triggers.push_back("Locked");
    } else if (!exhibition || now > exhibition->endDate) {
        row.state = DivisionRowView::State::Unlocked;
    } else {
        row.state = DivisionRowView::State::UnlockingSoon;
        row.triggers.push_back("UnlockSoon");
        row.unlockingUntil = exhibition->endDate;
    }
    return row;
}

void AddResultAnimation(DivisionRowView& row, const QZExhibitionUserResult& r) {
    const int32_t change = r.newDivision - r.division;
    if (change == 0) {
        if (row.division == r.division) row.triggers.push_back("NoChange");
        return;
    }
    // Two separate tests, since the rows left and entered differ: from 4 to 5, row 4 gets
    // "PromotedOff" and row 5 "PromotedOn". Rows in between or elsewhere get no movement trigger.
    if (row.division == r.division) row.triggers.push_back(change > 0 ? "PromotedOff" : "DemotedOff");
    if (row.division == r.newDivision) row.triggers.push_back(change > 0 ? "PromotedOn" : "DemotedOn");
}

std::optional<DivisionRowView> DivisionChangeRow(int32_t row, const ClubLeaderboardManager& league, int32_t cachedExhibitionIndex,
                                                 const base::DateTime& now, const ClubUiServices& services) {
    // Rows count down from the top: with a top of 11, row 0 is division 11 and row 3 is division
    // 8.
    const ClubDivisionData* d = league.GetClubDivisionData(LadderTop() - row);
    if (!d) return std::nullopt;
    DivisionRowView view = DivisionRow(*d, league.Exhibition.get(), cachedExhibitionIndex, now);
    if (league.ExhibitionResult) {
        AddResultAnimation(view, *league.ExhibitionResult);
    } else {
        services.Error("UIClubLeagueDivision", "Missing ExhibitionResults when showing Exhibition Results screen");
    }
    return view;
}

}  // namespace pitlune::clubs_ui
