#include "features/clubs/ui/ClubCaptures.h"

#include <array>

namespace pitlune::capture {

namespace {
constexpr int k_rowHeight = 36;
constexpr int k_listTop = 60;
}  // namespace

std::pair<int, int> LeagueRowCentre(int32_t visibleRow) { return {320, k_listTop + k_rowHeight * visibleRow + k_rowHeight / 2}; }
std::pair<int, int> InboxTabCentre(int32_t tab) { return {110 + 210 * tab, 60}; }
std::pair<int, int> InboxBadgeCentre(int32_t tab) { return {190 + 210 * tab, 30}; }

kiln::CaptureImage DrawLeagueList(const std::vector<LeaderboardUIEntryInfo>& rows, int32_t firstRow, int32_t playerEntry) {
    auto image = Blank(k_clubCaptureWidth, k_clubCaptureHeight);
    Fill(image, 0, 0, k_clubCaptureWidth, 50, k_panel);
    for (int32_t r = 0; r < 8; ++r) {
        const int32_t index = firstRow + r;
        if (index < 0 || index >= static_cast<int32_t>(rows.size())) continue;
        const auto& row = rows[static_cast<std::size_t>(index)];
        const int y = k_listTop + k_rowHeight * r;
        if (row.m_isDividerEntry) {
            Fill(image, 20, y + 14, 600, 8, k_dividerRow);
        } else {
            Fill(image, 20, y + 2, 600, k_rowHeight - 4, row.m_entryIndex == playerEntry ? k_playerRow : k_clubRow);
        }
    }
    return image;
}

kiln::CaptureImage DrawInboxHub(const clubs_ui::CombinedInboxPopup& hub) {
    auto image = Blank(k_clubCaptureWidth, k_clubCaptureHeight);
    const auto& v = hub.ViewState();
    const std::array<bool, 3> shown{true, v.clubsButton, v.webStoreButton};
    const std::array<bool, 3> badges{v.campaignsBadge, v.clubsBadge, v.webStoreBadge};
    for (int32_t tab = 0; tab < 3; ++tab) {
        const auto t = static_cast<std::size_t>(tab);
        if (!shown[t]) continue;
        Fill(image, 20 + 210 * tab, 40, 180, 40, v.tabOn[t] ? k_tabOn : k_tabOff);
        if (badges[t]) Fill(image, 180 + 210 * tab, 20, 20, 20, k_badgeRed);
        if (v.panelActive[t]) Fill(image, 20, 100, 600, 240, k_panel);
    }
    return image;
}

}  // namespace pitlune::capture
