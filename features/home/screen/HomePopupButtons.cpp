/*
 * Creates the player bar's widgets and the settings button, and draws the player's state into the
 * former. The settings tap looks up the open popups and its hook when pressed, while the player
 * button gets no listener here: the caller receives its pointer and binds it. Each drawing takes a
 * whole state, so it overwrites what an earlier one showed.
 */
#include "features/home/screen/HomePopupButtons.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Selectable.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/WidgetServices.h"

#include <string>

namespace pitlune {

HomePlayerBarWidgets AddHomePlayerBarWidgets(kiln::GameObject& area) {
    HomePlayerBarWidgets bar;
    kiln::Button& player =
        template_boxes::ButtonPanel(area, "PlayerProfileButton", {0.02f, 0.1f, 0.2f, 0.8f}, kiln::Color{0.30f, 0.55f, 0.85f, 1.0f});
    bar.playerButton = &player;
    // The controller declares the IsLoggedIn bool that DrawHomePlayerBar sets, so the two
    // spellings must match; its one looping state gives the layer something to rest in.
    auto controller = std::make_shared<kiln::AnimatorController>("PlayerButton");
    controller->AddParameter("IsLoggedIn", kiln::AnimatorControllerParameterType::Bool);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    player.GetGameObject().AddComponent<kiln::Animator>().SetRuntimeAnimatorController(std::move(controller));
    bar.buttonAnimator = &player.GetGameObject().AddComponent<QuarnAnimatedUI>();
    bar.teamScore = &template_boxes::LiteralWhiteLabel(player.GetGameObject(), "TeamScore", {0.55f, 0.1f, 0.4f, 0.8f});
    kiln::Button& leaderboard =
        template_boxes::ButtonPanel(area, "LeaderboardButton", {0.37f, 0.5f, 0.07f, 0.45f}, kiln::Color{0.85f, 0.70f, 0.20f, 1.0f});
    template_boxes::Caption(leaderboard, "HOME_LEADERBOARD");
    bar.leaderboardButton = &leaderboard.GetGameObject();
    return bar;
}

void AddHomeSettingsButton(kiln::GameObject& topBar) {
    // The listener holds nothing of the template, so every instance's copy of it works.
    kiln::Button& settings =
        template_boxes::ButtonPanel(topBar, "SettingsButton", {0.24f, 0.1f, 0.06f, 0.8f}, kiln::Color{0.55f, 0.55f, 0.60f, 1.0f});
    template_boxes::Caption(settings, "HOME_SETTINGS");
    settings.onClick.AddListener([] {
        // A second tap while the settings are open closes them, as the popup's close does.
        if (const QuarnScreenManager* screens = WidgetServices::ScreenManager();
            screens != nullptr && screens->IsPopupOpen(PopupNames::SettingsPopup)) {
            QuarnScreenManager::ClosePopup(PopupNames::SettingsPopup);
            return;
        }
        // The hook is read at the tap and not when the button is built, so one installed later
        // still takes effect.
        if (const auto& open = HomePopupButtonHooks::Hooks().openSettings) {
            open();
        } else {
            QuarnScreenManager::OpenPopup(PopupNames::SettingsPopup);
        }
    });
}

// Each widget may be null and is then skipped, so a partly filled set can be drawn.
void DrawHomePlayerBar(const HomePlayerBarWidgets& bar, const PlayerBarState& state) {
    if (bar.buttonAnimator != nullptr) bar.buttonAnimator->SetBool("IsLoggedIn", state.socialAssociated);
    if (bar.leaderboardButton != nullptr) bar.leaderboardButton->SetActive(state.firstEasyRaceCompleted && state.leaderboardDivisions);
    if (bar.teamScore != nullptr) {
        // A score of 0 is still shown as 0. Only a missing score hides the label, and its text is
        // emptied too, so no old number stays in it.
        bar.teamScore->GetGameObject().SetActive(state.teamScore.has_value());
        bar.teamScore->SetText(state.teamScore ? std::to_string(*state.teamScore) : std::string());
    }
}

}  // namespace pitlune
