/*
 * Draws the sprint race tools in stages that depend on the manager. The buttons that swap in a
 * fake event come first, manual registration shows only while the player can still join, and the
 * popup and data sections appear only once the manager counts the player as participating. The
 * manager is asked for again on each draw and may be null. Fake models are built at the press of a
 * button, from inputs read at that moment.
 */
#include "debug/meta/progression/DebugSprintRaces.h"

#include "debug/meta/progression/ProgressionText.h"

namespace pitlune {

DebugSprintRaces::DebugSprintRaces(DebugGui& gui, DebugSprintRacesServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Sprint Races";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SubFeatures);
}

// Builds a new factory from the current inputs on each call; without a provider it works on
// default inputs, and the factory's own fallbacks apply.
SprintRaceFakes DebugSprintRaces::Fakes() const {
    return SprintRaceFakes(m_services.fakeInputs ? m_services.fakeInputs() : SprintRaceFakeInputs{});
}

// The manager rehooks the model's change handlers and reschedules the start and end.
void DebugSprintRaces::ReplaceManagerModelWithFake(std::shared_ptr<SprintRaceModel> fake) {
    // Without a manager the fake is simply dropped.
    if (auto* manager = m_services.manager ? m_services.manager() : nullptr) manager->SetEventModel(std::move(fake));
}

// The place counts from 1 and picks one entry of the fake rewards: places 1 to 3 give a crate, 4
// and 5 give 50000 soft currency.
void DebugSprintRaces::OpenFakeRewardPopup(int32_t place) {
    const SprintRaceFakes fakes = Fakes();
    if (m_services.openRewardPopup) m_services.openRewardPopup(fakes.MakeFakeSprintRaceModel(), fakes.MakeFakePendingPrizeModel(place));
}

void DebugSprintRaces::OpenEventEndedPopup() {
    if (m_services.openEventEndedPopup)
        m_services.openEventEndedPopup(Fakes().MakeFakeSprintRaceModel(), SprintRaceFakes::MakeFakePlayerDataModel());
}

void DebugSprintRaces::draw() {
    button("Replace with fake not started event", [this] { ReplaceManagerModelWithFake(Fakes().MakeFakeNotStartedSprintRaceModel()); });
    button("Replace with fake running event", [this] { ReplaceManagerModelWithFake(Fakes().MakeFakeSprintRaceModel()); });
    button("Replace with fake finished event", [this] { ReplaceManagerModelWithFake(Fakes().MakeFakeFinishedSprintRaceModel()); });
    SprintRacesManagerImpl* manager = m_services.manager ? m_services.manager() : nullptr;
    if (!manager) return;
    if (!manager->IsParticipating() && manager->CanParticipate()) {
        button("Manual event registration", [manager] {
            // With no event loaded, registration is called with a default Guid.
            const auto& model = manager->EventModel();
            manager->RegisterForEvent(model ? model->EventId() : base::Guid(), nullptr, nullptr);
        });
    }
    // Everything below needs a participating player, so loading a fake event does not by itself
    // bring these sections up.
    if (!manager->IsParticipating()) return;
    Section("Fake Popups & Screens", [this] {
        buttonCloseOnPress("Open pre-enrolment popup", [this] {
            if (m_services.openPreEnrolmentPopup) m_services.openPreEnrolmentPopup(Fakes().MakeFakeSprintRaceModel());
        });
        buttonCloseOnPress("Open event screen", [this] {
            if (m_services.openEventScreen) m_services.openEventScreen(Fakes().MakeFakeSprintRaceModel());
        });
        buttonCloseOnPress("Open help popup", [this] {
            if (m_services.openHelpPopup) m_services.openHelpPopup();
        });
        m_gui.Space(15);
        m_gui.Label("<b><size=14>Reward Popup. Place:</size></b>");
        static constexpr const char* k_places[] = {"1st", "2nd", "3rd", "4th", "5th"};
        // Labels are indexed from 0 and places from 1, so the array and the loop bound must change
        // together. Each button captures its place by value and keeps its own number.
        for (int32_t place = 1; place <= 5; ++place) {
            if (place > 1) m_gui.SameLine();
            button(k_places[place - 1], [this, place] { OpenFakeRewardPopup(place); });
        }
        buttonCloseOnPress("Event Ended Popup", [this] { OpenEventEndedPopup(); });
    });
    Section("Data manipulation", [this, manager] { DrawDataManipulation(*manager); });
}

void DebugSprintRaces::DrawDataManipulation(SprintRacesManagerImpl& manager) {
    const auto model = manager.EventModel();
    m_gui.TextField("points", m_pointsToAdd);
    m_gui.SameLine();
    button("Debug Add Points", [this] { Debug_UpdateScore(debugtext::ParseInt64OrZero(m_pointsToAdd)); });
    button("Debug min points", [this, &manager, model] {
        const auto player = manager.GetPlayerParticipantModel(model);
        // The delta is the negative of the points held: 120 points gives -120, and no player entry
        // gives 0.
        Debug_UpdateScore(player ? -player->Points() : 0);
    });
    m_gui.SameLine();
    button("Debug max points", [this, &manager, model] {
        const auto player = manager.GetPlayerParticipantModel(model);
        // The delta is the gap to the required points: with 250 required and 120 held it is 130.
        // Without a player entry it is the full 250, and it turns negative when the player is
        // already above the requirement.
        Debug_UpdateScore(manager.GetRequiredPointsForCurrentSeries(model) - (player ? player->Points() : 0));
    });
    const size_t participants = model && model->ParticipantModels() ? model->ParticipantModels()->Count() : 0;
    // Offered up to four participants. A missing model or list counts as 0, so the button shows
    // then too.
    if (participants <= 4) {
        button("Debug Add Fake Participant", [this, &manager, model] {
            const auto prize = manager.GetPrizeDefinitionForCurrentSeries(model);
            const int64_t required = prize ? prize->RequiredSprintRacePoints() : 0;
            const auto inputs = m_services.fakeInputs ? m_services.fakeInputs() : SprintRaceFakeInputs{};
            // Drawn from 0 up to the required points. Without a random source or a positive
            // requirement the result is 0, which also keeps an empty range away from the source.
            const int64_t points = inputs.randomRange && required > 0 ? inputs.randomRange(0, static_cast<int32_t>(required)) : 0;
            const auto& player = manager.PlayerDataModel();
            Debug_AddFakeParticipant(model ? model->EventId() : base::Guid(), player ? player->BucketId() : base::Guid(), points);
        });
    }
}

}  // namespace pitlune
