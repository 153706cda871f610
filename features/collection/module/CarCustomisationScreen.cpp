/*
 * Lets the player try designs on the car, buy and equip them, and choose the car's colours. The
 * builder lays out named objects, Awake finds them by path and wires their taps, and each
 * transition in creates a new session with callbacks that paint the car, show notices, change
 * screens and report analytics. Choices reach the session and the car's livery, after which Draw
 * refreshes the widgets from the car, the session and the equipped id. Changes of the livery
 * material trigger Draw too. Leaving puts the equipped design back and drops the subscriptions
 * made for the visit.
 */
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
#include "features/ftue/IFtueServices.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "foundation/EventRouter.h"
#include "ui/core/LiveryButtonAnimBehaviour.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/ViewAnimator.h"

#include <fmt/format.h>

#include <algorithm>
#include <any>
#include <random>

namespace pitlune {
namespace {

namespace tb = template_boxes;

// Returns a reference to the pointer, so callers both read and set it. It doesn't own the screen:
// it is set on the way in and cleared on the way out or in the destructor, and Buy's callbacks
// compare against it to learn whether their screen is still up.
UIGameCarCustomisationScreen*& ShownCarCustomisation() {
    static UIGameCarCustomisationScreen* shown = nullptr;
    return shown;
}

// The floating-decal sets the program's designs show beside the car.
constexpr const char* kDecalSets[] = {"SunsetFlags", "RoyalBanners"};

// The colour swatches' randomise animation: "SeriesUnlock" plays it once from the resting state.
constexpr const char* kSwatchRandomiseTrigger = "SeriesUnlock";
constexpr float kSwatchRandomiseSeconds = 0.3f;

// A swatch's own graph (its behaviour remembers the helper of the one swatch that entered it): the
// randomise state tells the swatch's tutorial helper that it ended as it is left.
std::shared_ptr<kiln::AnimatorController> SwatchController() {
    // Each call makes a new controller, so no two swatches share the behaviour object added below.
    auto controller = std::make_shared<kiln::AnimatorController>("ColourSwatch");
    controller->AddParameter(kSwatchRandomiseTrigger, kiln::AnimatorControllerParameterType::Trigger);
    const int layer = controller->AddLayer("Base Layer");
    const int idle = controller->AddState(layer, "Idle", 1.0f, true);
    const int randomise = controller->AddState(layer, kSwatchRandomiseTrigger, kSwatchRandomiseSeconds, false);
    kiln::AnimatorTransition& start = controller->AddTransition(layer, idle, randomise);
    start.conditions.push_back({kiln::AnimatorCondition::Mode::If, kiln::Animator::StringToHash(kSwatchRandomiseTrigger), 0.0f});
    kiln::AnimatorTransition& end = controller->AddTransition(layer, randomise, idle);
    // With no condition and an exit time of 1, the randomise state runs its full 0.3 seconds and
    // then returns to idle by itself, ready for the next trigger.
    end.hasExitTime = true;
    end.exitTime = 1.0f;
    controller->AddBehaviour(layer, randomise, std::make_shared<LiveryButtonAnimBehaviour>());
    return controller;
}
constexpr kiln::Color kDecalColour{0.85f, 0.85f, 0.9f, 1.0f};

// Fills three columns from the top left in rows of half the height, with a small margin around
// each item. Index 4 is column 1, row 1: its left edge is about 0.343 and its bottom 0.02. Two
// rows, so six items, fit in the box.
kiln::Rect ItemAnchors(std::size_t index) {
    constexpr std::size_t columns = 3;
    const float width = 1.0f / columns, height = 0.5f;
    // The row comes from whole-number division before the cast to float; dividing floats would
    // give a fraction and shift the items within a row downwards.
    const auto column = static_cast<float>(index % columns), row = static_cast<float>(index / columns);
    return {column * width + 0.01f, 1.0f - (row + 1.0f) * height + 0.02f, width - 0.02f, height - 0.04f};
}

// The designs as the list shows them: the content's, cheapest first (equal prices in the
// content's order).
std::vector<std::shared_ptr<LiverySettings>> DisplayedDesigns() {
    // OnWillTransitionIn builds the session's designs and BuildItems the visible list from this
    // one function, so both leave out inactive designs and keep the same order. The result is
    // empty without a manager.
    std::vector<std::shared_ptr<LiverySettings>> designs;
    if (LiveriesManager* manager = rows::GameLiveriesManager()) {
        for (const auto& design : manager->Database().Decals)
            if (design && design->liveryActive) designs.push_back(design);
    }
    std::stable_sort(designs.begin(), designs.end(), [](const auto& a, const auto& b) { return a->Price < b->Price; });
    return designs;
}

// The object names given here form the paths that Awake and the drawing methods look up. A renamed
// object isn't reported: its lookup gives null, and the widget then stays unwired or undrawn, so
// change both sides together.
void BuildCarCustomisationScreen(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    canvas.AddComponent<kiln::GraphicRaycaster>();
    auto& screen = root.AddComponent<UIGameCarCustomisationScreen>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(ScreenNames::CarCustomisationScreen);
    // Left empty here; BuildItems fills it with one button per design on each visit.
    tb::Box(canvas, "Liveries", {0.02f, 0.3f, 0.6f, 0.55f});
    kiln::Button& liveriesTab = tb::ButtonPanel(canvas, "LiveriesTabButton", {0.02f, 0.87f, 0.14f, 0.06f}, CarCustomisationLook::Owned);
    tb::Caption(liveriesTab, "LIVERY_TAB_LIVERIES");
    kiln::Button& coloursTab = tb::ButtonPanel(canvas, "ColoursTabButton", {0.17f, 0.87f, 0.14f, 0.06f}, CarCustomisationLook::Owned);
    tb::Caption(coloursTab, "LIVERY_TAB_COLOURS");
    // The colours tab, over the list's place: a button per customisable colour with its swatch.
    kiln::GameObject& colours = tb::Box(canvas, "Colours", {0.02f, 0.3f, 0.6f, 0.55f});
    // Channels count from 0 in the code and from 1 in the object names. The buttons' bottoms are
    // at 0.72, 0.50 and 0.28, which leaves room for the randomise button below them.
    for (int channel = 0; channel < 3; ++channel) {
        kiln::Button& button = tb::ButtonPanel(colours, "ColourButton" + std::to_string(channel + 1),
                                               {0.02f, 0.72f - 0.22f * static_cast<float>(channel), 0.6f, 0.18f}, CarCustomisationLook::Owned);
        kiln::GameObject& swatch = tb::Panel(button.GetGameObject(), "Swatch", {0.75f, 0.15f, 0.2f, 0.7f}, kiln::Color::Black());
        swatch.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(SwatchController());
        // The three swatches play together; the first one's end randomises the colours.
        swatch.AddComponent<FTUELiveryColourAnimHelper>().SetToFire(channel == 0);
        tb::LiteralWhiteLabel(button.GetGameObject(), "Caption", {0.05f, 0.1f, 0.65f, 0.8f});
    }
    kiln::Button& randomise = tb::ButtonPanel(colours, "RandomiseButton", {0.02f, 0.04f, 0.3f, 0.14f}, CarCustomisationLook::Buy);
    tb::Caption(randomise, "LIVERY_RANDOMISE");
    // Shares the space of the colour buttons, since DrawColours shows it only for a design without
    // customisable colours.
    tb::LiteralWhiteLabel(colours, "PresetLiveryMessage", {0.02f, 0.45f, 0.96f, 0.1f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
    colours.SetActive(false);
    // The colour selector of one channel: a swatch per palette colour, confirm and cancel.
    kiln::GameObject& selector = tb::Panel(canvas, "ColourSelector", {0.02f, 0.3f, 0.6f, 0.55f}, CarCustomisationLook::Notice);
    tb::LiteralWhiteLabel(selector, "SelectorTitle", {0.02f, 0.86f, 0.96f, 0.12f});
    tb::Box(selector, "Swatches", {0.02f, 0.22f, 0.96f, 0.62f});
    kiln::Button& keep = tb::ButtonPanel(selector, "ConfirmColourButton", {0.55f, 0.03f, 0.4f, 0.15f}, CarCustomisationLook::Buy);
    tb::Caption(keep, "GENERAL_BUTTON_CONFIRM");
    kiln::Button& undo = tb::ButtonPanel(selector, "CancelColourButton", {0.05f, 0.03f, 0.4f, 0.15f}, CarCustomisationLook::Locked);
    tb::Caption(undo, "GENERAL_BUTTON_CANCEL");
    selector.SetActive(false);
    kiln::GameObject& paint = tb::Panel(canvas, "CarPaint", {0.66f, 0.5f, 0.32f, 0.35f}, kiln::Color::Black());
    for (int channel = 0; channel < 3; ++channel)
        tb::Panel(paint, "Channel" + std::to_string(channel + 1), {0.05f, 0.55f - 0.2f * static_cast<float>(channel), 0.9f, 0.15f}, kiln::Color::Black());
    tb::LiteralWhiteLabel(paint, "LiveryName", {0.05f, 0.8f, 0.9f, 0.15f});
    kiln::GameObject& decals = tb::Box(canvas, "FloatingDecals", {0.66f, 0.38f, 0.32f, 0.1f});
    decals.AddComponent<LiveryFloatingDecals>();
    for (const char* set : kDecalSets) {
        kiln::GameObject& shown = tb::Panel(decals, set, {0.0f, 0.0f, 1.0f, 1.0f}, kDecalColour);
        // The label shows the set's name as it stands, so it is marked as needing no translation.
        tb::Label(shown, "Name", {0.05f, 0.1f, 0.9f, 0.8f}).SetNoLocalisationNeeded(true);
        shown.FindChild("Name")->GetComponent<QuarnText>()->SetText(set);
        shown.SetActive(false);
    }
    kiln::Button& buy = tb::ButtonPanel(canvas, "BuyButton", {0.66f, 0.28f, 0.15f, 0.07f}, CarCustomisationLook::Buy);
    // A literal label instead of a keyed caption, because Draw rewrites it with the price of the
    // design on the car.
    tb::LiteralWhiteLabel(buy.GetGameObject(), "Caption", {0.05f, 0.1f, 0.9f, 0.8f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
    kiln::Button& equip = tb::ButtonPanel(canvas, "EquipButton", {0.83f, 0.28f, 0.15f, 0.07f}, CarCustomisationLook::Owned);
    tb::Caption(equip, "LIVERY_EQUIP");
    kiln::Button& back = tb::ButtonPanel(canvas, "BackButton", {0.02f, 0.18f, 0.2f, 0.07f}, CarCustomisationLook::Locked);
    tb::Caption(back, "LIVERY_BACK");
    // Over the list while it shows, so nothing under it is tapped.
    kiln::GameObject& notice = tb::Panel(canvas, "Notice", {0.02f, 0.3f, 0.96f, 0.55f}, CarCustomisationLook::Notice);
    tb::LiteralWhiteLabel(notice, "Message", {0.05f, 0.55f, 0.9f, 0.35f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
    kiln::Button& confirm = tb::ButtonPanel(notice, "NoticeConfirmButton", {0.55f, 0.15f, 0.3f, 0.2f}, CarCustomisationLook::Buy);
    // ShowNotice sets this text each time, as the same button serves for OK and for leaving the
    // screen.
    tb::LiteralWhiteLabel(confirm.GetGameObject(), "Caption", {0.05f, 0.1f, 0.9f, 0.8f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
    kiln::Button& cancel = tb::ButtonPanel(notice, "NoticeCancelButton", {0.15f, 0.15f, 0.3f, 0.2f}, CarCustomisationLook::Locked);
    tb::Caption(cancel, "GENERAL_BUTTON_CANCEL");
    notice.SetActive(false);
}

}  // namespace

// Covers a screen destroyed without a transition out: the paint handler captures this, and a
// pointer left behind would make Shown return a dead screen.
UIGameCarCustomisationScreen::~UIGameCarCustomisationScreen() {
    m_paintChanged.Unsubscribe();
    if (ShownCarCustomisation() == this) ShownCarCustomisation() = nullptr;
}

UIGameCarCustomisationScreen* UIGameCarCustomisationScreen::Shown() { return ShownCarCustomisation(); }

// Looks up widgets and attaches the listeners that last as long as the screen; what belongs to a
// single visit is set up in OnWillTransitionIn. Missing widgets give null pointers, which the
// other methods check for.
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
        // The callback is taken out first because HideNotice clears it, and the notice is hidden
        // before the callback runs so that a notice opened by the callback stays visible.
        std::function<void()> onConfirm = std::move(m_onNoticeConfirm);
        HideNotice();
        if (onConfirm) onConfirm();
    });
    // Hiding also drops the stored callback, so cancelling means that nothing is carried out.
    if (kiln::Button* cancel = button("Canvas/Notice/NoticeCancelButton")) cancel->onClick.AddListener([this] { HideNotice(); });
    m_colours = root.FindChild("Canvas/Colours");
    m_selector = root.FindChild("Canvas/ColourSelector");
    m_swatches = root.FindChild("Canvas/ColourSelector/Swatches");
    if (kiln::Button* tab = button("Canvas/LiveriesTabButton")) tab->onClick.AddListener([this] { ShowTabLiveries(); });
    if (kiln::Button* tab = button("Canvas/ColoursTabButton")) tab->onClick.AddListener([this] { ShowTabColours(); });
    for (int32_t channel = 0; channel < 3; ++channel) {
        const std::string path = "Canvas/Colours/ColourButton" + std::to_string(channel + 1);
        if (kiln::Button* colour = button(path.c_str())) colour->onClick.AddListener([this, channel] { OpenColourSelector(channel); });
    }
    // Randomise plays the swatches' animation; its end (the first swatch's helper) draws the colours.
    if (kiln::Button* randomise = button("Canvas/Colours/RandomiseButton")) randomise->onClick.AddListener([this] { RandomizeColours(); });
    m_swatchAnimators.clear();
    m_randomiseEnded.clear();
    for (int32_t channel = 0; channel < 3; ++channel) {
        kiln::GameObject* swatch = root.FindChild("Canvas/Colours/ColourButton" + std::to_string(channel + 1) + "/Swatch");
        // A missing swatch is skipped, so a position in m_swatchAnimators is not necessarily a
        // channel number.
        if (swatch == nullptr) continue;
        if (auto* animator = swatch->GetComponent<kiln::Animator>()) m_swatchAnimators.push_back(animator);
        // The handlers capture this; m_randomiseEnded holds their subscriptions until OnDestroy
        // drops them.
        if (auto* helper = swatch->GetComponent<FTUELiveryColourAnimHelper>())
            m_randomiseEnded.emplace_back(helper->AnimationComplete.Subscribe([this] { RandomizeColoursAnimFinished(); }));
    }
    // Confirm keeps the colour tried in the selector, while cancel has the session take it back.
    if (kiln::Button* keep = button("Canvas/ColourSelector/ConfirmColourButton")) keep->onClick.AddListener([this] { CloseColourSelector(true); });
    if (kiln::Button* undo = button("Canvas/ColourSelector/CancelColourButton")) undo->onClick.AddListener([this] { CloseColourSelector(false); });
}

// Reads what the car wears now, whether owned, equipped or only tried. The choice is blank when
// there is no livery or no design, and a channel without a colour gets an empty id, which paintCar
// takes as leave alone.
LiveryChoice UIGameCarCustomisationScreen::CarChoice() const {
    LiveryChoice choice;
    CarLivery* livery = rows::GamePlayerLivery();
    if (livery == nullptr || !livery->Decals()) return choice;
    choice.decalsId = livery->Decals()->Id;
    for (int32_t channel = 0; channel < 3; ++channel) {
        // The cast relies on the channel enum running 0, 1, 2 in the order of the colour buttons.
        const auto colour = livery->Colour(static_cast<CarLivery::Channel>(channel));
        choice.colours[static_cast<std::size_t>(channel)] = colour ? colour->Id : std::string();
    }
    return choice;
}

void UIGameCarCustomisationScreen::ShowTabLiveries() {
    m_coloursTab = false;
    m_randomising = false;  // the hidden swatches' animation draws nothing when it ends
    // A negative index means that no selector is open. Changing tab counts as cancelling, so a
    // colour still being tried is not kept.
    if (m_session && m_session->SelectorIndex() >= 0) CloseColourSelector(false);
    Draw();
}

void UIGameCarCustomisationScreen::RandomizeColours() {
    // The flag blocks further taps until the running animation has ended, so one tap leads to one
    // draw of colours.
    if (!m_session || !m_session->CanRandomize() || m_randomising) return;
    if (m_swatchAnimators.empty()) return RandomizeColoursAnimFinished();
    m_randomising = true;
    // The colours don't change yet: RandomizeColoursAnimFinished draws them once the animation
    // reports its end.
    for (kiln::Animator* animator : m_swatchAnimators) animator->SetTrigger(kSwatchRandomiseTrigger);
}

void UIGameCarCustomisationScreen::RandomizeColoursAnimFinished() {
    // Reads and clears the flag in one step, so only the first end after a tap draws colours. An
    // end that comes after the tab was changed or the screen left finds the flag already false and
    // does nothing.
    if (!std::exchange(m_randomising, false)) return;
    if (m_session) m_session->RandomizeColours();
    Draw();
}

void UIGameCarCustomisationScreen::ShowTabColours() {
    m_coloursTab = true;
    Draw();
}

void UIGameCarCustomisationScreen::BuildColourItems() {
    // These are plain pointers to components on the objects destroyed just below, so the list is
    // emptied before they dangle.
    m_colourItems.clear();
    if (m_swatches == nullptr) return;
    for (kiln::GameObject* old : m_swatches->GetChildren()) GetEngine().DestroyImmediate(old);
    LiveriesManager* manager = rows::GameLiveriesManager();
    if (manager == nullptr) return;
    std::vector<std::shared_ptr<LiveryColourSettings>> offered;
    for (const auto& colour : manager->Database().Colours)
        if (colour) offered.push_back(colour);
    // Colours with the same SortOrder keep the order they have in the content.
    std::stable_sort(offered.begin(), offered.end(), [](const auto& a, const auto& b) { return a->Data.SortOrder < b->Data.SortOrder; });
    constexpr std::size_t columns = 4;
    // Four columns in rows of half the height, so eight swatches fit. Index 5 is column 1, row 1,
    // with its left edge at 0.26 and its bottom at 0.02.
    const float width = 1.0f / columns, height = 0.5f;
    for (std::size_t index = 0; index < offered.size(); ++index) {
        const auto column = static_cast<float>(index % columns), row = static_cast<float>(index / columns);
        kiln::Button& button = tb::ButtonPanel(*m_swatches, offered[index]->Data.Id,
                                               {column * width + 0.01f, 1.0f - (row + 1.0f) * height + 0.02f, width - 0.02f, height - 0.04f},
                                               LiveryUIColour(offered[index]->Data.UIColour));
        kiln::GameObject& object = button.GetGameObject();
        tb::LiteralWhiteLabel(object, "Name", {0.05f, 0.55f, 0.9f, 0.4f}).SetText(offered[index]->Data.Name);
        tb::LiteralWhiteLabel(object, "State", {0.05f, 0.05f, 0.9f, 0.4f});
        auto& item = object.AddComponent<UILiveryColourItem>();
        item.m_playerLivery = rows::GamePlayerLiveryMaterial();
        item.m_colour = object.GetComponent<QuarnImage>();
        // One set of swatches serves all three channels, so the callback reads ColourIndex when it
        // is tapped; OpenColourSelector sets it before the selector shows. The captured item sits
        // on the same object as the button that triggers it.
        item.Setup(offered[index], [this, &item] {
            if (m_session && item.Settings()) m_session->SelectColour(item.ColourIndex, item.Settings()->Data.Id);
            Draw();
        });
        button.onClick.AddListener([&item] { item.Select(); });
        m_colourItems.push_back(&item);
    }
}

// Expects a channel from 0 to 2, which also indexes the titles below. If there is no session or it
// refuses the channel, nothing changes.
void UIGameCarCustomisationScreen::OpenColourSelector(int32_t colourIndex) {
    if (!m_session || !m_session->ShowColourSelector(colourIndex)) return;
    for (UILiveryColourItem* item : m_colourItems) item->ColourIndex = colourIndex;
    static constexpr const char* kTitles[] = {"TEAM_CREATION_PRIMARY_COLOR_TITLE", "TEAM_CREATION_SECONDARY_COLOR_TITLE",
                                              "TEAM_CREATION_TERTIARY_COLOR_TITLE"};
    const LiveryDesign* design = m_session->CurrentDesign();
    // Without a current design all three colours count as customisable, so that the titles can
    // still be worked out.
    const ColourButtons buttons = ColourButtonsOf(design != nullptr ? design->customisable : std::array<bool, 3>{true, true, true});
    // The label key can be null for a channel, in which case the fixed title for that channel is
    // used below.
    const char* title = buttons.labelKeys[static_cast<std::size_t>(colourIndex)];
    if (kiln::GameObject* label = m_selector != nullptr ? m_selector->FindChild("SelectorTitle") : nullptr)
        if (QuarnText* text = label->GetComponent<QuarnText>())
            text->SetText(QuarnText::Localise(std::string_view(title != nullptr ? title : kTitles[colourIndex])));
    Draw();
}

// Closes the selector either way; the flag decides whether the session keeps the tried colour or
// cancels it.
void UIGameCarCustomisationScreen::CloseColourSelector(bool keep) {
    if (!m_session) return;
    if (keep) m_session->HideColourSelector();
    else m_session->CancelColourSelector();
    // With -1 the swatches belong to no channel until a selector is opened again.
    for (UILiveryColourItem* item : m_colourItems) item->ColourIndex = -1;
    Draw();
}

// One panel serves both plain messages and questions: with a callback it also offers a cancel
// button, without one only the confirm button. A new notice replaces the one on show together with
// its callback.
void UIGameCarCustomisationScreen::ShowNotice(const std::string& message, const std::string& confirm, std::function<void()> onConfirm) {
    if (m_notice == nullptr) return;
    // Noted before the move below, after which onConfirm can no longer be relied on to say whether
    // it held a callback.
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
    // Clearing the callback matters as much as hiding the panel: it may hold state from this visit
    // and must not run from a later notice.
    m_onNoticeConfirm = nullptr;
    if (m_notice != nullptr) m_notice->SetActive(false);
}

// The design the car wears, which may be one only being tried; m_equipped holds the one the player
// settled on. Empty without a livery or a design.
std::string UIGameCarCustomisationScreen::OnCarId() const {
    CarLivery* livery = rows::GamePlayerLivery();
    const std::shared_ptr<LiverySettings> design = livery != nullptr ? livery->Decals() : nullptr;
    return design ? design->Id : std::string();
}

void UIGameCarCustomisationScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    ShownCarCustomisation() = this;
    std::vector<LiveryDesign> designs;
    // The session gets its own copy, with ownership as it is now. A later purchase doesn't reach
    // that copy by itself, which is why Buy calls MarkOwned.
    for (const auto& design : DisplayedDesigns())
        designs.push_back(LiveryDesign{design->Id,
                                       static_cast<uint32_t>(design->filterTypes),
                                       {},
                                       {design->canCustomiseColour1, design->canCustomiseColour2, design->canCustomiseColour3},
                                       design->IsOwned});
    CarCustomisationServices services;
    // Paints a choice on the car through the material: first the design, then the colours. An
    // unknown or inactive design is skipped, but the colours are still applied.
    services.paintCar = [this](const LiveryChoice& choice) {
        LiveriesManager* manager = rows::GameLiveriesManager();
        LiveryMaterial* material = rows::GamePlayerLiveryMaterial();
        if (manager == nullptr || material == nullptr) return;
        if (auto design = manager->Database().FindActive(choice.decalsId)) material->SetDesign(design);
        // The colours the choice names, where the car shows others.
        const LiveryChoice onCar = CarChoice();
        for (int32_t channel = 0; channel < 3; ++channel) {
            const std::string& id = choice.colours[static_cast<std::size_t>(channel)];
            // An empty id leaves the channel alone, and so does a colour the car already wears,
            // which spares a needless change to the material.
            if (id.empty() || id == onCar.colours[static_cast<std::size_t>(channel)]) continue;
            const auto named = static_cast<CarLivery::Channel>(channel);
            if (auto colour = manager->Database().GetColour(named, id)) material->SetColour(named, colour->Data);
        }
    };
    services.randomColour = [] {
        LiveriesManager* manager = rows::GameLiveriesManager();
        // The conditional produces a temporary vector, which the const reference keeps alive until
        // the lambda ends.
        const auto& colours = manager != nullptr ? manager->Database().Colours : std::vector<std::shared_ptr<LiveryColourSettings>>{};
        // Must come before the draw: with no colours, size minus one would wrap round to a huge
        // index.
        if (colours.empty()) return std::string();
        // Seeded once and kept between calls, so successive draws continue a single sequence.
        static std::mt19937 draws{std::random_device{}()};
        // Both ends of the distribution are included, hence size minus one.
        const auto& colour = colours[std::uniform_int_distribution<std::size_t>(0, colours.size() - 1)(draws)];
        return colour ? colour->Data.Id : std::string();
    };
    services.showBuyFirstTip = [this] {
        // The null callback makes this a plain message with a single button.
        ShowNotice(QuarnText::Localise(std::string_view("LIVERY_BUY_FIRST")), QuarnText::Localise(std::string_view("GENERAL_BUTTON_OK")), nullptr);
    };
    // The choice passed in isn't read: what is applied is the player's livery as it stands on the
    // car at this moment.
    services.setLivery = [](const LiveryChoice&) {
        LiveriesManager* manager = rows::GameLiveriesManager();
        CarLivery* livery = rows::GamePlayerLivery();
        if (manager == nullptr || livery == nullptr) return;
        CarLivery* equipped = livery;
        manager->SetLivery(*livery, equipped);
    };
    // The session's continuation runs only when the notice is confirmed; cancel or back drops it,
    // and the player stays on the screen.
    services.confirmExit = [this](std::function<void()> onYes) {
        ShowNotice(QuarnText::Localise(std::string_view("LIVERY_EXIT_BODY")), QuarnText::Localise(std::string_view("LIVERY_EXIT_LEAVE")),
                   std::move(onYes));
    };
    // The session handles screens as plain numbers, so they are cast on the way in and turned back
    // into ScreenNames here.
    services.goToScreen = [](int32_t destination) { QuarnScreenManager::GoToScreen(static_cast<ScreenNames>(destination)); };
    services.liveryCustomised = [](const LiveryChoice& choice) {
        Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector();
        LiveriesManager* manager = rows::GameLiveriesManager();
        if (collector == nullptr || manager == nullptr) return;
        // Each colour as the RGBA hex text of its swatch; "None" throughout for a design whose
        // colours the player cannot choose.
        std::optional<std::array<std::string, 3>> colours;
        const auto design = manager->Database().FindActive(choice.decalsId);
        // One customisable colour is enough to report all three channels. The optional stays empty
        // for a fixed design and for one that FindActive doesn't return.
        if (design && (design->canCustomiseColour1 || design->canCustomiseColour2 || design->canCustomiseColour3)) {
            colours.emplace();
            for (std::size_t channel = 0; channel < 3; ++channel) {
                // The text is padded to eight digits, so 0xFF00FF becomes 00FF00FF. A channel
                // whose colour isn't found is reported as None.
                const auto colour = manager->Database().GetColour(static_cast<CarLivery::Channel>(channel), choice.colours[channel]);
                (*colours)[channel] = colour ? fmt::format("{:08X}", colour->Data.UIColour) : std::string("None");
            }
        }
        // The getter itself may be unset, and so may the manager it returns; either case is
        // reported as not being in the practice race.
        IFTUEManager* ftue = Game::Setup().ftue ? Game::Setup().ftue() : nullptr;
        collector->LiveryCustomised(choice.decalsId, colours, manager->GetNumLockedLiveriesSeen(),
                                    ftue != nullptr && ftue->IsFTUEInPracticeRace());
    };
    m_session = std::make_unique<UICarCustomisationScreen>(std::move(designs), FilterMemoryType::SingleActiveFilter, std::move(services));
    // Clears a notice and a callback that an earlier visit may have left.
    HideNotice();
    // This hook is set outside the screen and captures this, so OnWillTransitionOut has to clear
    // it again.
    rows::SetLiveryShortOfBucksNotice([this](int32_t price) {
        ShowNotice(QuarnText::Localise(std::string_view("LIVERY_NOT_ENOUGH_BUCKS_BODY"), std::to_string(price)),
                   QuarnText::Localise(std::string_view("GENERAL_BUTTON_OK")), nullptr);
    });
    // Taken before the session starts and before anything is tried: this is the design that
    // leaving puts back unless Equip replaces it.
    m_equipped = OnCarId();
    m_coloursTab = false;
    m_session->OnWillTransitionIn(CarChoice());
    // Another screen asked for from here (the navigation's bars): the same check as the back button.
    m_exit.emplace(EventRouter::Global(), EventRouter::Handler2([this](EventValue, const EventParameter& payload) {
                       // The payload must be a list whose first value is a screen name. The
                       // pointer form of any_cast gives null for another type, so an event of a
                       // different shape is ignored instead of throwing.
                       const auto* values = std::any_cast<std::vector<std::any>>(&payload);
                       const auto* destination = values != nullptr && !values->empty() ? std::any_cast<ScreenNames>(&values->front()) : nullptr;
                       if (m_session && destination != nullptr) m_session->HandleExitEvent(static_cast<int32_t>(*destination));
                   }),
                   std::vector<EventValue>{QZEventCode::ExitCarCustomisationScreen});
    // Dropped before subscribing again, so one change of the material never leads to two redraws.
    m_paintChanged.Unsubscribe();
    if (LiveryMaterial* material = rows::GamePlayerLiveryMaterial()) {
        m_paintChanged = material->OnChange.Subscribe([this] { Draw(); });
        // Has the material built now, since Draw takes the stripe colours from FinalMaterial.
        material->UpdateFinalMaterial();
    }
    // The lists are created before the final Draw, which gives the new items their state texts,
    // tints and tappable state.
    BuildItems();
    BuildColourItems();
    Draw();
}

// Ends the visit. The session is told first, then the car is put right, and last the
// subscriptions, the notice and the short-of-bucks hook go, because they capture this.
void UIGameCarCustomisationScreen::OnWillTransitionOut() {
    // An animation still running may report its end after this point; with the flag down, that end
    // draws no colours.
    m_randomising = false;
    if (m_session) m_session->OnWillTransitionOut();
    // What the player tried and did not equip leaves the car (the equipped design is its last owned).
    if (CarLivery* livery = rows::GamePlayerLivery(); livery != nullptr && OnCarId() != m_equipped) {
        if (LiveriesManager* manager = rows::GameLiveriesManager(); manager != nullptr && rows::GamePlayerLiveryMaterial() != nullptr) {
            // If the equipped id has no active design, the car keeps what it is wearing.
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

// Drops the Awake subscriptions, which outlast single visits, and repeats the resets of the
// visit's own in case there was no transition out.
void UIGameCarCustomisationScreen::OnDestroy() {
    m_randomiseEnded.clear();
    m_exit.reset();
    m_paintChanged.Unsubscribe();
    QuarnScreenBase::OnDestroy();
}

// Back undoes one layer at a time: first an open notice, then an open colour selector, and only
// then the screen itself.
void UIGameCarCustomisationScreen::OnBackButton() {
    // The phone's back answers an open question or notice first (as its cancel).
    if (m_notice != nullptr && m_notice->IsActiveSelf()) {
        HideNotice();
        return;
    }
    if (m_session && m_session->SelectorIndex() >= 0) {
        CloseColourSelector(false);
        return;
    }
    // The session handles the leaving, so it can ask the player through confirmExit before going
    // to the cards screen.
    if (m_session) m_session->OnBackButton(static_cast<int32_t>(ScreenNames::CardsScreen));
}

void UIGameCarCustomisationScreen::BuildItems() {
    // As with the colour items, these pointers lead to objects destroyed below, so they are
    // dropped first.
    m_items.clear();
    if (m_list == nullptr) return;
    for (kiln::GameObject* old : m_list->GetChildren()) GetEngine().DestroyImmediate(old);
    LiveryMaterial* material = rows::GamePlayerLiveryMaterial();
    const std::vector<std::shared_ptr<LiverySettings>> designs = DisplayedDesigns();
    for (std::size_t index = 0; index < designs.size(); ++index) {
        // Each item starts with the locked tint; the Draw that follows on the way in gives it the
        // right one.
        kiln::Button& button = tb::ButtonPanel(*m_list, designs[index]->Id, ItemAnchors(index), CarCustomisationLook::Locked);
        kiln::GameObject& object = button.GetGameObject();
        QuarnText& title = tb::LiteralWhiteLabel(object, "Title", {0.05f, 0.55f, 0.9f, 0.35f});
        tb::LiteralWhiteLabel(object, "State", {0.05f, 0.1f, 0.9f, 0.35f});
        // Lists the triggers that the item's animations are started with; a trigger added to
        // LiveryItemTriggers for these items needs an entry here too.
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
        // A tap goes through the item, which puts the design on the car and then raises OnSelect,
        // so OnSelectLivery reads the new design and colours from CarChoice.
        button.onClick.AddListener([&item] { item.Select(); });
        m_items.push_back(&item);
    }
}

void UIGameCarCustomisationScreen::OnSelectLivery(const std::shared_ptr<LiverySettings>& design) {
    if (!design || !m_session) return;
    // Only designs the player doesn't own are marked as seen; the analytics report sends the
    // number of locked designs seen.
    if (!design->IsOwned) {
        if (LiveriesManager* manager = rows::GameLiveriesManager()) manager->SetLiverySeen(design->Id);
    }
    // The item has put the design on the car: the session takes it with the colours it shows.
    m_session->OnSelectLivery(design->Id, CarChoice().colours);
    Draw();
}

// Buys whatever design the car is wearing. The id is captured by value, because the player may try
// another design before the reply arrives.
void UIGameCarCustomisationScreen::Buy() {
    LiveriesManager* manager = rows::GameLiveriesManager();
    const std::string id = OnCarId();
    if (manager == nullptr || id.empty()) return;
    manager->PurchaseLivery(
        id,
        [this, id] {
            // The reply can come after the screen has closed. Comparing addresses reads no member
            // of this, so the check also works once the screen is destroyed. Ownership is read
            // afresh from the content on the next visit.
            if (ShownCarCustomisation() != this) return;
            for (UILiveryItem* item : m_items)
                if (item->Settings() && item->Settings()->Id == id) item->SetPurchased();
            // The session keeps its own ownership flags, set on the way in, and wouldn't otherwise
            // learn of the purchase.
            if (m_session) m_session->MarkOwned(id);
            Draw();
        },
        [this] {
            // The same check as on success: no failure notice appears once the player has left.
            if (ShownCarCustomisation() != this) return;
            ShowNotice(QuarnText::Localise(std::string_view("LIVERY_PURCHASE_FAILED_BODY")), QuarnText::Localise(std::string_view("GENERAL_BUTTON_OK")),
                       nullptr);
            Draw();
        },
        {});
}

// A design that is only being tried can't be equipped; it has to be bought first.
void UIGameCarCustomisationScreen::Equip() {
    CarLivery* livery = rows::GamePlayerLivery();
    const std::shared_ptr<LiverySettings> design = livery != nullptr ? livery->Decals() : nullptr;
    if (!m_session || !design || !design->IsOwned) return;
    m_session->ApplyLivery();
    // From here on this is the design that leaving the screen keeps, so OnWillTransitionOut no
    // longer puts the old one back.
    m_equipped = design->Id;
    Draw();
}

// Redraws the whole screen from the current state and is called after every change, so callers
// needn't work out which widgets are affected. Missing widgets are skipped.
void UIGameCarCustomisationScreen::Draw() {
    CarLivery* livery = rows::GamePlayerLivery();
    const std::shared_ptr<LiverySettings> onCar = livery != nullptr ? livery->Decals() : nullptr;
    for (UILiveryItem* item : m_items) {
        const std::shared_ptr<LiverySettings>& design = item->Settings();
        if (!design) continue;
        const bool isOnCar = onCar && onCar->Id == design->Id;
        kiln::GameObject& object = item->GetGameObject();
        // Being on the car takes precedence over ownership, so a design only being tried is lit
        // like an owned one.
        if (QuarnImage* image = object.GetComponent<QuarnImage>())
            image->SetColor(isOnCar ? CarCustomisationLook::OnCar : design->IsOwned ? CarCustomisationLook::Owned : CarCustomisationLook::Locked);
        // The design on the car is not chosen again.
        if (auto* button = object.GetComponent<kiln::Button>()) button->SetInteractable(!isOnCar);
        // The text follows the equipped design while the tint follows the car: while an unowned
        // design is tried, its item is lit but still shows its price, and the equipped one keeps
        // its equipped text.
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
            // The material's colour properties are numbered from 1, as the stripes are; until the
            // material is built, the stripes keep their last colour.
            if (image != nullptr && paint) image->SetColor(paint->GetColor("_DecalDiffuse" + std::to_string(channel + 1)));
        }
    }
    if (m_name != nullptr) m_name->SetText(onCar ? onCar->Name : std::string());
    if (m_decals != nullptr)
        if (auto* sets = m_decals->GetComponent<LiveryFloatingDecals>()) sets->SetFloatingDecalsFromLivery(onCar.get());
    // Buy and equip never show together: buy needs a design that isn't owned, equip one that is
    // and a session with something to apply.
    const bool owned = onCar && onCar->IsOwned;
    if (m_buy != nullptr) {
        m_buy->GetGameObject().SetActive(onCar && !owned);
        if (kiln::GameObject* caption = m_buy->GetGameObject().FindChild("Caption"))
            if (QuarnText* text = caption->GetComponent<QuarnText>(); text != nullptr && onCar)
                text->SetText(QuarnText::Localise(std::string_view("LIVERY_BUY"), std::to_string(onCar->Price)));
    }
    // Equip sends what differs from what was applied: the design or its colours.
    if (m_equip != nullptr) m_equip->GetGameObject().SetActive(owned && m_session && m_session->ApplyInteractable());
    DrawColours(onCar.get());
}

// Chooses which of the three panels is visible, then fills in the colour controls for the design
// on the car, which may be null.
void UIGameCarCustomisationScreen::DrawColours(const LiverySettings* onCar) {
    const bool selecting = m_session && m_session->SelectorIndex() >= 0;
    if (m_list != nullptr) m_list->SetActive(!m_coloursTab);
    // The tab shown is lit and not tapped again.
    const std::pair<const char*, bool> tabs[] = {{"Canvas/LiveriesTabButton", !m_coloursTab}, {"Canvas/ColoursTabButton", m_coloursTab}};
    for (const auto& [path, shown] : tabs) {
        kiln::GameObject* tab = GetGameObject().FindChild(path);
        if (tab == nullptr) continue;
        if (auto* button = tab->GetComponent<kiln::Button>()) button->SetInteractable(!shown);
        if (QuarnImage* image = tab->GetComponent<QuarnImage>()) image->SetColor(shown ? CarCustomisationLook::OnCar : CarCustomisationLook::Owned);
    }
    // The selector replaces the colour buttons while it is open; on the liveries tab both are
    // hidden and the list shows instead.
    if (m_colours != nullptr) m_colours->SetActive(m_coloursTab && !selecting);
    if (m_selector != nullptr) m_selector->SetActive(m_coloursTab && selecting);
    // Placed after the tabs and panels are set, so that switching tabs works even with no design
    // on the car.
    if (m_colours == nullptr || onCar == nullptr) return;
    const std::array<bool, 3> customisable{onCar->canCustomiseColour1, onCar->canCustomiseColour2, onCar->canCustomiseColour3};
    const ColourButtons buttons = ColourButtonsOf(customisable);
    const LiveryChoice choice = CarChoice();
    LiveriesManager* manager = rows::GameLiveriesManager();
    for (std::size_t channel = 0; channel < 3; ++channel) {
        kiln::GameObject* button = m_colours->FindChild("ColourButton" + std::to_string(channel + 1));
        if (button == nullptr) continue;
        button->SetActive(buttons.shown[channel]);
        // Besides saving work, this keeps a null label key of a hidden channel from reaching the
        // string_view below, which can't be built from null.
        if (!buttons.shown[channel]) continue;
        if (kiln::GameObject* caption = button->FindChild("Caption"))
            if (QuarnText* text = caption->GetComponent<QuarnText>()) text->SetText(QuarnText::Localise(std::string_view(buttons.labelKeys[channel])));
        // A channel without a known colour gives null here, and its swatch is drawn black.
        const auto colour = manager != nullptr ? manager->Database().GetColour(static_cast<CarLivery::Channel>(channel), choice.colours[channel]) : nullptr;
        if (kiln::GameObject* swatch = button->FindChild("Swatch"))
            if (QuarnImage* image = swatch->GetComponent<QuarnImage>())
                image->SetColor(colour ? LiveryUIColour(colour->Data.UIColour) : kiln::Color::Black());
    }
    if (kiln::GameObject* message = m_colours->FindChild("PresetLiveryMessage")) {
        // The message and the randomise button exclude each other: a design either has colours to
        // choose or says that it has none.
        message->SetActive(onCar->HasNoCustomisableColours());
        if (QuarnText* text = message->GetComponent<QuarnText>()) text->SetText(QuarnText::Localise(std::string_view("LIVERY_PRESET_MESSAGE")));
    }
    if (kiln::GameObject* randomise = m_colours->FindChild("RandomiseButton")) {
        randomise->SetActive(!onCar->HasNoCustomisableColours());
        // Its inactive variant: shown, not tappable.
        if (auto* button = randomise->GetComponent<kiln::Button>()) button->SetInteractable(m_session && m_session->CanRandomize());
    }
    // The selector's swatches: the channel's colour on the car is not chosen again.
    const int32_t index = m_session ? m_session->SelectorIndex() : -1;
    for (UILiveryColourItem* item : m_colourItems) {
        // The index is tested first, because -1 cast to an unsigned type would read far outside
        // the three colours.
        const bool onChannel = index >= 0 && item->Settings() && item->Settings()->Data.Id == choice.colours[static_cast<std::size_t>(index)];
        kiln::GameObject& object = item->GetGameObject();
        if (auto* button = object.GetComponent<kiln::Button>()) button->SetInteractable(index >= 0 && !onChannel);
        if (kiln::GameObject* state = object.FindChild("State"))
            if (QuarnText* text = state->GetComponent<QuarnText>())
                text->SetText(onChannel ? QuarnText::Localise(std::string_view("LIVERY_COLOUR_ON_CAR")) : std::string());
    }
}

// Registers the builder of the screen and adds a button to the cards screen that leads here;
// neither screen is opened by this call.
void UseCarCustomisationScreen() {
    ScreenTemplates::UseScreen(ScreenNames::CarCustomisationScreen, BuildCarCustomisationScreen);
    // The way in: the cards screen's button, between its page buttons.
    ScreenTemplates::DecorateScreen(ScreenNames::CardsScreen, "CustomiseCarButton", [](kiln::GameObject& root) {
        // If the cards screen has no object of that name, the button goes directly under its root.
        kiln::GameObject* canvas = root.FindChild("Canvas");
        kiln::Button& button = tb::ButtonPanel(canvas != nullptr ? *canvas : root, "CustomiseCarButton", {0.4f, 0.12f, 0.2f, 0.06f},
                                               CarCustomisationLook::Buy);
        tb::Caption(button, "CAR_CUSTOMISE_BUTTON");
        button.onClick.AddListener([] { QuarnScreenManager::GoToScreen(ScreenNames::CarCustomisationScreen); });
    });
}

}  // namespace pitlune
