#pragma once
// The home screen's sprint races button as the program shows it, over the game's sprint races
// manager: its state (can enter, entered, a prize to collect) as the button animator's trigger
// and the details animator's "RacePoints" and "Timer" booleans, the player's points against the
// goal as "{0}/{1}" counting up from the points last shown (the save's) with a bar, and a
// countdown to the event's start or end; at the end the rewards popup opens with an ended
// event's placeholder prize. A press opens the pre-enrolment popup, the event screen or the
// rewards popup by the state. The home screen's left column reads its event state.
//
//     BuildSprintRacesHomeButton(buttonRoot);   // the template's "SprintRacesButton" panel
//     UISprintRacesHomeButton* button = buttonRoot.GetComponent<UISprintRacesHomeButton>();
//     button->InitViewModel();                  // the column, before it gives the first model
//     button->GiveModel(manager->EventModel());

#include "base/DateTime.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "features/race_events/sprint/SprintRaceViewModels.h"
#include "features/race_events/ui/SprintPointsCountUp.h"
#include "foundation/RouterSubscription.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
class GameObject;
class RectTransform;
}  // namespace kiln

namespace pitlune {

class CountdownTimer;
class QuarnAnimatedUI;
class QuarnText;
class SprintRacesManagerWrapper;
enum class HomeEventButtonState : int32_t;

// What the button shows, for the program's tests.
struct SprintHomeButtonShown {
    std::string label;                    // the points label as last written
    float barRightOffset = 0.0f;          // the bar's right edge offset
    bool timerOn = false;                 // the countdown timer enabled
    base::DateTime timerTarget;           // its target date
    bool timerHasEndCallback = false;     // the target is the event's end (the popup at zero)
    std::vector<std::string> triggers;    // fired on the button's animator, in order
    int32_t endPopupsOpened = 0;          // placeholder prizes opened by the end callback
};

// The flat colours of the button's bar, which captures read back.
struct SprintHomeButtonColours {
    static constexpr kiln::Color BarBack{0.15f, 0.15f, 0.20f, 1.0f};
    static constexpr kiln::Color BarFill{0.20f, 0.85f, 0.35f, 1.0f};
};

class UISprintRacesHomeButton : public kiln::Component {
public:
    static constexpr const char* k_logSectionName = "UISprintRacesHomeButton";
    static constexpr const char* k_pointsLabelFormat = "{0}/{1}";

    using Details = SprintHomeDetails;

    // What the button shows and does in one of its states: its animator trigger, the details it
    // shows and its press. Each state holds the sprint races manager it was made with.
    class IState {
    public:
        virtual ~IState() = default;
        virtual std::string TriggerName() const = 0;
        virtual Details DisplayedDetails() const = 0;
        virtual void OnButtonPressed() = 0;
    };
    // The player can enter: the countdown shows; a press opens the pre-enrolment popup.
    class NotEnrolledState final : public IState {
    public:
        explicit NotEnrolledState(SprintRacesManagerWrapper* manager) : m_manager(manager) {}
        std::string TriggerName() const override;
        Details DisplayedDetails() const override;
        void OnButtonPressed() override;

    private:
        SprintRacesManagerWrapper* m_manager;
    };
    // The player is entered: points and countdown show; a press goes to the event screen.
    class EnrolledState final : public IState {
    public:
        explicit EnrolledState(SprintRacesManagerWrapper* manager) : m_manager(manager) {}
        std::string TriggerName() const override;
        Details DisplayedDetails() const override;
        void OnButtonPressed() override;

    private:
        SprintRacesManagerWrapper* m_manager;
    };
    // A prize waits: no details; a press opens the rewards popup with the first pending prize.
    class RewardsClaimableState final : public IState {
    public:
        explicit RewardsClaimableState(SprintRacesManagerWrapper* manager) : m_manager(manager) {}
        std::string TriggerName() const override;
        Details DisplayedDetails() const override;
        void OnButtonPressed() override;

    private:
        SprintRacesManagerWrapper* m_manager;
    };

    UISprintRacesHomeButton() = default;
    UISprintRacesHomeButton(const UISprintRacesHomeButton& other);
    ~UISprintRacesHomeButton() override;

    // Editor values.
    QuarnAnimatedUI* m_animator = nullptr;
    QuarnAnimatedUI* m_detailsAnimator = nullptr;
    CountdownTimer* m_timer = nullptr;
    QuarnText* m_pointsLabel = nullptr;
    kiln::RectTransform* m_progressBar = nullptr;
    float m_updateDuration = 0.5f;
    float m_updateStartDelay = 2.0f;

    void Awake() override;
    // Shown again (the home screen's column activates it): the view model's model again.
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    // Makes and subscribes the view model once (also from the column, before Awake).
    void InitViewModel();
    bool HasViewModel() const { return m_viewModel != nullptr; }
    // The manager's event model given to the view model (which redraws everything).
    void GiveModel(std::shared_ptr<SprintRaceModel> model);
    void OnButtonPressed();

    // The state: its old trigger reset, the new one fired, its details applied to the details
    // animator (a null state fires nothing and shows no details).
    const IState* CurrentState() const { return m_state.get(); }
    void SetCurrentState(std::unique_ptr<IState> state);
    // The current state's, or the empty text / None without a state.
    std::string TriggerName() const { return m_state != nullptr ? m_state->TriggerName() : std::string(); }
    Details DisplayedDetails() const { return m_state != nullptr ? m_state->DisplayedDetails() : Details::None; }
    EventButtonState CurrentEventState() const;
    bool IsVisible() const;
    void SetVisible(bool visible);
    const SprintHomeButtonShown& Shown() const { return m_shown; }

private:
    void RedrawLabel(int64_t points, int64_t goal);
    void RedrawBar(int64_t points, int64_t goal);
    void OnStartDate(base::DateTime start);
    void OnEndDate(base::DateTime end);
    void OnTimerEnded();
    void WriteLabel();
    void Fire(const std::string& trigger);

    std::unique_ptr<SprintRacesHomeButtonViewModel> m_viewModel;
    std::unique_ptr<SprintPointsCountUp> m_countUp;
    std::unique_ptr<IState> m_state;
    float m_fullBarWidth = 0.0f;
    RouterSubscription m_modelEvents;  // for the button's life, made with the first view model
    bool m_subscribed = false;
    SprintHomeButtonShown m_shown;
};

// Adds the button's widgets under the template's panel: the details object with its animator,
// the timer, the points label and the bar, and the button component over them.
void BuildSprintRacesHomeButton(kiln::GameObject& buttonRoot);

// The home screen's column: the button of the home screen on show (its view model made and
// given the manager's event model, as on each arrival) and its event state; none while sprint
// races are off.
std::optional<HomeEventButtonState> SprintRacesHomeButtonColumnState();

// The home screen's sprint races button pressed: the button's state's press (without the button,
// the manager's state decides as PressSprintRacesHomeButton does).
void PressSprintRacesHomeButtonOfHome();

}  // namespace pitlune
