#include "features/collection/module/CarCustomisationScreen.h"

#include "app/QZEventCode.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "features/collection/liveries/Liveries.h"
#include "features/collection/module/LiveriesRow.h"
#include "features/collection/ui/LiveryItems.h"
#include "features/collection/ui/LiveryMaterial.h"
#include "features/collection/ui/LiveryScene.h"
#include "foundation/EventRouter.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/ViewAnimator.h"

#include <algorithm>
#include <any>

namespace pitlune {
namespace {

namespace tb = template_boxes;

UIGameCarCustomisationScreen*& ShownCarCustomisation() {
    static UIGameCarCustomisationScreen* shown = nullptr;
    return shown;
}

// The floating-decal sets the program's designs show beside the car.
constexpr const char* kDecalSets[] = {"SunsetFlags", "RoyalBanners"};
constexpr kiln::Color kDecalColour{0.85f, 0.85f, 0.9f, 1.0f};

kiln::Rect ItemAnchors(std::size_t index) {
    constexpr std::size_t columns = 3;
    const float width = 1.0f / columns, height = 0.5f;
    const auto column = static_cast<float>(index % columns), row = static_cast<float>(index / columns);
    return {column * width + 0.01f, 1.0f - (row + 1.0f) * height + 0.02f, width - 0.02f, height - 0.04f};
}

// The designs as the list shows them: the content's, cheapest first (equal prices in the
// content's order).
std::vector<std::shared_ptr<LiverySettings>> DisplayedDesigns() {
    std::vector<std::shared_ptr<LiverySettings>> designs;
    if (LiveriesManager* manager = rows::GameLiveriesManager()) {
        for (const auto& design : manager->Database().Decals)
            if (design && design->liveryActive) designs.push_back(design);
    }
    std::stable_sort(designs.begin(), designs.end(), [](const auto& a, const auto& b) { return a->Price < b->Price; });
    return designs;
}

void BuildCarCustomisationScreen(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    canvas.AddComponent<kiln::GraphicRaycaster>();
    auto& screen = root.AddComponent<UIGameCarCustomisationScreen>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(ScreenNames::CarCustomisationScreen);
    tb::Box(canvas, "Liveries", {0.02f, 0.3f, 0.6f, 0.55f});
    kiln::GameObject& paint = tb::Panel(canvas, "CarPaint", {0.66f, 0.5f, 0.32f, 0.35f}, kiln::Color::Black());
    for (int channel = 0; channel < 3; ++channel)
        tb::Panel(paint, "Channel" + std::to_string(channel + 1), {0.05f, 0.55f - 0.2f * static_cast<float>(channel), 0.9f, 0.15f}, kiln::Color::Black());
    tb::LiteralWhiteLabel(paint, "LiveryName", {0.05f, 0.8f, 0.9f, 0.15f});
    kiln::GameObject& decals = tb::Box(canvas, "FloatingDecals", {0.66f, 0.38f, 0.32f, 0.1f});
    decals.AddComponent<LiveryFloatingDecals>();
    for (const char* set : kDecalSets) {
        kiln::GameObject& shown = tb::Panel(decals, set, {0.0f, 0.0f, 1.0f, 1.0f}, kDecalColour);
        tb::Label(shown, "Name", {0.05f, 0.1f, 0.9f, 0.8f}).SetNoLocalisationNeeded(true);
        shown.FindChild("Name")->GetComponent<QuarnText>()->SetText(set);
        shown.SetActive(false);
    }
    kiln::Button& buy = tb::ButtonPanel(canvas, "BuyButton", {0.66f, 0.28f, 0.15f, 0.07f}, CarCustomisationLook::Buy);
    tb::LiteralWhiteLabel(buy.GetGameObject(), "Caption", {0.05f, 0.1f, 0.9f, 0.8f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
    kiln::Button& equip = tb::ButtonPanel(canvas, "EquipButton", {0.83f, 0.28f, 0.15f, 0.07f}, CarCustomisationLook::Owned);
    tb::Caption(equip, "LIVERY_EQUIP");
    kiln::Button& back = tb::ButtonPanel(canvas, "BackButton", {0.02f, 0.18f, 0.2f, 0.07f}, CarCustomisationLook::Locked);
    tb::Caption(back, "LIVERY_BACK");
    // Over the list while it shows, so nothing under it is tapped.
    kiln::GameObject& notice = tb::Panel(canvas, "Notice", {0.02f, 0.3f, 0.96f, 0.55f}, CarCustomisationLook::Notice);
    tb::LiteralWhiteLabel(notice, "Message", {0.05f, 0.55f, 0.9f, 0.35f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
    kiln::Button& confirm = tb::ButtonPanel(notice, "NoticeConfirmButton", {0.55f, 0.15f, 0.3f, 0.2f}, CarCustomisationLook::Buy);
    tb::LiteralWhiteLabel(confirm.GetGameObject(), "Caption", {0.05f, 0.1f, 0.9f, 0.8f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
    kiln::Button& cancel = tb::ButtonPanel(notice, "NoticeCancelButton", {0.15f, 0.15f, 0.3f, 0.2f}, CarCustomisationLook::Locked);
    tb::Caption(cancel, "GENERAL_BUTTON_CANCEL");
    notice.SetActive(false);
}

}  // namespace

UIGameCarCustomisationScreen::~UIGameCarCustomisationScreen() {
    m_paintChanged.Unsubscribe();
    if (ShownCarCustomisation() == this) ShownCarCustomisation() = nullptr;
}

UIGameCarCustomisationScreen* UIGameCarCustomisationScreen::Shown() { return ShownCarCustomisation(); }

void UIGameCarCustomisationScreen::Awake() {
    QuarnScreenBase::Awake();
    kiln::GameObject& root = GetGameObject();
    m_list = root.FindChild("Canvas/Liveries");
    m_paint = root.FindChild("Canvas/CarPaint");
    m_decals = root.FindChild("Canvas/FloatingDecals");
    kiln::GameObject* name = root.FindChild("Canvas/CarPaint/LiveryName");
    m_name = name != nullptr ? name->GetComponent<QuarnText>() : nullptr;
    const auto button = [&root](const char* path) {
        kiln::GameObject* object = root.FindChild(path);
        return object != nullptr ? object->GetComponent<kiln::Button>() : nullptr;
    };
    m_buy = button("Canvas/BuyButton");
    m_equip = button("Canvas/EquipButton");
    if (m_buy != nullptr) m_buy->onClick.AddListener([this] { Buy(); });
    if (m_equip != nullptr) m_equip->onClick.AddListener([this] { Equip(); });
    if (kiln::Button* back = button("Canvas/BackButton")) back->onClick.AddListener([this] { OnBackButton(); });
    m_notice = root.FindChild("Canvas/Notice");
    if (kiln::Button* confirm = button("Canvas/Notice/NoticeConfirmButton")) confirm->onClick.AddListener([this] {
        std::function<void()> onConfirm = std::move(m_onNoticeConfirm);
        HideNotice();
        if (onConfirm) onConfirm();
    });
    if (kiln::Button* cancel = button("Canvas/Notice/NoticeCancelButton")) cancel->onClick.AddListener([this] { HideNotice(); });
}

void UIGameCarCustomisationScreen::ShowNotice(const std::string& message, const std::string& confirm, std::function<void()> onConfirm) {
    if (m_notice == nullptr) return;
    const bool question = static_cast<bool>(onConfirm);
    m_onNoticeConfirm = std::move(onConfirm);
    const auto setText = [this](const char* path, const std::string& text) {
        kiln::GameObject* object = m_notice->FindChild(path);
        if (QuarnText* label = object != nullptr ? object->GetComponent<QuarnText>() : nullptr) label->SetText(text);
    };
    setText("Message", message);
    setText("NoticeConfirmButton/Caption", confirm);
    if (kiln::GameObject* cancel = m_notice->FindChild("NoticeCancelButton")) cancel->SetActive(question);
    m_notice->SetActive(true);
}

void UIGameCarCustomisationScreen::HideNotice() {
    m_onNoticeConfirm = nullptr;
    if (m_notice != nullptr) m_notice->SetActive(false);
}

std::string UIGameCarCustomisationScreen::OnCarId() const {
    CarLivery* livery = rows::GamePlayerLivery();
    const std::shared_ptr<LiverySettings> design = livery != nullptr ? livery->Decals() : nullptr;
    return design ? design->Id : std::string();
}

void UIGameCarCustomisationScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    ShownCarCustomisation() = this;
    std::vector<LiveryDesign> designs;
    for (const auto& design : DisplayedDesigns()) designs.push_back(LiveryDesign{design->Id, static_cast<uint32_t>(design->filterTypes), {}});
    CarCustomisationServices services;
    services.paintCar = [](const LiveryChoice& choice) {
        LiveriesManager* manager = rows::GameLiveriesManager();
        LiveryMaterial* material = rows::GamePlayerLiveryMaterial();
        if (manager == nullptr || material == nullptr) return;
        if (auto design = manager->Database().FindActive(choice.decalsId)) material->SetDesign(design);
    };
    services.setLivery = [](const LiveryChoice&) {
        LiveriesManager* manager = rows::GameLiveriesManager();
        CarLivery* livery = rows::GamePlayerLivery();
        if (manager == nullptr || livery == nullptr) return;
        CarLivery* equipped = livery;
        manager->SetLivery(*livery, equipped);
    };
    services.confirmExit = [this](std::function<void()> onYes) {
        ShowNotice(QuarnText::Localise(std::string_view("LIVERY_EXIT_BODY")), QuarnText::Localise(std::string_view("LIVERY_EXIT_LEAVE")),
                   std::move(onYes));
    };
    services.goToScreen = [](int32_t destination) { QuarnScreenManager::GoToScreen(static_cast<ScreenNames>(destination)); };
    m_session = std::make_unique<UICarCustomisationScreen>(std::move(designs), FilterMemoryType::SingleActiveFilter, std::move(services));
    HideNotice();
    rows::SetLiveryShortOfBucksNotice([this](int32_t price) {
        ShowNotice(QuarnText::Localise(std::string_view("LIVERY_NOT_ENOUGH_BUCKS_BODY"), std::to_string(price)),
                   QuarnText::Localise(std::string_view("GENERAL_BUTTON_OK")), nullptr);
    });
    m_equipped = OnCarId();
    m_session->OnWillTransitionIn(LiveryChoice{m_equipped, {}});
    // Another screen asked for from here (the navigation's bars): the same check as the back button.
    m_exit.emplace(EventRouter::Global(), EventRouter::Handler2([this](EventValue, const EventParameter& payload) {
                       const auto* values = std::any_cast<std::vector<std::any>>(&payload);
                       const auto* destination = values != nullptr && !values->empty() ? std::any_cast<ScreenNames>(&values->front()) : nullptr;
                       if (m_session && destination != nullptr) m_session->HandleExitEvent(static_cast<int32_t>(*destination));
                   }),
                   std::vector<EventValue>{QZEventCode::ExitCarCustomisationScreen});
    m_paintChanged.Unsubscribe();
    if (LiveryMaterial* material = rows::GamePlayerLiveryMaterial()) {
        m_paintChanged = material->OnChange.Subscribe([this] { Draw(); });
        material->UpdateFinalMaterial();
    }
    BuildItems();
    Draw();
}

void UIGameCarCustomisationScreen::OnWillTransitionOut() {
    if (m_session) m_session->OnWillTransitionOut();
    // What the player tried and did not equip leaves the car (the equipped design is its last owned).
    if (CarLivery* livery = rows::GamePlayerLivery(); livery != nullptr && OnCarId() != m_equipped) {
        if (LiveriesManager* manager = rows::GameLiveriesManager(); manager != nullptr && rows::GamePlayerLiveryMaterial() != nullptr) {
            if (auto design = manager->Database().FindActive(m_equipped)) rows::GamePlayerLiveryMaterial()->SetDesign(design);
        }
    }
    m_exit.reset();
    m_paintChanged.Unsubscribe();
    HideNotice();
    rows::SetLiveryShortOfBucksNotice(nullptr);
    if (ShownCarCustomisation() == this) ShownCarCustomisation() = nullptr;
    QuarnScreenBase::OnWillTransitionOut();
}

void UIGameCarCustomisationScreen::OnDestroy() {
    m_exit.reset();
    m_paintChanged.Unsubscribe();
    QuarnScreenBase::OnDestroy();
}

void UIGameCarCustomisationScreen::OnBackButton() {
    // The phone's back answers an open question or notice first (as its cancel).
    if (m_notice != nullptr && m_notice->IsActiveSelf()) {
        HideNotice();
        return;
    }
    if (m_session) m_session->OnBackButton(static_cast<int32_t>(ScreenNames::CardsScreen));
}

void UIGameCarCustomisationScreen::BuildItems() {
    m_items.clear();
    if (m_list == nullptr) return;
    for (kiln::GameObject* old : m_list->GetChildren()) GetEngine().DestroyImmediate(old);
    LiveryMaterial* material = rows::GamePlayerLiveryMaterial();
    const std::vector<std::shared_ptr<LiverySettings>> designs = DisplayedDesigns();
    for (std::size_t index = 0; index < designs.size(); ++index) {
        kiln::Button& button = tb::ButtonPanel(*m_list, designs[index]->Id, ItemAnchors(index), CarCustomisationLook::Locked);
        kiln::GameObject& object = button.GetGameObject();
        QuarnText& title = tb::LiteralWhiteLabel(object, "Title", {0.05f, 0.55f, 0.9f, 0.35f});
        tb::LiteralWhiteLabel(object, "State", {0.05f, 0.1f, 0.9f, 0.35f});
        object.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(BuildViewController(
            "LiveryItem", {},
            {LiveryItemTriggers::kHighlighted, LiveryItemTriggers::kSeriesUnlock, LiveryItemTriggers::kPurchasePreview,
             LiveryItemTriggers::kNormal, LiveryItemTriggers::kLocked, LiveryItemTriggers::kPurchaseAnim}));
        auto& animated = object.AddComponent<QuarnAnimatedUI>();
        auto& item = object.AddComponent<UILiveryItem>();
        item.m_playerLivery = material;
        item.m_title = &title;
        item.m_animatedUi = &animated;
        item.Setup(designs[index], nullptr);
        (void)item.OnSelect.Subscribe([this](const std::shared_ptr<LiverySettings>& design) { OnSelectLivery(design); });
        button.onClick.AddListener([&item] { item.Select(); });
        m_items.push_back(&item);
    }
}

void UIGameCarCustomisationScreen::OnSelectLivery(const std::shared_ptr<LiverySettings>& design) {
    if (!design || !m_session) return;
    if (!design->IsOwned) {
        if (LiveriesManager* manager = rows::GameLiveriesManager()) manager->SetLiverySeen(design->Id);
    }
    m_session->OnSelectLivery(design->Id);
    Draw();
}

void UIGameCarCustomisationScreen::Buy() {
    LiveriesManager* manager = rows::GameLiveriesManager();
    const std::string id = OnCarId();
    if (manager == nullptr || id.empty()) return;
    manager->PurchaseLivery(
        id,
        [this, id] {
            if (ShownCarCustomisation() != this) return;
            for (UILiveryItem* item : m_items)
                if (item->Settings() && item->Settings()->Id == id) item->SetPurchased();
            Draw();
        },
        [this] {
            if (ShownCarCustomisation() != this) return;
            ShowNotice(QuarnText::Localise(std::string_view("LIVERY_PURCHASE_FAILED_BODY")), QuarnText::Localise(std::string_view("GENERAL_BUTTON_OK")),
                       nullptr);
            Draw();
        },
        {});
}

void UIGameCarCustomisationScreen::Equip() {
    CarLivery* livery = rows::GamePlayerLivery();
    const std::shared_ptr<LiverySettings> design = livery != nullptr ? livery->Decals() : nullptr;
    if (!m_session || !design || !design->IsOwned) return;
    m_session->ApplyLivery();
    m_equipped = design->Id;
    Draw();
}

void UIGameCarCustomisationScreen::Draw() {
    CarLivery* livery = rows::GamePlayerLivery();
    const std::shared_ptr<LiverySettings> onCar = livery != nullptr ? livery->Decals() : nullptr;
    for (UILiveryItem* item : m_items) {
        const std::shared_ptr<LiverySettings>& design = item->Settings();
        if (!design) continue;
        const bool isOnCar = onCar && onCar->Id == design->Id;
        kiln::GameObject& object = item->GetGameObject();
        if (QuarnImage* image = object.GetComponent<QuarnImage>())
            image->SetColor(isOnCar ? CarCustomisationLook::OnCar : design->IsOwned ? CarCustomisationLook::Owned : CarCustomisationLook::Locked);
        // The design on the car is not chosen again.
        if (auto* button = object.GetComponent<kiln::Button>()) button->SetInteractable(!isOnCar);
        std::string state = design->Id == m_equipped ? QuarnText::Localise(std::string_view("LIVERY_EQUIPPED"))
                            : design->IsOwned        ? QuarnText::Localise(std::string_view("LIVERY_OWNED"))
                                                     : QuarnText::Localise(std::string_view("LIVERY_PRICE"), std::to_string(design->Price));
        if (kiln::GameObject* label = object.FindChild("State"))
            if (QuarnText* text = label->GetComponent<QuarnText>()) text->SetText(state);
    }
    // The car's paint: the built material's three channels.
    if (LiveryMaterial* material = rows::GamePlayerLiveryMaterial(); material != nullptr && m_paint != nullptr) {
        const std::shared_ptr<kiln::Material>& paint = material->FinalMaterial();
        for (int channel = 0; channel < 3; ++channel) {
            kiln::GameObject* stripe = m_paint->FindChild("Channel" + std::to_string(channel + 1));
            QuarnImage* image = stripe != nullptr ? stripe->GetComponent<QuarnImage>() : nullptr;
            if (image != nullptr && paint) image->SetColor(paint->GetColor("_DecalDiffuse" + std::to_string(channel + 1)));
        }
    }
    if (m_name != nullptr) m_name->SetText(onCar ? onCar->Name : std::string());
    if (m_decals != nullptr)
        if (auto* sets = m_decals->GetComponent<LiveryFloatingDecals>()) sets->SetFloatingDecalsFromLivery(onCar.get());
    const bool owned = onCar && onCar->IsOwned;
    if (m_buy != nullptr) {
        m_buy->GetGameObject().SetActive(onCar && !owned);
        if (kiln::GameObject* caption = m_buy->GetGameObject().FindChild("Caption"))
            if (QuarnText* text = caption->GetComponent<QuarnText>(); text != nullptr && onCar)
                text->SetText(QuarnText::Localise(std::string_view("LIVERY_BUY"), std::to_string(onCar->Price)));
    }
    if (m_equip != nullptr) m_equip->GetGameObject().SetActive(owned && onCar->Id != m_equipped);
}

void UseCarCustomisationScreen() {
    ScreenTemplates::UseScreen(ScreenNames::CarCustomisationScreen, BuildCarCustomisationScreen);
    // The way in: the cards screen's button, between its page buttons.
    ScreenTemplates::DecorateScreen(ScreenNames::CardsScreen, "CustomiseCarButton", [](kiln::GameObject& root) {
        kiln::GameObject* canvas = root.FindChild("Canvas");
        kiln::Button& button = tb::ButtonPanel(canvas != nullptr ? *canvas : root, "CustomiseCarButton", {0.4f, 0.12f, 0.2f, 0.06f},
                                               CarCustomisationLook::Buy);
        tb::Caption(button, "CAR_CUSTOMISE_BUTTON");
        button.onClick.AddListener([] { QuarnScreenManager::GoToScreen(ScreenNames::CarCustomisationScreen); });
    });
}

}  // namespace pitlune
