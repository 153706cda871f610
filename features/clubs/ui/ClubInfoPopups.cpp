/*
 * Handles accepting the club rules and fills the ladder of divisions. The ladder shows the top
 * division first while the league counts from the bottom, so TransitionIn and OnInfoButtonPressed
 * both mirror the index.
 */
#include "features/clubs/ui/ClubInfoPopups.h"

namespace pitlune::clubs_ui {

void ClubsRulesPopup::OnAcceptRules() {
    // The version is handed over for storing before the popup closes.
    if (m_store) m_store(k_currentRulesVersion);
    if (m_services.analytics) m_services.analytics("ChatRulesAccept", "");
    m_services.ClosePopup(m_ownName);
}

void ClubLeagueDivisionsPopup::TransitionIn() {
    if (!m_league || !m_league->IsClubDivisionDataReady()) return;
    const int32_t top = LadderTop();
    // A player without a club division gets no snapped entry. Otherwise, with a top of 12,
    // division 3 snaps to entry 9.
    m_snapped.reset();
    if (const ClubDivisionData* own = m_manager ? m_manager->GetUserClubDivisionData() : nullptr)
        m_snapped = top - own->Index();
    const int32_t entries = static_cast<int32_t>(m_entries.size());
    const int32_t cached = m_cachedExhibitionIndex ? m_cachedExhibitionIndex() : -1;
    for (int32_t k = 0; k < entries; ++k) {
        const ClubDivisionData* d = m_league->GetClubDivisionData(k);
        if (!d) continue;
        m_entries[static_cast<std::size_t>(entries - 1 - k)] = DivisionRow(*d, m_league->Exhibition.get(), cached, m_services.Now());
    }
}

void ClubLeagueDivisionsPopup::OnInfoButtonPressed(int32_t entry) const {
    if (!m_league || entry < 0 || entry >= static_cast<int32_t>(m_entries.size())) return;
    // Undoes the mirroring: with 13 entries, entry 0 is division 12.
    const ClubDivisionData* d = m_league->GetClubDivisionData(static_cast<int32_t>(m_entries.size()) - 1 - entry);
    if (!d) return;
    m_services.OpenPopup(names::ClubsDropRateInfoPopup,
                         std::any(DropRateInfoData{static_cast<float>(d->BonusCrateBucksMultiplier())}));
}

}  // namespace pitlune::clubs_ui
