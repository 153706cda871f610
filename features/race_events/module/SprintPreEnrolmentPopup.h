#pragma once
// The sprint race pre-enrolment popup ("WeeklyRacesEnrollPopup") as the program shows it: an
// open event's three prize crates of the player's series (each opening the crate information
// popup), the time left and the points goal; continue closes it and goes to the series screen,
// where the player's next race enters the event. Its first showing for a player reports the
// pre-enrolment and sets the save's flag, so the home screen's automatic showing happens once.
//
//     UseSprintPreEnrolmentPopup();   // once, before the game's scene is built
//     QuarnScreenManager::OpenPopup(PopupNames::WeeklyRacesEnrollPopup,
//                                   std::make_shared<SprintPreEnrolmentPopupData>(eventModel));

#include "engine/Math.h"
#include "features/race_events/sprint/SprintRaceModels.h"
#include "ui/core/QuarnPopupBase.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {

class CountdownTimer;
class QuarnText;
class SprintRaceEventViewModel;
class SprintRacesManagerImpl;

class SprintPreEnrolmentPopupData : public QuarnPopupData {
public:
    explicit SprintPreEnrolmentPopupData(std::shared_ptr<SprintRaceModel> eventModel) : Model(std::move(eventModel)) {}
    std::shared_ptr<SprintRaceModel> Model;
};

// What the popup shows, for the program's tests.
struct SprintPreEnrolmentShown {
    std::array<base::Guid, 3> crateIds;     // first to third place
    std::array<std::string, 3> crateIcons;  // their closed icons
    base::DateTime endDate;                 // the end date timer's target
    std::string goalParameter;              // the description's parameter: the goal
    int32_t preEnrolledReports = 0;         // pre-enrolments reported by this popup
};

// The flat colours of the popup's template, which captures read back.
struct SprintPreEnrolmentColours {
    static constexpr kiln::Color Backdrop{0.06f, 0.18f, 0.16f, 1.0f};
    static constexpr kiln::Color Crate{0.60f, 0.35f, 0.90f, 1.0f};
    static constexpr kiln::Color Continue{1.0f, 1.0f, 1.0f, 1.0f};
};

class UISprintRacePreEnrolmentPopup : public QuarnPopupBase<SprintPreEnrolmentPopupData> {
public:
    static constexpr const char* k_logSectionName = "UISprintRacePreEnrolmentPopup";

    UISprintRacePreEnrolmentPopup();
    UISprintRacePreEnrolmentPopup(const UISprintRacePreEnrolmentPopup& other);
    ~UISprintRacePreEnrolmentPopup() override;

    // Editor values.
    std::array<kiln::Button*, 3> m_crateButtons{};
    CountdownTimer* m_endDateTimer = nullptr;
    QuarnText* m_description = nullptr;
    kiln::Button* m_continueButton = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<SprintPreEnrolmentPopupData>& data) override;
    void OnWillTransitionIn() override;

    void OnContinueButtonPressed();
    void OpenCrateInfoFirstPlace();
    void OpenCrateInfoSecondPlace();
    void OpenCrateInfoThirdPlace();

    const SprintPreEnrolmentShown& Shown() const { return m_shown; }

private:
    void MakeViewModel();
    void GiveModel(std::shared_ptr<SprintRaceModel> model);

    const SprintRacesManagerImpl* m_viewModelManager = nullptr;
    std::unique_ptr<SprintRaceEventViewModel> m_viewModel;
    SprintPreEnrolmentShown m_shown;
};

// Installs the popup's template in the program's scene.
void UseSprintPreEnrolmentPopup();

}  // namespace pitlune
