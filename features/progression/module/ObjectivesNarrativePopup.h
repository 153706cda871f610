#pragma once
// "ObjectivesNarrativePopup" in the program: an objective the player taps on the objectives
// screen that cannot be claimed yet (progress short of its target, or an advert unlock still to
// watch) opens it with its payload (the objective, the campaign's theme, the points and
// campaign-end getters, the element's advert unlock). A code-built template over
// Objectives::UIObjectiveNarrativePopup: the title, the objective's story and description, its
// progress, its requirements line (only for an objective with one), its rewards and the ends-in
// countdown, whose zero closes the popup. Go-to-objective closes it and takes the player where
// the objective progresses (the store at its section, home, or the game modes); the unlock button
// (only while an advert unlock is due) closes it and plays the element's advert; Close closes it.
// Main thread only.

#include "features/progression/objectives/ObjectivesElement.h"
#include "features/progression/objectives/ObjectivesNotifications.h"
#include "engine/ui/Selectable.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/widgets/QuarnText.h"

#include <memory>
#include <string>

namespace pitlune {

class ObjectivesNarrativePopupPayload final : public QuarnPopupData {
public:
    explicit ObjectivesNarrativePopupPayload(Objectives::UIObjectiveNarrativePopupData data) : Data(std::move(data)) {}
    Objectives::UIObjectiveNarrativePopupData Data;
};

class UIGameObjectivesNarrativePopup final : public QuarnPopupBase<ObjectivesNarrativePopupPayload> {
public:
    UIGameObjectivesNarrativePopup() = default;
    UIGameObjectivesNarrativePopup(const UIGameObjectivesNarrativePopup& other)
        : QuarnPopupBase(other), m_title(other.m_title), m_narrative(other.m_narrative), m_description(other.m_description),
          m_progress(other.m_progress), m_requirements(other.m_requirements), m_rewards(other.m_rewards),
          m_endsIn(other.m_endsIn), m_goToButton(other.m_goToButton), m_unlockButton(other.m_unlockButton),
          m_closeButton(other.m_closeButton) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void OnDataReceived(const std::shared_ptr<ObjectivesNarrativePopupPayload>& data) override;
    void Update() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;

    // The popup's logic for the objective shown (none before a payload came).
    const Objectives::UIObjectiveNarrativePopup* Logic() const { return m_logic.get(); }

    QuarnText* m_title = nullptr;
    QuarnText* m_narrative = nullptr;
    QuarnText* m_description = nullptr;
    QuarnText* m_progress = nullptr;
    QuarnText* m_requirements = nullptr;
    QuarnText* m_rewards = nullptr;
    QuarnText* m_endsIn = nullptr;
    kiln::Button* m_goToButton = nullptr;
    kiln::Button* m_unlockButton = nullptr;
    kiln::Button* m_closeButton = nullptr;

private:
    void ShowEndsIn();
    std::unique_ptr<Objectives::UIObjectiveNarrativePopup> m_logic;
    bool m_counting = false;
};

// Opens the popup for the element's objective with its payload.
void OpenObjectivesNarrativePopup(Objectives::UIObjectiveNarrativePopupData data);
// The popup's template, for every later scene build.
void UseObjectivesNarrativePopup();

// A localisation key's text, or the text itself when it names no key (objective names from the
// backend are keys as a rule, plain words now and then).
std::string ObjectiveText(const std::string& keyOrText);

}  // namespace pitlune
