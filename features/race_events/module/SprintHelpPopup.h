#pragma once
// "WeeklyRacesHelpPopup": how a sprint race event works, in the player's language: its title, its
// text and Close, which closes it. It takes no data. Main thread only.

#include "engine/ui/Selectable.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/core/ScreenPayloads.h"

namespace pitlune {

class UISprintRaceHelpPopup final : public QuarnPopupBase<QuarnPopupData> {
public:
    UISprintRaceHelpPopup() = default;
    UISprintRaceHelpPopup(const UISprintRaceHelpPopup& other) : QuarnPopupBase(other), m_closeButton(other.m_closeButton) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;

    kiln::Button* m_closeButton = nullptr;
};

void UseSprintRaceHelpPopup();

}  // namespace pitlune
