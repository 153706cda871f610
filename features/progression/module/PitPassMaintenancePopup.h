#pragma once
// The popup the home screen's pit pass button opens while the pit pass is under maintenance: a
// title and a body from the localisation, and a close button.

#include "ui/core/QuarnPopupBase.h"

namespace kiln {
class Button;
}  // namespace kiln

namespace pitlune::client {

class UIGamePitPassMaintenancePopup final : public QuarnPopupBase<QuarnPopupData> {
public:
    UIGamePitPassMaintenancePopup() = default;
    UIGamePitPassMaintenancePopup(const UIGamePitPassMaintenancePopup& other) : QuarnPopupBase(other), m_closeButton(other.m_closeButton) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;

    kiln::Button* m_closeButton = nullptr;
};

// Registers the popup's template (PopupNames::PitPassMaintenancePopup).
void UsePitPassMaintenancePopup();

}  // namespace pitlune::client
