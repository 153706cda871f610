/*
 * Builds the home screen's pit pass button by joining a button driver to the screen's widgets and
 * to the game's pit pass manager. The home screen's calls go straight to the driver, which answers
 * through two sets of closures: one reads game state, fires animations and opens screens, the
 * other draws the bar and the labels. When a celebration animation ends, a callback leads back
 * into the driver. A global pointer tracks the live button so that code outside the home screen
 * can reach it, and it is set and cleared by the button's own lifetime.
 */
#include "features/home/screen/GameHomePitPass.h"

#include "app/game/Game.h"
#include "engine/ui/Slider.h"
#include "features/progression/pit_pass/PitPassHomeButtonDriver.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/progression/ui/PitPassMilestoneScreenData.h"
#include "foundation/EventRouter.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"

#include <string>

namespace pitlune {

namespace {

// Null without a manager or with one of another type. The closures below then report no pass, no
// cache and a locked feature.
QZ::PitPass::PitPassManager* GamePitPassManager() { return dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager()); }

class GameHomePitPassButton;
GameHomePitPassButton* g_liveHomePitPassButton = nullptr;  // the main thread's one home button

class GameHomePitPassButton final : public HomePitPassButton {
public:
    // The driver is built from closures that already hold this object's address. They reach
    // m_driver through it, so the celebration callbacks may run only once construction has
    // finished.
    explicit GameHomePitPassButton(const HomePitPassButtonWidgets& widgets)
        : m_driver(ButtonServices(widgets, this), DriverWidgets(widgets), EventRouter::Global()) {
        // The newest button takes over, even while an older one still exists.
        g_liveHomePitPassButton = this;
    }
    ~GameHomePitPassButton() override {
        // Clears the pointer only if it still means this button. When a new home screen makes its
        // button before the old one is destroyed, the old destructor must leave the new pointer
        // alone.
        if (g_liveHomePitPassButton == this) g_liveHomePitPassButton = nullptr;
    }
    void OnHomeShown() override { m_driver.OnHomeShown(); }
    void OnHomeLeft() override { m_driver.OnHomeLeft(); }
    void Update(float deltaSeconds) override { m_driver.Update(deltaSeconds); }
    void Tap() override { m_driver.Tap(); }
    void ShowNewPass() { m_driver.OnWelcomeShown(); }
    const QZ::PitPass::PitPassHomeButtonDriver& Driver() const { return m_driver; }

private:
    // Static because it runs while m_driver is still unbuilt: self is stored for later and must
    // not be used here.
    static QZ::PitPass::PitPassMainMenuButton::Services ButtonServices(const HomePitPassButtonWidgets& widgets,
                                                                       GameHomePitPassButton* self) {
        QZ::PitPass::PitPassMainMenuButton::Services s;
        s.inMaintenance = [] { return Game::PitPassInMaintenance(); };
        s.featureEnabledAndUnlocked = [] {
            const auto* manager = GamePitPassManager();
            return manager != nullptr && manager->IsFeatureEnabledAndUnlocked();
        };
        s.activePass = []() -> std::shared_ptr<QZ::PitPass::PitPass> {
            const auto* manager = GamePitPassManager();
            return manager != nullptr ? manager->GetActivePitPass() : nullptr;
        };
        s.currentPass = []() -> std::shared_ptr<QZ::PitPass::PitPass> {
            const auto* manager = GamePitPassManager();
            return manager != nullptr ? manager->Current() : nullptr;
        };
        s.infoCache = []() -> QZ::PitPass::PitPassInfoCache* {
            auto* manager = GamePitPassManager();
            return manager != nullptr ? manager->InfoCache() : nullptr;
        };
        s.saveInfoCache = [] {
            if (auto* manager = GamePitPassManager()) manager->SaveCurrentInfoCache();
        };
        QuarnAnimatedUI* animator = widgets.animator;
        // The celebrations end when their animation does (the animator falls asleep once); every
        // other trigger replaces the callback with none.
        s.setTrigger = [animator, self](const char* trigger) {
            // A string view must not be built from a null pointer, so a null trigger ends here.
            if (trigger == nullptr) return;
            const std::string_view name(trigger);
            std::function<void()> end;
            // Only the two celebration states get an end callback. Their names come from
            // TriggerOf, so the comparison follows any renaming of the triggers.
            if (name == QZ::PitPass::PitPassMainMenuButton::TriggerOf(QZ::PitPass::PitPassMainMenuButton::ButtonState::MilestoneCompleted)) {
                end = [self] { self->m_driver.OnMilestoneCompletedAnimEnd(); };
            } else if (name == QZ::PitPass::PitPassMainMenuButton::TriggerOf(
                                   QZ::PitPass::PitPassMainMenuButton::ButtonState::MilestoneCompletedCanClaim)) {
                end = [self] { self->m_driver.OnMilestoneCompletedCanClaimAnimEnd(); };
            }
            // With no animation to wait for, the celebration ends at once; otherwise the driver
            // would never hear of its end.
            if (animator == nullptr) {
                if (end) end();
                return;
            }
            if (!end) {
                animator->SetTrigger(name);
                return;
            }
            // The flag is shared because a std::function can be copied, and all copies must agree
            // on whether the end has already run.
            auto once = std::make_shared<bool>(false);
            animator->SetTrigger(name, [once, end = std::move(end)] {
                // The flag is set before end runs, so a repeated call, even one made from inside
                // end, does nothing.
                if (*once) return;
                *once = true;
                end();
            });
        };
        QuarnText* number = widgets.exhibitionNumber;
        s.showExhibitionNumber = [number](int32_t n) {
            if (number != nullptr) number->SetText(QuarnText::Localise("PITPASS_NUMBER_LABEL", std::to_string(n)));
        };
        s.openMaintenancePopup = [] { QuarnScreenManager::OpenPopup(PopupNames::PitPassMaintenancePopup); };
        s.openMilestoneScreen = [](const std::shared_ptr<QZ::PitPass::PitPass>& pass) {
            QuarnScreenManager::GoToScreen(ScreenNames::PitPassMilestoneScreen,
                                           std::make_shared<QZ::PitPass::PitPassMilestoneScreenData>(pass));
        };
        return s;
    }

    static QZ::PitPass::PitPassHomeButtonWidgets DriverWidgets(const HomePitPassButtonWidgets& widgets) {
        QZ::PitPass::PitPassHomeButtonWidgets w;
        kiln::Slider* bar = widgets.trophyBar;
        QuarnText* label = widgets.milestoneLabel;
        w.drawBar = [bar, label](float current, float maximum, int32_t milestoneLabel) {
            if (bar != nullptr) {
                // A maximum of zero or less becomes 1, so the bar keeps a usable range: 0 of 0 is
                // drawn as 0 of 1, an empty bar. The maximum is set first so that the value is
                // placed on the new range.
                bar->SetMaxValue(maximum > 0.0f ? maximum : 1.0f);
                bar->SetValueWithoutNotify(current);
            }
            // The label is updated on its own, so a button without a bar still shows its
            // milestone.
            if (label != nullptr) label->SetText(std::to_string(milestoneLabel));
        };
        w.setBarVisible = [bar](bool visible) {
            if (bar != nullptr) bar->GetGameObject().SetActive(visible);
        };
        QuarnText* completed = widgets.completedMilestone;
        w.showCompletedMilestone = [completed](int32_t n) {
            if (completed != nullptr) completed->SetText(std::to_string(n));
        };
        return w;
    }

    QZ::PitPass::PitPassHomeButtonDriver m_driver;
};

}  // namespace

std::unique_ptr<HomePitPassButton> MakeGameHomePitPassButton(const HomePitPassButtonWidgets& widgets) {
    return std::make_unique<GameHomePitPassButton>(widgets);
}

const QZ::PitPass::PitPassMainMenuButton* LiveGameHomePitPassButton() {
    // The pointer leads into the live button and dies with it, so fetch it again for each use
    // instead of storing it.
    return g_liveHomePitPassButton != nullptr ? &g_liveHomePitPassButton->Driver().Button() : nullptr;
}

void ShowNewPitPassOnGameHomeButton() {
    if (g_liveHomePitPassButton != nullptr) g_liveHomePitPassButton->ShowNewPass();
}

}  // namespace pitlune
