#include "features/ftue/module/FirstRunRaceOverlays.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "features/ftue/FTUEIntroScreens.h"
#include "features/platform_services/module/PlatformRowTypes.h"
#include "platform/social/Facades.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <utility>

namespace pitlune {
namespace {

// Over the screen the practice race runs under (its canvases sort from 0), below the first-run
// overlay's guide and the popups.
constexpr int kRaceOverlaySorting = 40;

kiln::GameObject& RaceOverlayCanvas(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    canvas.GetComponent<kiln::Canvas>()->SetSortingOrder(kRaceOverlaySorting);
    return canvas;
}

constexpr kiln::Color kStartColour{0.1f, 0.6f, 0.2f, 1.0f};
constexpr kiln::Color kAllowColour{0.1f, 0.5f, 0.9f, 1.0f};
constexpr kiln::Color kDeclineColour{0.45f, 0.45f, 0.5f, 1.0f};

// The start button low on the screen, over the race screen's grid; hidden until the overlay's
// wait after its transition in has passed.
void BuildStartOfRaceOverlay(kiln::GameObject& root) {
    kiln::GameObject& canvas = RaceOverlayCanvas(root);
    kiln::Button& start = template_boxes::ButtonPanel(canvas, "StartRaceButton", {0.3f, 0.12f, 0.4f, 0.09f}, kStartColour);
    template_boxes::Caption(start, "FTUE_START_RACE_BUTTON");
    start.GetGameObject().SetActive(false);
    auto& overlay = root.AddComponent<UIFTUEStartOfRaceOverlay>();
    overlay.SetAnimationType(ScreenAnimationNames::None);
    overlay.m_button = &start.GetGameObject();
    root.AddComponent<FirstRunStartOfRaceButton>().m_start = &start;
}

// The reminders' question over the paused race: a panel with its text, allow and decline.
void BuildNotificationsOverlay(kiln::GameObject& root) {
    kiln::GameObject& canvas = RaceOverlayCanvas(root);
    kiln::GameObject& panel = template_boxes::Panel(canvas, "NotificationsPanel", {0.1f, 0.3f, 0.8f, 0.4f},
                                                    kiln::Color{0.05f, 0.08f, 0.15f, 0.92f});
    QuarnText& title = template_boxes::WhiteLabel(panel, "Title", {0.05f, 0.7f, 0.9f, 0.25f});
    title.SetAlignment(kiln::TextAnchor::MiddleCenter);
    title.SetCustomKey("FTUE_NOTIFICATIONS_TITLE");
    QuarnText& body = template_boxes::WhiteLabel(panel, "Body", {0.05f, 0.35f, 0.9f, 0.33f});
    body.SetAlignment(kiln::TextAnchor::MiddleCenter);
    body.SetCustomKey("FTUE_NOTIFICATIONS_BODY");
    kiln::Button& allow = template_boxes::ButtonPanel(panel, "NotifyButton", {0.52f, 0.06f, 0.43f, 0.22f}, kAllowColour);
    template_boxes::Caption(allow, "FTUE_NOTIFICATIONS_ALLOW");
    kiln::Button& decline = template_boxes::ButtonPanel(panel, "NoButton", {0.05f, 0.06f, 0.43f, 0.22f}, kDeclineColour);
    template_boxes::Caption(decline, "FTUE_NOTIFICATIONS_DECLINE");
    auto& overlay = root.AddComponent<UIFTUENotificationsOverlay>();
    overlay.SetAnimationType(ScreenAnimationNames::None);
    auto& buttons = root.AddComponent<FirstRunNotificationsButtons>();
    buttons.m_allow = &allow;
    buttons.m_decline = &decline;
}

// The switch-drivers hint over the running practice race: a speech bubble high on the screen,
// clear of the race screen's driver buttons below it, which the player's first switch hides.
void BuildSwitchDriversOverlay(kiln::GameObject& root) {
    kiln::GameObject& canvas = RaceOverlayCanvas(root);
    kiln::GameObject& bubble = template_boxes::Panel(canvas, "SpeechBubble", {0.2f, 0.55f, 0.6f, 0.2f},
                                                     kiln::Color{0.05f, 0.08f, 0.15f, 0.92f});
    QuarnText& hint = template_boxes::WhiteLabel(bubble, "Hint", {0.05f, 0.1f, 0.9f, 0.8f});
    hint.SetAlignment(kiln::TextAnchor::MiddleCenter);
    hint.SetCustomKey("FTUE_SWITCH_DRIVERS_HINT");
    bubble.SetActive(false);
    auto& overlay = root.AddComponent<UIFTUESwitchDriversOverlay>();
    overlay.SetAnimationType(ScreenAnimationNames::None);
    overlay.m_speechBubble = &bubble;
}

}  // namespace

void FirstRunStartOfRaceButton::RemapReferences(const kiln::ReferenceRemap& remap) { remap(m_start); }

void FirstRunStartOfRaceButton::Awake() {
    kiln::Button* start = m_start.Get();
    if (start == nullptr) return;
    start->onClick.AddListener([overlay = kiln::Ref<UIFTUEStartOfRaceOverlay>(GetGameObject().GetComponent<UIFTUEStartOfRaceOverlay>())] {
        if (UIFTUEStartOfRaceOverlay* shown = overlay.Get()) shown->StartRace();
    });
}

void FirstRunNotificationsButtons::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_allow);
    remap(m_decline);
}

void FirstRunNotificationsButtons::Awake() {
    const kiln::Ref<UIFTUENotificationsOverlay> overlay(GetGameObject().GetComponent<UIFTUENotificationsOverlay>());
    if (kiln::Button* allow = m_allow.Get()) {
        allow->onClick.AddListener([overlay] {
            if (UIFTUENotificationsOverlay* shown = overlay.Get()) shown->ClickNotify();
        });
    }
    if (kiln::Button* decline = m_decline.Get()) {
        decline->onClick.AddListener([overlay] {
            if (UIFTUENotificationsOverlay* shown = overlay.Get()) shown->ClickNo();
        });
    }
}

void UseFirstRunRaceOverlays() {
    FTUEIntroServices services = FTUEIntroServices::Get();
    // The player's answer comes from the game's notifications facade (stepped once per frame);
    // without the facade the game is never authorised.
    services.requestNotificationPermission = [](std::function<void(bool)> answer) {
        if (!QuarnNotifications::Exists()) return answer(false);
        QuarnNotifications::Get()->Facade().RequestAuthorization(std::move(answer));
    };
    // Allowed: the game's reminders schedule the free-crate one at once (the row reads the save
    // the overlay has just switched on).
    services.scheduleFreeCrateNotification = [] {
        if (auto* reminders = dynamic_cast<NotificationsRow*>(Game::NotificationManager())) reminders->ScheduleFreeCrateNotification();
    };
    FTUEIntroServices::Set(std::move(services));
    ScreenTemplates::UseOverlay(OverlayNames::FTUEStartOfRaceOverlay, BuildStartOfRaceOverlay);
    ScreenTemplates::UseOverlay(OverlayNames::FTUENotificationsOverlay, BuildNotificationsOverlay);
    ScreenTemplates::UseOverlay(OverlayNames::FTUESwitchDriversOverlay, BuildSwitchDriversOverlay);
}

}  // namespace pitlune
