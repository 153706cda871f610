#pragma once
// The sprint race event screen ("WeeklyRacesScreen") as the program shows it, over the game's
// sprint races manager: the three prize crates of the player's series, the end date, the goal,
// and the bucket's standings in a fixed column of rows (medals for the top three, rows not seen
// before marked new). Once it has transitioned in it opens the rewards popup when a prize is
// pending, and while the event runs it asks the manager for one sync per interval counted from
// the manager's last sync. Back goes home and opens the rewards popup of a pending prize, or the
// placeholder prize of an event that has ended; race goes to the series screen.
//
//     UseSprintRaceEventScreen();   // once, before the game's scene is built
//     QuarnScreenManager::GoToScreen(ScreenNames::WeeklyRacesScreen,
//                                    std::make_shared<SprintRaceEventScreenData>(eventModel));

#include "engine/Math.h"
#include "features/crates/ui/CrateInfoPopup.h"
#include "features/crates/ui/CrateInfoPopupData.h"
#include "features/race_events/sprint/SprintRaceModels.h"
#include "features/race_events/ui/SprintEventScreen.h"
#include "foundation/Box.h"
#include "engine/Component.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/core/QuarnScreenBase.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
class Button;
class GameObject;
class RectTransform;
class Sprite;
}  // namespace kiln

namespace pitlune {

class CountdownTimer;
class PlayerNameWidget;
class QuarnAnimatedUI;
class QuarnText;
class SprintRaceParticipantViewModel;
class UIShowPlayerProfilePicture;

class SprintRaceEventViewModel;
class SprintRaceScreenViewModel;
class SprintRacesManagerImpl;
class SprintRewardsPopupData;

// The text keys of the sprint screens' labels, each text taking the label's one parameter: a
// row's points, the event's goal (the event screen's and the pre-enrolment popup's description),
// the rewards popup's finishing position and prize amount; the rewards popup's text of an event
// that ended without a known position takes none.
struct SprintRaceTexts {
    static constexpr const char* Points = "SPRINT_RACE_POINTS";
    static constexpr const char* EventDescription = "SPRINT_RACE_EVENT_DESCRIPTION";
    static constexpr const char* RewardsPosition = "SPRINT_RACE_REWARDS_POSITION";
    static constexpr const char* RewardsAmount = "SPRINT_RACE_REWARDS_AMOUNT";
    static constexpr const char* RewardsNoPosition = "SPRINT_RACE_REWARDS_NO_POSITION";
};

class SprintRaceEventScreenData : public QuarnScreenData {
public:
    explicit SprintRaceEventScreenData(std::shared_ptr<SprintRaceModel> eventModel) : model(std::move(eventModel)) {}
    std::shared_ptr<SprintRaceModel> model;
};

// Opens the crate information popup for a prize crate (CrateInfoPopupData: the crate's GUID as
// text, the series shown in place of the crate's own, the player's event series + 1, and the
// information type); an empty GUID opens nothing.
void OpenSprintCrateInfo(const base::Guid& crateId);

// A prize crate's closed picture: the crate's own, or the standard crate's for a crate the
// content does not hold (and for no crate).
std::shared_ptr<kiln::Sprite> SprintCrateClosedSprite(const base::Guid& crateId);
// Draws that picture on the image of a prize crate's button (the event screen's and the
// pre-enrolment popup's crate widgets); a button without an image is left alone.
void ShowSprintCrateOnButton(kiln::Button* button, const base::Guid& crateId);

// A participant row's widgets and what they show.
struct SprintParticipantRowShown {
    std::string name;
    bool golden = false;          // the name in the pit pass owner's golden style
    std::string pointsParameter;  // the points label's parameter
    float barRightOffset = 0.0f;  // the bar's right edge offset
    std::string picture;          // "none", "default" or the social id whose picture loads
    std::string frameId;
    int32_t position = 0;         // the position trigger fired last (0: none)
};

// One standings row: its view model's values drawn on the picture, the name (golden for a
// premium pit pass owner), the points label, the bar towards the goal and the animator's
// "IsPlayer", "IsFilled" and position triggers. The event screen sets "Reset" and "IsNew".
class UISprintRaceParticipantView : public kiln::Component {
public:
    UISprintRaceParticipantView();
    UISprintRaceParticipantView(const UISprintRaceParticipantView& other);
    ~UISprintRaceParticipantView() override;

    // Editor values.
    QuarnAnimatedUI* m_animator = nullptr;
    UIShowPlayerProfilePicture* m_profilePicture = nullptr;
    PlayerNameWidget* m_nameWidget = nullptr;
    QuarnText* m_pointsLabel = nullptr;
    kiln::RectTransform* m_progressBar = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    // The row's event, then its participant (none: the row turns unfilled).
    void SetParticipant(std::shared_ptr<SprintRaceModel> eventModel, std::shared_ptr<SprintRaceParticipantModel> participant);
    void ResetAnimator();
    const SprintParticipantRowShown& Shown() const { return m_shown; }

private:
    void MakeViewModel();
    void DrawPicture();
    void DrawName();
    void DrawBar(float share);
    void SetPosition(int32_t position);
    void SetAnimatorBool(const char* name, bool value);

    std::unique_ptr<SprintRaceParticipantViewModel> m_viewModel;
    const SprintRacesManagerImpl* m_viewModelManager = nullptr;
    float m_fullBarWidth = 0.0f;
    SprintParticipantRowShown m_shown;
};

// What the screen shows, for the program's tests.
struct SprintRaceEventShown {
    std::array<std::string, 3> crateIcons;  // closed icons of the first to third place crates
    base::DateTime endDate;                 // the end date timer's target
    std::string goalParameter;              // the description's parameter: the goal
    std::vector<SprintRowView> rows;        // top to bottom
    std::vector<std::string> rowNames;      // the participant's name per filled row
    std::vector<SprintParticipantRowShown> rowWidgets;  // the rows' widgets, top to bottom
    std::array<base::Guid, 3> crateIds;     // the first to third place crates' GUIDs
    std::vector<bool> medals;               // medal i shown
    int32_t rewardsPopupsOpened = 0;        // by this screen
    bool placeholderPrizeOpened = false;    // the last one was an ended event's placeholder
};

// The flat colours of the screen's template, which captures read back.
struct SprintRaceEventColours {
    static constexpr kiln::Color Backdrop{0.08f, 0.14f, 0.22f, 1.0f};
    static constexpr kiln::Color Row{0.85f, 0.85f, 0.90f, 1.0f};
    static constexpr kiln::Color Medal{0.95f, 0.80f, 0.20f, 1.0f};
    static constexpr kiln::Color Crate{0.60f, 0.35f, 0.90f, 1.0f};
    static constexpr kiln::Color Picture{0.30f, 0.30f, 0.35f, 1.0f};
    static constexpr kiln::Color BarBack{0.15f, 0.15f, 0.20f, 1.0f};
    static constexpr kiln::Color BarFill{0.20f, 0.85f, 0.35f, 1.0f};
};

class UISprintRaceEventScreen : public QuarnScreenBaseOf<SprintRaceEventScreenData> {
public:
    static constexpr const char* k_logSectionName = "UISprintRaceEventScreen";

    UISprintRaceEventScreen();
    // A copy (the template's instance) makes its own view models.
    UISprintRaceEventScreen(const UISprintRaceEventScreen& other);
    ~UISprintRaceEventScreen() override;

    // Editor values: the rows from the top, the medals from the top, the buttons and the sync's
    // timing in seconds.
    std::vector<kiln::GameObject*> m_participantRows;
    std::vector<kiln::GameObject*> m_medals;
    kiln::Button* m_raceButton = nullptr;
    kiln::Button* m_backButton = nullptr;
    std::array<kiln::Button*, 3> m_crateButtons{};  // first to third place
    CountdownTimer* m_endDateTimer = nullptr;       // counts to the event's end
    QuarnText* m_eventDescription = nullptr;        // its text takes the goal as parameter
    int32_t m_syncInitialDelay = 2;
    int32_t m_syncInterval = 30;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<SprintRaceEventScreenData>& data) override;
    void OnWillTransitionIn() override;
    void OnHasTransitionedIn() override;
    void OnWillTransitionOut() override;
    void Update() override;

    void OnRaceButtonPressed();
    void OnBackButtonPressed();
    void OpenCrateInfoFirstPlace() { OpenSprintCrateInfo(m_shown.crateIds[0]); }
    void OpenCrateInfoSecondPlace() { OpenSprintCrateInfo(m_shown.crateIds[1]); }
    void OpenCrateInfoThirdPlace() { OpenSprintCrateInfo(m_shown.crateIds[2]); }

    const SprintRaceEventShown& Shown() const { return m_shown; }
    int32_t SyncsRequested() const { return m_sync != nullptr ? m_sync->Requests() : 0; }
    bool SyncRunning() const { return m_sync != nullptr && m_sync->Running(); }

private:
    void MakeViewModels();
    void MakeSyncLoop();
    void GiveModel(const std::shared_ptr<SprintRaceModel>& model);
    void RefreshParticipantViews(const std::vector<std::shared_ptr<SprintRaceParticipantModel>>& ordered);
    void OpenRewardsPopup(std::shared_ptr<SprintRewardsPopupData> data, bool placeholder);

    const SprintRacesManagerImpl* m_viewModelsManager = nullptr;
    std::unique_ptr<SprintRaceEventViewModel> m_eventViewModel;
    std::unique_ptr<SprintRaceScreenViewModel> m_screenViewModel;
    SprintParticipantRows m_rows{0};
    std::unique_ptr<SprintSyncLoop> m_sync;
    SprintRaceEventShown m_shown;
    // Sync answers that arrive after the screen's object went leave it alone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The rewards popup's data for the manager's first pending prize, with that event model; none
// without a pending prize.
std::shared_ptr<SprintRewardsPopupData> SprintPendingRewardsPopupData(std::shared_ptr<SprintRaceModel> model);

// The rewards popup's data with the placeholder prize of an event that ended without a known
// result (the player's entry as the manager holds it, the event's participants and the player's
// points; position -1, nothing to claim).
std::shared_ptr<SprintRewardsPopupData> SprintEndedRewardsPopupData(const std::shared_ptr<SprintRaceModel>& model);

// The home screen's sprint races button pressed, by the player's state in the manager's event:
// a pending prize opens the rewards popup with the event and the first prize; an entered player
// goes to the event's screen; otherwise the pre-enrolment popup opens.
void PressSprintRacesHomeButton();

// Switches the matchmaking manager to remote matches, the only ones a sprint event counts; the
// event screen's race button and the pre-enrolment popup's continue do so before the series screen.
void SwitchToRemoteMatches();

// Installs the screen's template in the program's scene.
void UseSprintRaceEventScreen();

}  // namespace pitlune
