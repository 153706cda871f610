#pragma once
// The rest of the main screens' bars beside the currency counts (CurrencyCounters.h): the top
// bar's sale task, the player bar's minified state, the left-side container's choice of one
// event button and the legacy points counter's delayed refresh. Each drives its animations
// through `IBarAnimator`, which `AnimatedUIBarAnimator` puts over the screens' animators.

#include "app/game/UiSessionState.h"
#include "features/home/bars/CurrencyCounters.h"
#include "foundation/EventRouter.h"
#include "ui/core/UIEnums.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace pitlune {

class QuarnAnimatedUI;

// The animator parameters a bar sets: triggers, bools and whether it plays at all.
class IBarAnimator {
public:
    virtual ~IBarAnimator() = default;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetTrigger(std::string_view name) = 0;
    virtual void ResetTrigger(std::string_view name) = 0;
    virtual void SetBool(std::string_view name, bool value) = 0;
};

// Over a screen's animated UI component (which must outlive it).
class AnimatedUIBarAnimator final : public IBarAnimator {
public:
    explicit AnimatedUIBarAnimator(QuarnAnimatedUI& animated) : m_animated(animated) {}
    void SetEnabled(bool enabled) override;
    void SetTrigger(std::string_view name) override;
    void ResetTrigger(std::string_view name) override;
    void SetBool(std::string_view name, bool value) override;

private:
    QuarnAnimatedUI& m_animated;
};

// The top bar's sale task: every 5 s of real time while the bar is shown (the first 5 s after
// its start), "Sale" is reset and set on the soft-currency animation while the offers report a
// soft-currency discount, and on the premium one while they report a hard-currency discount.
class TopBarSaleTask {
public:
    static constexpr double k_periodSeconds = 5.0;
    struct Discounts {
        bool soft = false;
        bool premium = false;
    };

    // At the entrance's start; the clock is the unscaled (real) time.
    void Start(double realNow);
    // At the exit's start.
    void Stop() { m_running = false; }
    bool Running() const { return m_running; }
    // Once a frame: when a period has passed, asks for the discounts and plays the triggers.
    // A frame later than a whole period plays once, and the next comes a period after it.
    void Update(double realNow, const std::function<Discounts()>& discounts, IBarAnimator& soft, IBarAnimator& premium);

private:
    bool m_running = false;
    double m_nextAt = 0.0;
};

// The player bar's minified state: expanded on the home screen, minified on the game-mode
// screen, switched at the entrance and by each go-to-screen request.
class PlayerBarMinify {
public:
    explicit PlayerBarMinify(IBarAnimator& animator) : m_animator(animator) {}

    // At the start of the bar's entrance, on the screen now shown.
    void OnEntrance(ScreenNames current);
    // The go-to-screen request's payload: an `EventPayloadGoToScreen`, a `ScreenNames` value or
    // an array whose first element is one of those; other payloads change nothing.
    void ToggleMinified(const EventParameter& payload);
    bool IsMinified() const { return m_minified; }

    static std::optional<ScreenNames> TargetOf(const EventParameter& payload);

private:
    IBarAnimator& m_animator;
    bool m_minified = false;
};

// The left-side container of the home screen: of its event buttons (sprint races first, then
// the club tournament) only the one whose event is in the most advanced state shows, the
// earlier one on a tie, and none while that state is Disabled.
class UILeftSideContainer {
public:
    enum class EventButtonState : int32_t { Disabled = 0, Open = 1, Participating = 2, PendingReward = 3 };
    class IEventButton {
    public:
        virtual ~IEventButton() = default;
        virtual EventButtonState CurrentEventState() const = 0;
        virtual bool IsVisible() const = 0;
        virtual void SetVisible(bool visible) = 0;
    };

    UILeftSideContainer(IEventButton& sprintRaces, IEventButton& clubTournament)
        : m_buttons{&sprintRaces, &clubTournament} {}

    // At the home screen's creation: both hidden.
    void Init();
    void Refresh();

private:
    std::array<IEventButton*, 2> m_buttons;
};

// The legacy points counter's change handling: a currency change for legacy points
// ([QZCurrencyType::LegacyPoints, previous amount as a 64-bit integer]) resets "Collect" and, a
// second later, counts from the previous amount to the session's points; any other payload is
// ignored. The delay runs on the process-wide task runner, so it does not end with the
// counter's own tasks; a counter destroyed meanwhile is not touched.
class UILegacyPointsCounter {
public:
    static constexpr double k_animationDelayWaitTime = 1.0;
    static constexpr const char* k_collectTrigger = "Collect";
    struct Services {
        std::function<int64_t()> sessionPoints;
        // Runs the action after the delay (the process-wide runner's delayed action).
        std::function<void(std::function<void()> action, double delaySeconds)> runLater;
        // The animated number's count.
        std::function<void(const CounterMove&)> show;
    };

    UILegacyPointsCounter(Services services, IBarAnimator& animator, UiSessionState::CounterState& state,
                        bool shouldAnimate);
    // The currency-changed route's handler.
    void RefreshCounter(const EventParameter& payload);
    void DoRefresh(int64_t previous);

    static std::optional<int64_t> LegacyPointsPrevious(const EventParameter& payload);

private:
    Services m_services;
    IBarAnimator& m_animator;
    UiSessionState::CounterState& m_state;
    bool m_shouldAnimate;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// Schedules an action on the process-wide task runner after delaySeconds of game time.
void RunOnStaticRunnerLater(std::function<void()> action, double delaySeconds);

}  // namespace pitlune
