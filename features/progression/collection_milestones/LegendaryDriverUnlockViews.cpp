/*
 * Drives the legendary driver screens through service callbacks, each tested before use so that a
 * missing one skips its step. The unlock screen takes its driver from SetData, which must come
 * before the transition in, and then passes each frame to the music dip and the card tilt. The
 * popup functions keep no state: they close first and navigate afterwards.
 */
#include "features/progression/collection_milestones/LegendaryDriverUnlockViews.h"

namespace QZ::CollectionMilestones {

LegendaryDriverUnlockScreen::LegendaryDriverUnlockScreen(LegendaryDriverUnlockScreenServices services, float targetFadeOutMusicVolume,
                                                         float fadeSpeed)
    : m_services(std::move(services)),
      m_music(m_services.musicVolume, m_services.setMusicVolume, targetFadeOutMusicVolume, fadeSpeed) {}

void LegendaryDriverUnlockScreen::SetData(std::string driverId, bool unlockedFromCrate) {
    m_driverId = std::move(driverId);
    m_fromCrate = unlockedFromCrate;
}

void LegendaryDriverUnlockScreen::OnWillTransitionIn() {
    // The tilt starts once; later transitions in keep its target, while the sound, the card and
    // the dip run again.
    if (!m_started) {
        m_tilt.Start(m_services.supportsGyroscope && m_services.supportsGyroscope());
        m_started = true;
    }
    if (m_services.playSound) m_services.playSound(k_winnerSound);
    if (m_services.showDriver) m_services.showDriver(m_driverId);
    m_music.OnShowing();
}

void LegendaryDriverUnlockScreen::OnWillTransitionOut() { m_music.OnLeaving(); }

void LegendaryDriverUnlockScreen::Update(float deltaSeconds) {
    // Runs ahead of the gyroscope check, so the music also fades on devices that cannot tilt the
    // card.
    m_music.Update();
    if (!m_tilt.HasGyroscope() || !m_services.attitude || !m_services.cardRotation || !m_services.setCardRotation) return;
    m_services.setCardRotation(m_tilt.Step(m_services.attitude(), m_services.cardRotation(), deltaSeconds));
}

void LegendaryDriverUnlockScreen::OnClickContinue() {
    // Closing may destroy this screen (the popup that holds it drops it on its way out), so what
    // the rest needs is copied first and nothing of this object is read after the close.
    const auto close = m_services.close;
    // For a driver from a crate this stays an empty function, so Continue only closes the screen.
    const auto goToCardsScreen = m_fromCrate ? decltype(m_services.goToCardsScreen){} : m_services.goToCardsScreen;
    const std::string driverId = m_driverId;
    if (close) close();
    if (goToCardsScreen) goToCardsScreen(driverId);
}

void LegendaryDriverUnlockPanel::UpdateRaceCounter() const {
    if (!setRaceCountText) return;
    setRaceCountText(k_raceCountKey, std::to_string(winsRemaining ? winsRemaining() : 0));
}

void LegendaryDriverUnlockPanel::OnUnlocked() const {
    if (openUnlockedOnboardingPopup) openUnlockedOnboardingPopup();
}

// `s` is read again after the popups close, so it must not belong to one of them. The same holds
// for the functions below.
void LegendaryAcquisitionGoToStore(const LegendaryPopupServices& s) {
    if (s.closeAllPopups) s.closeAllPopups();
    if (s.showStore) s.showStore(k_storeSectionSpecialOffer, 0);
}

void LegendaryAcquisitionShowUnlockMilestone(const LegendaryPopupServices& s, const std::string& driverId, bool driverIsLegendary) {
    if (s.closeAllPopups) s.closeAllPopups();
    // The popups are already closed here, so a driver that is not legendary, or missing milestone
    // data, leaves the player where the popups were opened.
    if (!driverIsLegendary || !(s.milestoneDataAvailable && s.milestoneDataAvailable())) return;
    const int32_t milestone = s.milestoneUnlockIndexForDriver ? s.milestoneUnlockIndexForDriver(driverId) : -1;
    if (s.goToCollectionMilestones) s.goToCollectionMilestones(milestone);
}

void LegendaryUnlockPopupRace(const LegendaryPopupServices& s) {
    if (s.closePopup) s.closePopup();
    if (s.useRemoteMatchmaking) s.useRemoteMatchmaking();
    if (s.goToSeriesScreen) s.goToSeriesScreen();
}

void LegendaryUpgradeCostGoToStore(const LegendaryPopupServices& s) {
    if (s.closeAllPopups) s.closeAllPopups();
    if (s.showStore) s.showStore(k_storeSectionSoftCurrency, -1);
}

void LegendaryUpgradeCostGoToMilestones(const LegendaryPopupServices& s) {
    if (s.closeAllPopups) s.closeAllPopups();
    // No driver is involved here, so the screen opens without an initial scroll.
    if (s.milestoneDataAvailable && s.milestoneDataAvailable() && s.goToCollectionMilestones) s.goToCollectionMilestones(-1);
}

}  // namespace QZ::CollectionMilestones
