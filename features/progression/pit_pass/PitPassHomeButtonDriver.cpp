/*
 * Connects the router's events and the home screen's frames to the button, and the button's bar to
 * the widgets. New player data starts a fill, Update moves it while the home screen is shown, and
 * a full bar comes back through the router as the event that starts the celebration. One
 * subscription lasts as long as the driver, while the others exist only between OnHomeShown and
 * OnHomeLeft.
 */
#include "features/progression/pit_pass/PitPassHomeButtonDriver.h"

namespace QZ::PitPass {

// Members initialise in the order the class declares them, so m_activePass is copied before
// services is moved into m_button. Declaring m_button first would leave the copy reading a
// moved-from object. The callbacks set here capture this, so they hold only while the driver stays
// at its address.
PitPassHomeButtonDriver::PitPassHomeButtonDriver(PitPassMainMenuButton::Services services,
                                                 PitPassHomeButtonWidgets widgets, EventRouter& router)
    : m_activePass(services.activePass), m_widgets(std::move(widgets)), m_router(router), m_button(std::move(services)) {
    // A fill that reached a newly completed milestone tells the game, which the shown button hears.
    m_button.Bar().onMilestoneBarFull = [this] { m_router.RouteEvent(PitPassEventCodes::PitPass_MilestoneTrophyBarFull); };
    // New trophies start the bar's fill from what the player last saw; it moves once shown.
    m_barListening = RouterSubscription(m_router, EventRouter::Handler0([this] {
                                            const std::shared_ptr<PitPass> active = m_activePass ? m_activePass() : nullptr;
                                            // This runs while the home screen is hidden too, but
                                            // Update then returns early, so the fill waits for the
                                            // player.
                                            if (active && active->PlayerData()) m_button.Bar().Refresh(*active);
                                        }),
                                        std::vector<EventValue>{PitPassEventCodes::Network_ReceivedPitPassPlayerData});
}

void PitPassHomeButtonDriver::OnHomeShown() {
    // A second call without OnHomeLeft between would subscribe again and handle each event twice.
    if (m_shown) return;
    m_shown = true;
    m_listening.emplace_back(m_router, EventRouter::Handler0([this] { Refresh(); }),
                             std::vector<EventValue>{PitPassEventCodes::PitPass_NewMilestoneCompleted,
                                                     PitPassEventCodes::Network_ReceivedPitPassPlayerData,
                                                     PitPassEventCodes::Network_ReceivedPitPassEventData,
                                                     PitPassEventCodes::PitPass_MaintenanceStatusChanged,
                                                     PitPassEventCodes::PitPass_MilestoneCalendarUnlocked});
    m_listening.emplace_back(m_router, EventRouter::Handler0([this] {
                                 // Must come first, because it takes the milestone number from the
                                 // cache that the next line reads back.
                                 m_button.SetStateMilestoneCompleted();
                                 if (m_widgets.showCompletedMilestone) m_widgets.showCompletedMilestone(m_button.CompletedMilestoneNumber());
                             }),
                             std::vector<EventValue>{PitPassEventCodes::PitPass_MilestoneTrophyBarFull});
    if (m_widgets.setBarVisible) m_widgets.setBarVisible(true);
    // Catches up with events that arrived while nothing here was listening.
    Refresh();
}

void PitPassHomeButtonDriver::OnHomeLeft() {
    if (!m_shown) return;
    m_shown = false;
    // m_barListening is kept, so player data that arrives later still reaches the bar.
    m_listening.clear();
    if (m_widgets.setBarVisible) m_widgets.setBarVisible(false);
}

void PitPassHomeButtonDriver::Refresh() {
    m_button.Refresh();
    DrawBar();
}

void PitPassHomeButtonDriver::Update(float deltaSeconds) {
    // A bar at rest is neither moved nor redrawn each frame.
    if (!m_shown || m_button.Bar().BarState() != TrophyBar::State::Animating) return;
    const std::shared_ptr<PitPass> active = m_activePass ? m_activePass() : nullptr;
    if (!active || !active->PlayerData()) return;
    m_button.Bar().Update(*active, deltaSeconds, true);
    DrawBar();
}

void PitPassHomeButtonDriver::OnMilestoneCompletedAnimEnd() {
    m_button.OnMilestoneCompletedAnimEnd();
    // The button may have refreshed the bar when the celebration ended, so the widget is given its
    // values again.
    DrawBar();
}

void PitPassHomeButtonDriver::DrawBar() {
    if (!m_widgets.drawBar) return;
    const TrophyBar& bar = m_button.Bar();
    m_widgets.drawBar(bar.Current(), bar.Maximum(), bar.MilestoneLabel());
}

}  // namespace QZ::PitPass
