/*
 * Builds the pre-season purchase confirmation popup in code and opens it on request.
 * UsePreSeasonConfirmPopup registers the builder under the popup's name, and OpenPreSeasonConfirm
 * later opens the popup by that same name with the purchase kind and two callbacks. The builder
 * hands the popup its services as functions, so the popup reaches the save, the help page and the
 * log only through them. The help function sits in one shared slot, which SetPreSeasonConfirmHelp
 * fills.
 */
#include "features/season/module/PreSeasonConfirmRow.h"

#include "app/compose/ScreenTemplates.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "app/compose/RowSupport.h"
#include "features/store/ui/PreSeasonConfirmPopup.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "foundation/logging/QZLogUtil.h"

#include <string>

namespace pitlune::rows {
namespace {

kiln::GameObject& Stretched(kiln::GameObject& parent, const char* name) {
    kiln::GameObject& child = parent.GetEngine().CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(child).Stretch();
    return child;
}

std::function<void(int32_t)>& HelpOpener() {
    static std::function<void(int32_t)> opener;
    return opener;
}

// The shown year of that kind in the save: the highest announced season's.
void RecordShown(store::PreSeasonPurchaseType kind) {
    // Without a save or a game it returns before WriteSave, so nothing is recorded.
    Save* save = CurrentSave();
    Game* game = Game::Instance();
    if (save == nullptr || game == nullptr) return;
    const int32_t year = game->HighestAnnouncedSeasonYear();
    // Coins and cards keep separate years, so confirming one kind leaves the other's record as it
    // was.
    if (kind == store::PreSeasonPurchaseType::Coins) save->m_preSeasonConfirmCoinsPopupShown = year;
    if (kind == store::PreSeasonPurchaseType::Cards) save->m_preSeasonConfirmCardsPopupShown = year;
    WriteSave();
}

void BuildPreSeasonConfirmPopup(kiln::GameObject& root) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = Stretched(root, "Canvas");
    canvas.AddComponent<kiln::Canvas>();
    auto& popup = root.AddComponent<store::UIPreSeasonConfirmPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::PreSeasonConfrimPopup);
    kiln::GameObject& coins = Stretched(canvas, "CoinsText");
    coins.AddComponent<QuarnText>();
    kiln::GameObject& drivers = Stretched(canvas, "DriversText");
    drivers.AddComponent<QuarnText>();
    // The popup holds plain pointers to these children of its canvas, so they have to stay in the
    // hierarchy as long as it uses them.
    popup.m_coinsText = &coins;
    popup.m_driversText = &drivers;
    popup.m_doNotShowAgain = &Stretched(canvas, "DoNotShowAgain").AddComponent<QuarnToggle>();
    popup.m_helpButton = &template_boxes::ButtonPanel(canvas, "HelpButton", {0.85f, 0.85f, 0.1f, 0.1f}, kiln::Color{0.3f, 0.3f, 0.35f, 1.0f});
    popup.m_services.recordShown = RecordShown;
    popup.m_services.openHelp = [](int32_t page) {
        // The slot is read at each press, not when the popup is built, so the opener may be set
        // before or after. The test matters because calling an empty std::function throws.
        if (HelpOpener()) HelpOpener()(page);
    };
    popup.m_services.logError = [](std::string_view line) { QZLogUtil::LogError("UIPreSeasonConfirmPopup", std::string(line)); };
}

}  // namespace

void UsePreSeasonConfirmPopup() {
    ScreenTemplates::UsePopup(PopupNames::PreSeasonConfrimPopup, BuildPreSeasonConfirmPopup);
}

void SetPreSeasonConfirmHelp(std::function<void(int32_t page)> openHelp) { HelpOpener() = std::move(openHelp); }

void OpenPreSeasonConfirm(store::PreSeasonPurchaseType kind, std::function<void()> onConfirm, std::function<void()> onReject) {
    // Both callbacks are moved into the shared data object, which carries them to the popup.
    QuarnScreenManager::OpenPopup(PopupNames::PreSeasonConfrimPopup,
                                  std::make_shared<store::UIPreSeasonConfirmPopupData>(kind, std::move(onConfirm), std::move(onReject)));
}

}  // namespace pitlune::rows
