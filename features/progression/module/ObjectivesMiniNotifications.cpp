/*
 * Runs the home screen's strip of objective notifications: a pooled widget decides what to
 * announce, and this component feeds it game services, tells it which screen opened and draws its
 * views as buttons. OnEnable builds the widget and subscribes to screen openings; OnDisable undoes
 * both. Each Update compares a view's trigger list with the count kept in m_shown and stamps the
 * time of a new showing, and Draw turns those stamps into buttons. m_shown, m_drawn and m_visible
 * share the index of the widget's pool, so a slot must mean the same view in all of them.
 */
#include "features/progression/module/ObjectivesMiniNotifications.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "features/home/module/HomeRowTypes.h"
#include "features/progression/module/ObjectivesNarrativePopup.h"
#include "features/progression/module/ObjectivesStoreRow.h"
#include "foundation/EventRouter.h"
#include "foundation/QZCoroutineScheduler.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/widgets/TemplateBoxes.h"

#include <map>
#include <string>
#include <variant>

namespace pitlune {

namespace {

constexpr kiln::Color kMiniInProgress{0.16f, 0.34f, 0.52f, 1.0f};
constexpr kiln::Color kMiniComplete{0.18f, 0.58f, 0.28f, 1.0f};
// The strip between the home screen's progress bar and its crate slots, fractions of the screen.
constexpr float kMiniBottom = 0.28f, kMiniHeight = 0.14f, kMiniLeft = 0.04f, kMiniWidth = 0.92f;

// Null when the game's manager is missing or not a UINotificationsRow; the callers then act as if
// no objective had a badge.
UINotificationManager* MiniBadges() {
    auto* row = dynamic_cast<UINotificationsRow*>(Game::UINotificationManager());
    return row != nullptr ? &row->Get() : nullptr;
}

Objectives::ObjectivesManager* MiniObjectives() { return dynamic_cast<Objectives::ObjectivesManager*>(Game::ObjectivesManager()); }

// Turns a payload value into text: a string passes unchanged, an int32 or int64 of 250 becomes
// "250", and any other alternative gives an empty string.
std::string MiniValueText(const Objectives::AnalyticsValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<int32_t>(&value)) return std::to_string(*number);
    if (const auto* wide = std::get_if<int64_t>(&value)) return std::to_string(*wide);
    return {};
}

// The manager pointer is fetched once, here, so the widget keeps the one present at OnEnable. The
// badge, store and navigation callbacks look their objects up at each call.
Objectives::MiniNotificationServices MiniServices() {
    Objectives::MiniNotificationServices services;
    services.manager = MiniObjectives();
    services.scheduler = std::make_shared<QZCoroutineScheduler>();
    services.hasBadge = [](const base::Guid& id) {
        UINotificationManager* badges = MiniBadges();
        return badges != nullptr && badges->GuidHasNotification(id);
    };
    services.clearBadge = [](const base::Guid& id) {
        if (UINotificationManager* badges = MiniBadges()) badges->ClearNotification(id);
    };
    services.storeEntries = [] { return ObjectivesStore().Items(); };
    services.navigation.goToObjectivesScreen = [](Objectives::UIObjectivesScreenData data, const std::string& trigger,
                                                  Objectives::AnalyticsPayload payload) {
        auto* row = dynamic_cast<MainScreensRow*>(Game::MainScreensStateManager());
        if (row == nullptr) return;
        std::map<std::string, std::string> analytics;
        for (const auto& [key, value] : payload.Entries()) analytics[key] = MiniValueText(value);
        // Stays empty without a campaign. An any filled with a null pointer would still report
        // that it has a value.
        std::any campaign;
        if (data.Campaign) campaign = data.Campaign;
        // The campaign's end goes as a getter of ticks, giving 0 when the data has no getter, and
        // the section goes as its number.
        row->Get().GoToObjectivesScreen(
            std::move(campaign), std::any(data.ObjectivesStoreItems), data.CurrentObjectivePointsGetter,
            [end = data.CampaignEndDateGetter] { return end ? end().Ticks() : int64_t{0}; }, trigger,
            static_cast<int32_t>(data.SectionToGo), analytics);
    };
    return services;
}

}  // namespace

void UIGameObjectivesMiniNotifications::OnEnable() {
    m_widget = std::make_unique<Objectives::UIObjectivesMiniNotificationWidget>(MiniServices());
    // The cap matches the per-slot arrays, which have k_views places.
    m_widget->maximumNumberOfNotifications = static_cast<int32_t>(k_views);
    // Stamps left from an earlier enabling belong to a widget that is gone.
    m_shown = {};
    m_subscription.emplace(EventRouter::Global(), EventRouter::Handler2([this](EventValue, const EventParameter& payload) {
                               OnScreenOpened(payload);
                           }),
                           std::vector<EventValue>{QuarnUIEventCode::ScreenOpened});
}

// The subscription goes first, so no screen event reaches a widget being stopped. The last Draw
// finds no widget, counts each slot as hidden and destroys the buttons still standing.
void UIGameObjectivesMiniNotifications::OnDisable() {
    m_subscription.reset();
    if (m_widget) m_widget->StopAll();
    m_widget.reset();
    m_shown = {};
    Draw();
}

void UIGameObjectivesMiniNotifications::OnScreenOpened(const EventParameter& payload) {
    if (!m_widget) return;
    // The pointer form of any_cast gives null for another payload type instead of throwing. The
    // stored type must be exactly QuarnScreenBase*; anything else counts as not home.
    const auto* screen = std::any_cast<QuarnScreenBase*>(&payload);
    const bool home = screen != nullptr && *screen != nullptr && (*screen)->ScreenName() == ScreenNames::HomeScreen;
    m_widget->OnScreenChanged(home);
    if (!home) {
        m_shown = {};
        Draw();
    }
}

void UIGameObjectivesMiniNotifications::Update() {
    if (!m_widget) return;
    const double now = GetGameObject().GetEngine().GetTime().GetTimeAsDouble();
    const auto& pool = m_widget->Pool();
    for (std::size_t i = 0; i < pool.size() && i < k_views; ++i) {
        const auto& view = *pool[i];
        const std::string last = view.triggers.empty() ? std::string() : view.triggers.back();
        // A showing is noticed by a changed trigger count whose last entry is "InProgress" or
        // "Complete". With 2 remembered and 3 now, ending in "Complete", the slot is stamped with
        // the current time; an unchanged count leaves the stamp alone, so the time on screen is
        // not extended every frame.
        if (view.triggers.size() != m_shown[i].triggers && (last == "InProgress" || last == "Complete")) m_shown[i].at = now;
        // A negative stamp fails Draw's at >= 0.0 test, which hides the slot.
        if (last == "Reset") m_shown[i].at = -1.0;
        m_shown[i].triggers = view.triggers.size();
    }
    Draw();
}

// A view shows for the widget's six seconds after its objective was shown; its object is made
// again each time what it shows changes.
void UIGameObjectivesMiniNotifications::Draw() {
    const double now = m_widget ? GetGameObject().GetEngine().GetTime().GetTimeAsDouble() : 0.0;
    // Three views share 0.92 of the width, about 0.307 each. Slot 1 starts near 0.352 and is about
    // 0.297 wide, which leaves a gap of 0.01 to its neighbours.
    const float width = kMiniWidth / static_cast<float>(k_views);
    for (std::size_t i = 0; i < k_views; ++i) {
        // The order matters: the widget and the index are tested before the pool is read.
        const bool visible = m_widget && i < m_widget->Pool().size() && m_widget->Pool()[i]->objective && m_shown[i].at >= 0.0 &&
                             now - m_shown[i].at < Objectives::UIObjectivesMiniNotificationWidget::k_shownFor;
        kiln::GameObject* drawn = m_drawn[i].Get();
        // Leaves the slot alone when its visibility is unchanged, its object (if visible) still
        // exists and it was not stamped at this very time. The last test rebuilds a button whose
        // view went straight on to another showing, which would otherwise keep the old title and
        // progress.
        if (visible == m_visible[i] && (!visible || drawn != nullptr) && !(visible && drawn != nullptr && m_shown[i].at == now)) continue;
        if (drawn != nullptr) drawn->GetEngine().Destroy(drawn);
        m_drawn[i] = nullptr;
        m_visible[i] = visible;
        if (!visible) continue;
        const Objectives::UIObjectivesMiniNotification& view = *m_widget->Pool()[i];
        const bool complete = !view.triggers.empty() && view.triggers.back() == "Complete";
        kiln::Button& button = template_boxes::ButtonPanel(
            GetGameObject(), "ObjectiveNotification" + std::to_string(i),
            {kMiniLeft + width * static_cast<float>(i) + 0.005f, kMiniBottom, width - 0.01f, kMiniHeight}, complete ? kMiniComplete : kMiniInProgress);
        template_boxes::LiteralWhiteLabel(button.GetGameObject(), "Title", {0.05f, 0.5f, 0.9f, 0.4f}).SetText(ObjectiveText(view.title));
        template_boxes::LiteralWhiteLabel(button.GetGameObject(), "Progress", {0.05f, 0.1f, 0.9f, 0.35f})
            .SetText(view.progressText + "/" + view.requiredText);
        // The listener keeps the slot's index, not the view, and checks widget and pool again at
        // the tap, since the widget can be gone by then.
        button.onClick.AddListener([this, i] {
            if (m_widget && i < m_widget->Pool().size()) m_widget->OnClicked(*m_widget->Pool()[i]);
        });
        m_drawn[i] = &button.GetGameObject();
    }
}

void UseObjectivesMiniNotifications() {
    ScreenTemplates::DecorateScreen(ScreenNames::HomeScreen, "ObjectivesMiniNotifications", [](kiln::GameObject& root) {
        kiln::GameObject* canvas = root.FindChild("Canvas");
        // The box covers its whole parent, so the fractions used in Draw are fractions of the
        // canvas, or of the root when there is no "Canvas" child.
        kiln::GameObject& strip = template_boxes::Box(canvas != nullptr ? *canvas : root, "ObjectivesMiniNotifications", {0.0f, 0.0f, 1.0f, 1.0f});
        strip.AddComponent<UIGameObjectivesMiniNotifications>();
    });
}

}  // namespace pitlune
