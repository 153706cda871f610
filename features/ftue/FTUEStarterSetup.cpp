/*
 * Grants the season's default cards and equips them, either at once or after a single wait for the
 * saved loadouts. The stored disposer doubles as the waiting flag: while it is set, another
 * TryEquipDefaultLoadout call equips immediately and ends the wait instead of subscribing twice.
 * Each service is tested before its call, so an unfilled one skips its step.
 */
#include "features/ftue/FTUEStarterSetup.h"

namespace pitlune {

void FTUEStarterSetup::VerifyPlayerProfileBeforeOpeningCrate() {
    if (m_services.addFtueCrate) m_services.addFtueCrate();
    TryEquipDefaultLoadout();
}

void FTUEStarterSetup::TryEquipDefaultLoadout() {
    const bool loaded = m_services.hasActiveTeamLoadout && m_services.hasActiveTeamLoadout();
    if (loaded || m_disposeWait || !m_services.onSavedLoadoutsLoaded) {
        EquipDefaultLoadout();
        return;
    }
    m_disposeWait = m_services.onSavedLoadoutsLoaded([this] { EquipDefaultLoadout(); });
}

void FTUEStarterSetup::EquipDefaultLoadout() {
    EquipDefaultCards();
    if (m_services.setDefaultLoadouts) m_services.setDefaultLoadouts();
    if (m_disposeWait) {
        // The disposer is moved out and the member cleared before the call, so
        // IsWaitingForLoadouts already answers false while it runs.
        auto dispose = std::move(m_disposeWait);
        m_disposeWait = nullptr;
        dispose();
    }
}

void FTUEStarterSetup::EquipDefaultCards() {
    const int season = m_services.userSeason ? m_services.userSeason() : 0;
    const std::vector<std::string> ids =
        m_services.defaultComponentGuids ? m_services.defaultComponentGuids(season) : std::vector<std::string>{};
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i].empty()) {
            if (m_services.logError)
                m_services.logError("Local content is missing card at index " + std::to_string(i) +
                                    " for the players season: " + std::to_string(season));
            continue;
        }
        // Adds one copy only when the record is known to lack the card; without a holdsCard
        // service nothing is added.
        if (m_services.holdsCard && !m_services.holdsCard(ids[i]) && m_services.addCardsToRecord)
            m_services.addCardsToRecord(ids[i], 1);
        if (m_services.hasActiveTeamLoadout && m_services.hasActiveTeamLoadout()) {
            if (m_services.equipAndSave) m_services.equipAndSave(ids[i]);
        } else if (m_services.logWarning) {
            m_services.logWarning("LoadoutManager has not yet loaded season active loadout, relying on "
                                  "LoadoutManager to ensure correct default cards");
        }
    }
    if (m_services.routeCardsChanged) m_services.routeCardsChanged();
}

}  // namespace pitlune
