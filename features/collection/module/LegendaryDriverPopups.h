#pragma once
// The legendary drivers' popups in the program, each drawn from its own template:
// - the go-racing popup (LegendaryDriversUnlockPopup): the wins still needed to unlock legendary
//   drivers; "RaceButton" switches matchmaking to the remote races and goes to the series screen;
// - the acquisition popup (LegendaryDriversAcquisitionPopup, for a legendary driver the player
//   does not own): "StoreButton" to the store's special offers, "MilestoneButton" to the
//   collection milestone that awards him;
// - the upgrade-cost popup (LegendaryUpgradeCostMissingPopup, from the card stats popup when a
//   legendary driver's upgrade costs more than the player holds): "StoreButton" to the store's
//   coins, "MilestonesButton" to the collection milestones.
// Each has "CloseButton". The drivers tab opens the first two; the card stats popup the third.
// Main thread only.

#include "ui/core/QuarnPopupBase.h"

#include <string>

namespace kiln {
class Button;
}  // namespace kiln

namespace pitlune {

class QuarnText;

class LegendaryDriversAcquisitionPopupData final : public QuarnPopupData {
public:
    explicit LegendaryDriversAcquisitionPopupData(std::string driverId) : DriverId(std::move(driverId)) {}
    std::string DriverId;
};

// One class for the three: its kind is set by its template.
class UIGameLegendaryDriverPopup final : public QuarnPopupBase<QuarnPopupData> {
public:
    enum class Kind { GoRacing, Acquisition, UpgradeCostMissing };
    UIGameLegendaryDriverPopup() = default;
    UIGameLegendaryDriverPopup(const UIGameLegendaryDriverPopup& other)
        : QuarnPopupBase<QuarnPopupData>(other), m_kind(other.m_kind), m_body(other.m_body), m_first(other.m_first), m_second(other.m_second),
          m_close(other.m_close) {}
    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;

    Kind m_kind = Kind::GoRacing;
    QuarnText* m_body = nullptr;
    kiln::Button* m_first = nullptr;   // race, or the store
    kiln::Button* m_second = nullptr;  // the milestone(s); none on the go-racing popup
    kiln::Button* m_close = nullptr;

private:
    std::string DriverId() const;
};

// The three templates.
void UseLegendaryDriverPopups();

}  // namespace pitlune
