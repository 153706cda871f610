/*
 * Puts an entry button on the cards screen and builds two popups, one with a table of points and
 * one that names a claimed reward. The Build functions lay out the widgets and store pointers to
 * them in components; those components do their work later, through Awake, OnEnable and the popup
 * callbacks. The entry button leaves its decisions to a logic object made in OnEnable, which
 * reaches the manager, labels, sound and screen change only through the callbacks given to it.
 * Router events and the tap drive that object, and Show turns its state into what is visible.
 * Labels are looked up by child name, so the names used in the builders and in the lookups must
 * stay equal.
 */
#include "features/progression/module/CollectionMilestonesEntry.h"

#include "app/compose/ScreenTemplates.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "features/progression/collection_milestones/CollectionPointsBars.h"
#include "features/progression/module/CollectionMilestonesRowAccess.h"
#include "features/progression/module/CollectionMilestonesScreenWiring.h"
#include "foundation/EventRouter.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnAudioEventCode.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <utility>

namespace pitlune::client {

namespace tb = template_boxes;

namespace {

constexpr kiln::Color kEntryButton{0.20f, 0.46f, 0.58f, 1.0f};
constexpr kiln::Color kEntryBadge{0.85f, 0.18f, 0.16f, 1.0f};
constexpr kiln::Color kMilestonesPopup{0.12f, 0.16f, 0.24f, 1.0f};
constexpr kiln::Color kMilestonesPopupBlocker{0.0f, 0.0f, 0.0f, 0.6f};
constexpr kiln::Color kMilestonesPopupButton{0.15f, 0.60f, 0.25f, 1.0f};
// Serves both as the cells' object names when the table is built and as the lookup paths when it
// is filled. The order must match the key chain in BuildHelpPopup and the values array in
// OnWillTransitionIn.
constexpr const char* kTableColumns[] = {"Level", "Common", "Rare", "Epic", "Legendary"};

// Gives null for a null root, a missing child or a child without a text, so callers test one
// result and skip the write.
QuarnText* TextOf(kiln::GameObject* root, const std::string& path) {
    kiln::GameObject* object = root != nullptr ? root->FindChild(path) : nullptr;
    return object != nullptr ? object->GetComponent<QuarnText>() : nullptr;
}

// The claimed reward, opened by the milestones screen for a reward the currency bar does not show.
class UIGameCollectionMilestoneRewardClaimedPopup final : public QuarnPopupBase<QuarnPopupData> {
public:
    UIGameCollectionMilestoneRewardClaimedPopup() = default;
    // Copies the pointers as they stand, so they still name the source's widgets until
    // RemapReferences has run.
    UIGameCollectionMilestoneRewardClaimedPopup(const UIGameCollectionMilestoneRewardClaimedPopup& other)
        : QuarnPopupBase(other), m_reward(other.m_reward), m_closeButton(other.m_closeButton) {}
    // A widget pointer added to this class has to be handled both here and in the copy
    // constructor, or a copy would go on using the source's widget.
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        QuarnPopupBase::RemapReferences(remap);
        remap(m_reward);
        remap(m_closeButton);
    }
    void Awake() override {
        QuarnPopupBase::Awake();
        // Added here and not in the builder, because the lambda holds this and must close the
        // instance that woke.
        if (m_closeButton != nullptr) m_closeButton->onClick.AddListener([this] { Close(); });
    }
    void RefreshContent(const EventParameter& payload) override {
        QuarnPopupBase::RefreshContent(payload);
        // A payload that yields no record leaves the label's text as it was.
        const auto data = PayloadRecord<CollectionMilestoneRewardClaimedPopupData>(payload);
        if (data && m_reward != nullptr) m_reward->SetText(RewardAmountText(data->Reward));
    }

    QuarnText* m_reward = nullptr;
    kiln::Button* m_closeButton = nullptr;
};

void BuildEntryButton(kiln::GameObject& root) {
    // Without a "Canvas" child the entry is placed directly under the root.
    kiln::GameObject* canvas = root.FindChild("Canvas");
    // Right of the loadout's team score, above the page buttons.
    kiln::GameObject& entry = tb::Box(canvas != nullptr ? *canvas : root, "CollectionMilestonesEntry", {0.78f, 0.24f, 0.2f, 0.12f});
    kiln::Button& button = tb::ButtonPanel(entry, "CollectionMilestonesButton", {0.0f, 0.0f, 1.0f, 1.0f}, kEntryButton);
    tb::WhiteLabel(button.GetGameObject(), "Title", {0.05f, 0.55f, 0.7f, 0.4f}).SetCustomKey("COLLECTION_MILESTONES_ENTRY");
    tb::LiteralWhiteLabel(button.GetGameObject(), "NextReward", {0.05f, 0.05f, 0.9f, 0.4f});
    // Has zero size: it carries the last trigger's name as text without taking up room on the
    // button.
    tb::LiteralWhiteLabel(button.GetGameObject(), "State", {0.0f, 0.0f, 0.0f, 0.0f});
    kiln::GameObject& badge = tb::Panel(button.GetGameObject(), "Badge", {0.78f, 0.58f, 0.18f, 0.36f}, kEntryBadge);
    tb::LiteralWhiteLabel(badge, "Count", {0.0f, 0.0f, 1.0f, 1.0f});
    badge.SetActive(false);
    // The component sits on the entry box, not on the button, because Show switches the button's
    // object off. The box stays active, so the subscriptions live on and can bring the button
    // back.
    entry.AddComponent<UIGameCollectionMilestonesEntryButton>().m_button = &button;
}

void BuildHelpPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    tb::Panel(canvas, "Blocker", {0.0f, 0.0f, 1.0f, 1.0f}, kMilestonesPopupBlocker);  // the screen's buttons wait below it
    tb::Panel(canvas, "Backdrop", {0.1f, 0.08f, 0.8f, 0.84f}, kMilestonesPopup);
    auto& popup = root.AddComponent<UIGameCollectionMilestonesHelpPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::CollectionMilestonesHelpPopup);
    tb::WhiteLabel(canvas, "Title", {0.15f, 0.84f, 0.7f, 0.06f}).SetCustomKey("COLLECTION_MILESTONES_HELP_TITLE");
    constexpr float kTop = 0.76f, kRowHeight = 0.062f;
    kiln::GameObject& header = tb::Box(canvas, "Header", {0.15f, kTop, 0.7f, kRowHeight});
    for (int column = 0; column < 5; ++column) {
        // Picks the key by column in the order of kTableColumns: column 2 gives
        // COLLECTION_MILESTONES_HELP_RARE, the heading over the "Rare" cells.
        const std::string key = std::string("COLLECTION_MILESTONES_HELP_") + (column == 0 ? "LEVEL" : column == 1 ? "COMMON" : column == 2 ? "RARE" : column == 3 ? "EPIC" : "LEGENDARY");
        tb::WhiteLabel(header, kTableColumns[column], {column / 5.0f, 0.0f, 0.2f, 1.0f}).SetCustomKey(key);
    }
    for (int r = 0; r < UIGameCollectionMilestonesHelpPopup::k_rows; ++r) {
        // Each row sits one row height below the one before, starting under the header. Row 0 is
        // at 0.76 - 0.062 = 0.698 and row 7 at 0.76 - 0.496 = 0.264, which clears the close
        // button's top edge at 0.17. More rows or a greater height use up that gap.
        kiln::GameObject& row = tb::Box(canvas, "Row" + std::to_string(r), {0.15f, kTop - kRowHeight * static_cast<float>(r + 1), 0.7f, kRowHeight});
        for (int column = 0; column < 5; ++column) tb::LiteralWhiteLabel(row, kTableColumns[column], {column / 5.0f, 0.0f, 0.2f, 1.0f});
        popup.m_rows[static_cast<std::size_t>(r)] = &row;
    }
    popup.m_closeButton = &tb::ButtonPanel(canvas, "CloseButton", {0.35f, 0.1f, 0.3f, 0.07f}, kMilestonesPopupButton);
    tb::Caption(*popup.m_closeButton, "GENERAL_BUTTON_OK");
}

void BuildRewardClaimedPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    tb::Panel(canvas, "Blocker", {0.0f, 0.0f, 1.0f, 1.0f}, kMilestonesPopupBlocker);
    tb::Panel(canvas, "Backdrop", {0.2f, 0.25f, 0.6f, 0.5f}, kMilestonesPopup);
    auto& popup = root.AddComponent<UIGameCollectionMilestoneRewardClaimedPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::CollectionMilestoneRewardClaimedPopup);
    tb::WhiteLabel(canvas, "Title", {0.25f, 0.62f, 0.5f, 0.08f}).SetCustomKey("COLLECTION_MILESTONES_REWARD_CLAIMED");
    // A literal label with no key, since RefreshContent writes text that is already localised.
    popup.m_reward = &tb::LiteralWhiteLabel(canvas, "Reward", {0.25f, 0.48f, 0.5f, 0.1f});
    popup.m_closeButton = &tb::ButtonPanel(canvas, "CloseButton", {0.4f, 0.3f, 0.2f, 0.08f}, kMilestonesPopupButton);
    tb::Caption(*popup.m_closeButton, "GENERAL_BUTTON_OK");
}

}  // namespace

// The amount goes into the localised pattern as text: 1500 of SoftCurrency passes "1500" to
// REWARD_AMOUNT_COINS. Every type other than the two currencies takes the items pattern, so a new
// reward type lands there until it gets its own case.
std::string RewardAmountText(const RewardData& reward) {
    const std::string amount = std::to_string(reward.Amount);
    switch (reward.RewardType) {
        case RewardData::Type::SoftCurrency: return QuarnText::Localise(std::string_view("REWARD_AMOUNT_COINS"), amount);
        case RewardData::Type::HardCurrency: return QuarnText::Localise(std::string_view("REWARD_AMOUNT_BUCKS"), amount);
        default: return QuarnText::Localise(std::string_view("REWARD_AMOUNT_ITEMS"), amount);
    }
}

void UIGameCollectionMilestonesEntryButton::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    // Only the widget pointer is remapped; the logic and the subscriptions are not copied, as each
    // instance makes its own in OnEnable.
    remap(m_button);
}

void UIGameCollectionMilestonesEntryButton::Awake() {
    // Listens once per instance, as adding this in OnEnable would stack a listener at each
    // enabling. The logic is looked up at the tap, because OnDisable destroys it and OnEnable
    // makes another.
    if (m_button != nullptr) m_button->onClick.AddListener([this] {
        if (m_logic) m_logic->OpenMilestoneScreen();
    });
}

void UIGameCollectionMilestonesEntryButton::OnEnable() {
    // May be null; the callbacks below pass it to TextOf, which accepts that.
    kiln::GameObject* button = m_button != nullptr ? &m_button->GetGameObject() : nullptr;
    CollectionMilestonesEntryButtonServices services;
    // Asks for the active manager at each call instead of keeping it; with no manager the result
    // is a null pointer.
    services.data = [] {
        std::shared_ptr<CollectionMilestonesData> data;
        CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager();
        if (manager != nullptr) manager->TryGetCollectionMilestonesData(data);
        return data;
    };
    services.setTrigger = [button](const char* trigger) {
        if (QuarnText* state = TextOf(button, "State")) state->SetText(trigger != nullptr ? trigger : "");
    };
    services.setBadgeCount = [button](int32_t count) {
        if (QuarnText* shown = TextOf(button, "Badge/Count")) shown->SetText(std::to_string(count));
    };
    // A null reward clears the label.
    services.showReward = [button](const RewardData* reward) {
        if (QuarnText* shown = TextOf(button, "NextReward")) shown->SetText(reward != nullptr ? RewardAmountText(*reward) : "");
    };
    services.playSound = [](const std::string&) {
        EventRouter::Global().RouteEvent(QuarnAudioEventCode::PlayOneShotSound, EventParameter(SoundClipNames::Spinner_Prize));
    };
    services.openMilestonesScreen = [](std::shared_ptr<CollectionMilestonesData> data) {
        CollectionMilestonesScreenData screen;
        screen.milestones = std::move(data);
        QuarnScreenManager::GoToScreen(ScreenNames::CollectionMilestonesScreen, std::make_shared<CollectionMilestonesScreenPayload>(std::move(screen)));
    };
    // Must exist before the subscriptions and the first Show, which all work through it.
    m_logic = std::make_unique<CollectionMilestonesEntryButton>(std::move(services));
    using Codes = CollectionMilestoneEventCodes;
    EventRouter& router = EventRouter::Global();
    m_data.emplace(router, EventRouter::Handler0([this] { Show(); }), std::vector<EventValue>{Codes::Network_ReceivedCollectionPlayerData});
    // Only notes the gain in the logic and does not redraw; the redraw comes with the ready event
    // below.
    m_gained.emplace(router, EventRouter::Handler0([this] {
                         if (m_logic) m_logic->SetAnimationStarted();
                     }),
                     std::vector<EventValue>{Codes::Network_CollectionPointsGained});
    // The logic hears of the scroll first, so that the refresh inside Show already takes it into
    // account.
    m_inView.emplace(router, EventRouter::Handler0([this] {
                         if (m_logic) m_logic->OnFinishedScrollingIntoView();
                         Show();
                     }),
                     std::vector<EventValue>{Codes::CollectionMilestones_ReadyToUpdateEntryButtonState});
    // Draws at once, since the data may have arrived before this subscription existed and no
    // further event need follow.
    Show();
}

// The button shows while the feature's data is there; its badge while rewards wait.
void UIGameCollectionMilestonesEntryButton::Show() {
    if (!m_logic || m_button == nullptr) return;
    // Comes before both reads of State below, so button and badge follow the same fresh state.
    m_logic->Refresh();
    using State = CollectionMilestonesEntryButton::ButtonState;
    kiln::GameObject& button = m_button->GetGameObject();
    button.SetActive(m_logic->State() != State::None);
    if (kiln::GameObject* badge = button.FindChild("Badge")) badge->SetActive(m_logic->State() == State::ReadyToClaim);
}

// Drops the subscriptions before the logic they call, undoing OnEnable in reverse so that the next
// enabling starts afresh.
void UIGameCollectionMilestonesEntryButton::OnDisable() {
    m_data.reset();
    m_gained.reset();
    m_inView.reset();
    m_logic.reset();
}

void UIGameCollectionMilestonesHelpPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    // Taken by reference so that the remapped pointer is written back into the array.
    for (kiln::GameObject*& row : m_rows) remap(row);
    remap(m_closeButton);
}

void UIGameCollectionMilestonesHelpPopup::Awake() {
    QuarnPopupBase::Awake();
    if (m_closeButton != nullptr) m_closeButton->onClick.AddListener([this] { Close(); });
}

// Fills the cells anew at each opening, so the table follows the manager's current points tables.
// With no active manager, empty tables are passed instead.
void UIGameCollectionMilestonesHelpPopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager();
    const CollectionPointsTables empty;
    const std::vector<CollectionPointsTableRowTexts> texts = CollectionPointsTableRows(manager != nullptr ? manager->PointsTables() : empty, k_rows);
    // Stops at the shorter of the two lists; rows beyond the texts keep what they showed before.
    for (std::size_t r = 0; r < m_rows.size() && r < texts.size(); ++r) {
        // Same order as kTableColumns: index 2 is the rare text and goes to the "Rare" cell of row
        // r.
        const std::string* values[] = {&texts[r].level, &texts[r].common, &texts[r].rare, &texts[r].epic, &texts[r].legendary};
        for (int column = 0; column < 5; ++column)
            if (QuarnText* cell = TextOf(m_rows[r], kTableColumns[column])) cell->SetText(*values[column]);
    }
}

void UseCollectionMilestonesEntryAndPopups() {
    static bool used = false;
    if (used) return;
    used = true;
    ScreenTemplates::DecorateScreen(ScreenNames::CardsScreen, "CollectionMilestonesEntry", BuildEntryButton);
    // The name registered here is the one the builder also sets with SetPopupName; change both
    // together.
    ScreenTemplates::UsePopup(PopupNames::CollectionMilestonesHelpPopup, BuildHelpPopup);
    ScreenTemplates::UsePopup(PopupNames::CollectionMilestoneRewardClaimedPopup, BuildRewardClaimedPopup);
}

}  // namespace pitlune::client
