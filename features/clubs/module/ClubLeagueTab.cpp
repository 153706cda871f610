/*
 * Builds the league panel once as a hidden tree of named boxes, then on each ShowClubLeague call
 * copies the overlay's view into it. The two halves share no pointers: they meet only through
 * child names such as "Title" or "Row1", so a renamed part must change in both.
 * BuildClubLeaguePanel has to run first, and ShowClubLeague then decides what is visible.
 * Leaderboard rows come from the club manager's league object, with the overlay's view saying how
 * many there are. Texts and active flags are written only when they differ, so repeated calls with
 * an unchanged view leave them untouched.
 */
#include "features/clubs/module/ClubLeagueTab.h"

#include "app/game/Game.h"
#include "engine/GameObject.h"
#include "features/clubs/game/ClubDivision.h"
#include "features/clubs/game/ClubLeaguesManager.h"
#include "features/clubs/ui/ClubListItems.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <algorithm>
#include <string>

namespace pitlune {

namespace {

namespace boxes = template_boxes;

void LeagueShown(kiln::GameObject* object, bool shown) {
    // Accepts null, so a FindChild result can be passed straight in.
    if (object != nullptr && object->IsActiveSelf() != shown) object->SetActive(shown);
}

// The path is relative to the panel. A missing panel, child or text component makes this a no-op.
void LeagueText(kiln::GameObject* panel, const std::string& path, const std::string& shown) {
    kiln::GameObject* object = panel != nullptr ? panel->FindChild(path) : nullptr;
    QuarnText* text = object != nullptr ? object->GetComponent<QuarnText>() : nullptr;
    if (text != nullptr && text->GetText() != shown) text->SetText(shown);
}

// An empty key means there is nothing to show, so it gives an empty string without a lookup.
std::string Localised(const clubs_ui::LocText& text) { return text.key.empty() ? std::string() : Game::Localise(text.key, text.args); }

// Names count from one while indices count from zero: row 0 is "Row1" and row 7 is "Row8". The
// builder and ShowClubLeague both go through here, which keeps them in step.
std::string LeagueRowName(int32_t row) { return "Row" + std::to_string(row + 1); }

}  // namespace

// The title, division and perks along the top, the ends-in or starting-soon line below them, and
// the leaderboard's rows filling the rest, top to bottom.
void BuildClubLeaguePanel(kiln::GameObject& body) {
    kiln::GameObject& panel = boxes::Box(body, "LeaguePanel", {0.0f, 0.0f, 1.0f, 1.0f});
    boxes::LiteralWhiteLabel(panel, "Title", {0.02f, 0.88f, 0.5f, 0.1f});
    boxes::LiteralWhiteLabel(panel, "Division", {0.52f, 0.88f, 0.26f, 0.1f});
    // Every division with its perks (the divisions popup).
    boxes::Caption(boxes::ButtonPanel(panel, "DivisionsButton", {0.79f, 0.885f, 0.19f, 0.09f}, kiln::Color{0.25f, 0.35f, 0.55f, 1.0f}),
                   "CLUB_LEAGUE_DIVISIONS_BUTTON");
    boxes::LiteralWhiteLabel(panel, "Bucks", {0.02f, 0.78f, 0.32f, 0.09f});
    boxes::LiteralWhiteLabel(panel, "Flags", {0.34f, 0.78f, 0.32f, 0.09f});
    boxes::LiteralWhiteLabel(panel, "Loadouts", {0.66f, 0.78f, 0.32f, 0.09f});
    // This line and the next occupy the same strip, so the view's two flags choose what appears
    // there.
    boxes::LiteralWhiteLabel(panel, "EndsIn", {0.02f, 0.68f, 0.96f, 0.09f});
    boxes::LiteralWhiteLabel(panel, "StartingSoon", {0.02f, 0.68f, 0.96f, 0.09f});
    kiln::GameObject& board = boxes::Box(panel, "Leaderboard", {0.0f, 0.0f, 1.0f, 0.66f});
    // Rows share the board's height equally: with 8 rows each gets 0.125.
    const float height = 1.0f / static_cast<float>(ClubLeagueLook::k_rowsShown);
    for (int32_t row = 0; row < ClubLeagueLook::k_rowsShown; ++row) {
        // Vertical anchors grow upwards, so the first row has the highest bottom. Row 0 gives 1 -
        // 0.125 = 0.875 and row 7 gives 0. The 0.005 added below and the 0.01 taken off the height
        // leave a thin gap between neighbours.
        const float bottom = 1.0f - height * static_cast<float>(row + 1);
        kiln::GameObject& object = boxes::Panel(board, LeagueRowName(row), {0.02f, bottom + 0.005f, 0.96f, height - 0.01f}, ClubLeagueLook::Row);
        boxes::LiteralWhiteLabel(object, "Name", {0.03f, 0.0f, 0.7f, 1.0f});
        boxes::LiteralWhiteLabel(object, "Score", {0.75f, 0.0f, 0.22f, 1.0f});
        object.SetActive(false);
    }
    panel.SetActive(false);
}

void ShowClubLeague(kiln::GameObject& screenRoot, bool open, const clubs_ui::ClubLeagueOverlay* overlay, QZ::Clubs::QZClubManager* clubs) {
    kiln::GameObject* panel = screenRoot.FindChild("Canvas/Body/LeaguePanel");
    // Runs before the early return so that closing the tab, or having no overlay, hides the panel.
    // The texts inside keep their last values until the next open call.
    LeagueShown(panel, open && overlay != nullptr);
    if (!open || overlay == nullptr || panel == nullptr) return;
    const clubs_ui::ClubLeagueOverlay::View& view = overlay->ViewState();
    LeagueText(panel, "Title", Localised(view.exhibitionNumber));
    LeagueText(panel, "Division", ClubDivisionExtensions::LocalizedName(static_cast<ClubDivision>(view.clubDivision),
                                                                        [](std::string_view key) { return Game::Localise(key); }));
    LeagueText(panel, "Bucks", Localised(view.bonusBucks));
    LeagueText(panel, "Flags", Localised(view.bonusFlags));
    LeagueText(panel, "Loadouts", Localised(view.loadouts));
    LeagueShown(panel->FindChild("EndsIn"), view.endsInTimerShown);
    LeagueShown(panel->FindChild("StartingSoon"), view.startingSoonShown);
    if (view.endsInTimerShown && view.endsAt) {
        // The time left in days, hours and minutes ("2d 3h 4m").
        const int64_t left = std::max<int64_t>(0, (view.endsAt->Ticks() - Game::ServerTime().Ticks()) / base::TimeSpan::TicksPerMinute);
        // Whole minutes are split up: 3064 left gives 3064 / 1440 = 2 days, 51 % 24 = 3 hours and
        // 3064 % 60 = 4 minutes. Seconds are dropped by the division above, and a time already
        // past is held at zero, giving "0d 0h 0m".
        const std::string shown = std::to_string(left / 1440) + "d " + std::to_string(left / 60 % 24) + "h " + std::to_string(left % 60) + "m";
        LeagueText(panel, "EndsIn", Game::Localise("CLUB_EXHIBITION_ENDS_IN", {shown}));
    }
    LeagueText(panel, "StartingSoon", Game::Localise("CLUB_LEAGUE_STARTING_SOON"));
    kiln::GameObject* board = panel->FindChild("Leaderboard");
    LeagueShown(board, view.leaderboardShown);
    ClubLeaderboardManager* league = clubs != nullptr ? clubs->LeaguesManager() : nullptr;
    // Without a club manager this is empty, but then the league is null too and no row gets as far
    // as using it.
    const std::string ownClub = clubs != nullptr ? clubs->ClubId().ToString() : std::string();
    for (int32_t row = 0; row < ClubLeagueLook::k_rowsShown; ++row) {
        kiln::GameObject* object = board != nullptr ? board->FindChild(LeagueRowName(row)) : nullptr;
        // Rows past the view's count are hidden, so a shrinking table leaves no old clubs behind.
        // With 5 rows, "Row6" to "Row8" go dark; with more than 8, the loop stops at the panel's
        // last row.
        const bool shown = league != nullptr && view.leaderboardShown && row < view.rows;
        LeagueShown(object, shown);
        if (!shown || object == nullptr) continue;
        // A row on screen is either a divider or a club, so the row number can't be used as the
        // entry index. The info says which kind it is and, for a club, carries the index to fetch.
        const LeaderboardUIEntryInfo info = league->GetLeaderboardUIEntryInfo(row);
        const auto entry = info.m_isDividerEntry ? nullptr : league->GetLeaderboardEntry(info.m_entryIndex);
        // The entry is null for dividers, and LeagueRowFor is given that null as it is.
        const clubs_ui::LeagueRowView rowView = clubs_ui::LeagueRowFor(info, entry.get(), view.clubDivision, ownClub);
        std::string name, score;
        if (info.m_isDividerEntry) {
            // A text supplied by the row view wins. Otherwise the kind decides: the relegation
            // divider gets the demoted text and any other divider the promoted one.
            name = rowView.promotionText ? Localised(*rowView.promotionText)
                                         : Game::Localise(rowView.kind == clubs_ui::LeagueRowView::Kind::RelegationDivider ? "EXHIBITION_DEMOTED" : "EXHIBITION_PROMOTED");
        } else if (entry) {
            // A club without properties or a name still shows its score beside a blank name. If no
            // entry came back at all, both texts stay empty and so clear what the row held before.
            name = entry->clubProperties ? entry->clubProperties->clubName.value_or("") : std::string();
            score = clubs_ui::FormatN0(entry->score);
        }
        LeagueText(object, "Name", name);
        LeagueText(object, "Score", score);
        if (auto* image = object->GetComponent<QuarnImage>()) {
            // Set on every pass because the same row object can hold a divider now and a club
            // later. The divider colour takes precedence over the highlight.
            image->SetColor(info.m_isDividerEntry ? ClubLeagueLook::Divider : rowView.highlight ? ClubLeagueLook::OwnRow : ClubLeagueLook::Row);
        }
    }
}

}  // namespace pitlune
