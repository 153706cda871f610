/*
 * Builds three popup templates in code and ties their buttons and services to logic inherited from
 * the base classes. UseSpinnerPopups registers one build function per popup name; a build function
 * adds the popup component to the root, creates the panels and labels under the canvas and stores
 * them in the component's fields. Copying a popup copies those pointers as they are, and
 * RemapReferences then passes them to the remap so that the copy can point at its own objects.
 * Awake attaches the click handlers, so it relies on the button fields being set by then.
 */
#include "features/crates/module/SpinnerPopupsView.h"

#include "app/compose/ScreenTemplates.h"
#include "app/core/QZLogger.h"
#include "app/game/Game.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/crates/CrateManager.h"
#include "features/store/spin/SpinnerState.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateBoxes.h"

#include <string>

namespace pitlune::client {

namespace {

constexpr kiln::Color kSppPanelColour{0.20f, 0.26f, 0.40f, 1.0f};
constexpr kiln::Color kSppClaimColour{0.15f, 0.55f, 0.25f, 1.0f};
constexpr kiln::Color kSppCloseColour{0.30f, 0.30f, 0.36f, 1.0f};

QuarnTextPro& SppRichLabel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) {
    auto& text = template_boxes::Box(parent, name, anchors).AddComponent<QuarnTextPro>();
    text.SetNoLocalisationNeeded(true);
    text.SetColor(kiln::Color::White());
    text.SetRaycastTarget(false);
    return text;
}

QuarnImage& SppIcon(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) {
    kiln::GameObject& box = template_boxes::Box(parent, name, anchors);
    box.SetActive(false);
    return box.AddComponent<QuarnImage>();
}

// A hidden part of the prize: a panel of its own, with what it shows inside.
kiln::GameObject& SppPart(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) {
    kiln::GameObject& part = template_boxes::Panel(parent, name, anchors, kSppPanelColour);
    part.SetActive(false);
    return part;
}

int32_t SppHighestSeries() {
    const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
    return save != nullptr ? save->GetCurrentSeries() : 0;
}

// Fills fields of the base popup as well as this one's own. The prize parts, their texts and the
// title start inactive, so a prize shows only after the logic has switched on the pieces that
// belong to it.
void SppBuildRewardPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    // Over the whole screen, so no tap reaches the spinner's pedal below while the prize shows.
    template_boxes::Panel(canvas, "Blocker", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.5f});
    auto& popup = root.AddComponent<UIGameSpinnerRewardPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::SpinnerRewardPopup);
    popup.m_normalBG = &template_boxes::Panel(canvas, "NormalBG", {0.08f, 0.25f, 0.84f, 0.5f}, UIGameSpinnerRewardPopup::k_normalColour);
    popup.m_goldBG = &template_boxes::Panel(canvas, "GoldBG", {0.08f, 0.25f, 0.84f, 0.5f}, UIGameSpinnerRewardPopup::k_goldColour);
    template_boxes::WhiteLabel(canvas, "Heading", {0.1f, 0.66f, 0.8f, 0.06f}).SetCustomKey("SPINNER_REWARD_HEADING");
    QuarnTextPro& title = SppRichLabel(canvas, "Title", {0.1f, 0.58f, 0.8f, 0.06f});
    title.GetGameObject().SetActive(false);
    popup.m_rewardTitle = &title;
    // One rectangle serves the pictures of the different prizes and another their values, so two
    // kinds shown together would overlap. The rows are stacked without touching: the value ends at
    // 0.36 + 0.06 = 0.42, the picture runs from 0.44 to 0.56 and the title begins at 0.58.
    const kiln::Rect picture{0.35f, 0.44f, 0.3f, 0.12f};
    const kiln::Rect value{0.2f, 0.36f, 0.6f, 0.06f};
    kiln::GameObject& boost = SppPart(canvas, "BoostReward", picture);
    popup.m_boostRewardObject = &boost;
    popup.m_boostRewardIcon = &boost.AddComponent<QuarnImage>();
    kiln::GameObject& crate = SppPart(canvas, "CrateReward", picture);
    popup.m_crateRewardObject = &crate;
    popup.m_crateRewardIcon = &template_boxes::Box(crate, "Icon", {0.1f, 0.1f, 0.8f, 0.8f}).AddComponent<QuarnImage>();
    // Fills three fields by reference for one currency. The picture and the text holder are
    // siblings under the canvas, so showing a currency takes activating both; "Coins" gives
    // objects named CoinsReward and CoinsText.
    const auto currency = [&](const std::string& name, kiln::Ref<kiln::GameObject>& object, kiln::Ref<kiln::GameObject>& textObject,
                              kiln::Ref<QuarnTextPro>& text) {
        object = &SppPart(canvas, name + "Reward", picture);
        kiln::GameObject& holder = template_boxes::Box(canvas, name + "Text", value);
        holder.SetActive(false);
        textObject = &holder;
        text = &SppRichLabel(holder, "Value", {0, 0, 1, 1});
    };
    currency("Coins", popup.m_coinsRewardObject, popup.m_coinsRewardTextObject, popup.m_coinsValueText);
    currency("Bucks", popup.m_bucksRewardObject, popup.m_bucksRewardTextObject, popup.m_bucksValueText);
    currency("LegacyPoints", popup.m_legacyPointsRewardObject, popup.m_legacyPointsRewardTextObject, popup.m_legacyPointsValueText);
    kiln::GameObject& powerUp = SppPart(canvas, "PowerUpReward", picture);
    popup.m_powerUpRewardObject = &powerUp;
    popup.m_powerUpIcon = &template_boxes::Box(powerUp, "Icon", {0.1f, 0.1f, 0.8f, 0.8f}).AddComponent<QuarnImage>();
    kiln::GameObject& powerUpText = template_boxes::Box(canvas, "PowerUpText", value);
    powerUpText.SetActive(false);
    popup.m_powerUpRewardTextObject = &powerUpText;
    popup.m_powerUpTimeText = &SppRichLabel(powerUpText, "Time", {0, 0, 1, 1});
    popup.m_claimButton = &template_boxes::ButtonPanel(canvas, "ClaimButton", {0.3f, 0.27f, 0.4f, 0.07f}, kSppClaimColour);
    template_boxes::Caption(*popup.m_claimButton, "SPINNER_REWARD_CLAIM");
}

void SppBuildDropRatePopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    auto& popup = root.AddComponent<UIGameSpinnerDropRatePopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::SpinDropRatePopup);
    template_boxes::Panel(canvas, "Backdrop", {0.05f, 0.05f, 0.9f, 0.9f}, UIGameSpinnerDropRatePopup::k_backdrop);
    template_boxes::WhiteLabel(canvas, "Title", {0.1f, 0.86f, 0.8f, 0.06f}).SetCustomKey("SPINNER_DROP_RATE_TITLE");
    // The list is 0.7 of the canvas high, a figure OnWillTransitionIn divides by when it stacks
    // the rows, so the two have to change together.
    kiln::GameObject& list = template_boxes::Box(canvas, "Rows", {0.08f, 0.14f, 0.84f, 0.7f});
    popup.m_dropRateItemsContainer = &list;
    // The row template: an inactive row the popup copies into the list once per slot.
    kiln::GameObject& row = template_boxes::Panel(canvas, "RowTemplate", {0, 0, 0, 0}, kSppPanelColour);
    row.SetActive(false);
    auto& item = row.AddComponent<UISpinnerDropRateItem>();
    // The six icons lie on one spot at the left edge of the row and start hidden, so a row can
    // show the icon of its own kind. They end at 0.09, the name runs from 0.11 to 0.76 and the
    // chance from 0.78 to 0.98.
    item.m_coinsIcon = &SppIcon(row, "CoinsIcon", {0.01f, 0.1f, 0.08f, 0.8f});
    item.m_bucksIcon = &SppIcon(row, "BucksIcon", {0.01f, 0.1f, 0.08f, 0.8f});
    item.m_crateIcon = &SppIcon(row, "CrateIcon", {0.01f, 0.1f, 0.08f, 0.8f});
    item.m_boostIcon = &SppIcon(row, "BoostIcon", {0.01f, 0.1f, 0.08f, 0.8f});
    item.m_powerUpIcon = &SppIcon(row, "PowerUpIcon", {0.01f, 0.1f, 0.08f, 0.8f});
    item.m_legacyPointsIcon = &SppIcon(row, "LegacyPointsIcon", {0.01f, 0.1f, 0.08f, 0.8f});
    item.m_itemName = &SppRichLabel(row, "Name", {0.11f, 0.05f, 0.65f, 0.9f});
    item.m_itemPercentageDrop = &SppRichLabel(row, "Chance", {0.78f, 0.05f, 0.2f, 0.9f});
    popup.m_dropRateItemTemplate = &item;
    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.35f, 0.06f, 0.3f, 0.06f}, kSppCloseColour);
    template_boxes::Caption(*popup.m_closeButton, "SPINNER_DROP_RATE_CLOSE");
}

// The shade takes every tap around the message: the spin entry and the bars under it stay out of
// reach until OK or the phone's back closes it.
void SppBuildNoMoreSpinsPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    template_boxes::Panel(canvas, "Shade", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.6f});
    auto& popup = root.AddComponent<UIGameNoMoreSpinsPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::NoMoreSpinsPopup);
    template_boxes::Panel(canvas, "Backdrop", {0.08f, 0.3f, 0.84f, 0.4f}, UIGameNoMoreSpinsPopup::k_backdrop);
    template_boxes::WhiteLabel(canvas, "Title", {0.12f, 0.6f, 0.76f, 0.07f}).SetCustomKey("SPINNER_NO_MORE_SPINS_TITLE");
    template_boxes::WhiteLabel(canvas, "Body", {0.12f, 0.44f, 0.76f, 0.14f}).SetCustomKey("SPINNER_NO_MORE_SPINS_BODY");
    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.35f, 0.33f, 0.3f, 0.07f}, kSppClaimColour);
    template_boxes::Caption(*popup.m_closeButton, "GENERAL_OK");
}

}  // namespace

UIGameNoMoreSpinsPopup::UIGameNoMoreSpinsPopup(const UIGameNoMoreSpinsPopup& other)
    : QuarnPopupBase<QuarnPopupData>(other), m_closeButton(other.m_closeButton) {}

// Until this has run, a copy still holds the button of the popup it came from. A new pointer field
// therefore needs a line here and one in the copy constructor.
void UIGameNoMoreSpinsPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase<QuarnPopupData>::RemapReferences(remap);
    remap(m_closeButton);
}

// The handler captures this, so it is added by the instance that will close and not in the build
// function, which works on the template.
void UIGameNoMoreSpinsPopup::Awake() {
    QuarnPopupBase<QuarnPopupData>::Awake();
    if (m_closeButton != nullptr) m_closeButton->onClick.AddListener([this] { Close(); });
}

UIGameSpinnerRewardPopup::UIGameSpinnerRewardPopup(const UIGameSpinnerRewardPopup& other)
    : UISpinnerRewardPopup(other), m_claimButton(other.m_claimButton) {}

void UIGameSpinnerRewardPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    UISpinnerRewardPopup::RemapReferences(remap);
    remap(m_claimButton);
}

void UIGameSpinnerRewardPopup::Awake() {
    UISpinnerRewardPopup::Awake();
    if (m_claimButton != nullptr) m_claimButton->onClick.AddListener([this] { ClaimReward(); });
    m_services.logger = std::make_shared<QZLogger>(std::string(k_logSectionName));
}

void UIGameSpinnerRewardPopup::OnDataReceived(const std::shared_ptr<Data>& data) {
    // A crate's claim is reported to the crate manager's analytics, as every crate claim is.
    const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
    // Set before the base sees the data, so the service is in place whatever the base does with
    // it. The manager is looked up anew for each payload, and a missing manager or one of another
    // type leaves the analytics null.
    m_services.analytics = crates != nullptr ? crates->Analytics() : nullptr;
    UISpinnerRewardPopup::OnDataReceived(data);
}

UIGameSpinnerDropRatePopup::UIGameSpinnerDropRatePopup(const UIGameSpinnerDropRatePopup& other)
    : UISpinnerDropRatePopup(other), m_closeButton(other.m_closeButton) {}

void UIGameSpinnerDropRatePopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    UISpinnerDropRatePopup::RemapReferences(remap);
    remap(m_closeButton);
}

void UIGameSpinnerDropRatePopup::Awake() {
    UISpinnerDropRatePopup::Awake();
    if (m_closeButton != nullptr) m_closeButton->onClick.AddListener([this] { Close(); });
    // The wheel is looked up when the function is called, so the popup keeps no pointer to the
    // spinner state. Without a spinner state the answer is a default definition.
    m_services.spinDefinition = [](bool isGold, int32_t series) {
        const auto* spinner = dynamic_cast<const store::SpinnerState*>(Game::SpinnerState());
        return spinner != nullptr ? spinner->GetSpinDefinition(isGold, series) : store::SpinnerDefinition{};
    };
    m_services.highestSeriesReached = SppHighestSeries;
}

// Stacks the rows from the top of the list down. k_rowHeight is a fraction of the canvas while the
// anchors are fractions of the list, so dividing by the list's 0.7 converts it: 0.058 / 0.7 is
// about 0.083, the first row spans 0.917 to 1, the second 0.834 to 0.917, and twelve rows take
// about 0.994 of the list.
void UIGameSpinnerDropRatePopup::OnWillTransitionIn() {
    // The base goes first because it fills the list that Rows returns.
    UISpinnerDropRatePopup::OnWillTransitionIn();
    float top = 1.0f;
    for (const auto& row : Rows()) {
        if (UISpinnerDropRateItem* item = row.Get()) {
            kiln::EnsureRectTransform(item->GetGameObject())
                .SetLayout({0.0f, top - k_rowHeight / 0.7f}, {1.0f, top}, {0, 0}, {0, 0}, {0.5f, 0.5f});
        }
        // Moves down even for a row whose object is gone, so the rows after it keep the place that
        // their index gives them.
        top -= k_rowHeight / 0.7f;
    }
}

// The name registered here is the same one the build function sets on its component; change them
// together.
void UseSpinnerPopups() {
    ScreenTemplates::UsePopup(PopupNames::SpinnerRewardPopup, SppBuildRewardPopup);
    ScreenTemplates::UsePopup(PopupNames::SpinDropRatePopup, SppBuildDropRatePopup);
    ScreenTemplates::UsePopup(PopupNames::NoMoreSpinsPopup, SppBuildNoMoreSpinsPopup);
}

}  // namespace pitlune::client
