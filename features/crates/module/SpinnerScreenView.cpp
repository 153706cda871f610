/*
 * Runs the spin screen: builds its template in code, feeds the pedal and the time to a
 * UISpinnerScreen object each frame, and draws that object's position as a car going round twelve
 * prize tiles. The logic reaches the game through the callbacks made in LiveServices and reaches
 * the wheel through the Showroom adapter, which repaints the tiles by way of ShowWheel.
 * OnWillTransitionIn makes a new logic object for each opening, so the methods that read it test
 * for null first. Event subscriptions last from one opening to the matching leave, while the
 * button handlers are attached once in Awake.
 */
#include "features/crates/module/SpinnerScreenView.h"

#include "analytics/GameAnalyticsCollector.h"
#include "app/QZEventCode.h"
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
#include "features/crates/ui/SpinnerPopups.h"
#include "features/crates/ui/SpinnerPrizeItems.h"
#include "features/home/module/FirstScreen.h"
#include "features/home/module/HomeShowroom.h"
#include "features/home/showroom/Showroom.h"
#include "features/store/spin/SpinnerState.h"
#include "features/store/store/StoreManager.h"
#include "foundation/EventRouter.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnAudioEventCode.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateBoxes.h"

#include <any>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace pitlune::client {

namespace {

constexpr kiln::Color kSpsButtonColour{0.30f, 0.30f, 0.36f, 1.0f};
constexpr kiln::Color kSpsGoldButtonColour{0.70f, 0.55f, 0.10f, 1.0f};
// The ring: its centre and radii as fractions of the screen, and one tile's size.
constexpr float kRingX = 0.5f, kRingY = 0.55f, kRingRadiusX = 0.38f, kRingRadiusY = 0.28f;
// Small enough that neighbouring tiles do not overlap. Segments 11 and 0 have their centres at x
// of about 0.402 and 0.598, further apart than the width of 0.16, and segments 0 and 1 differ in
// height by about 0.072, just over the tile's 0.065.
constexpr float kTileWidth = 0.16f, kTileHeight = 0.065f;
constexpr float kCarSize = 0.05f;

// Null when the game has no spinner state or one of another type, so callers test the result. It
// is looked up at each use and not kept.
store::SpinnerState* SpsSpinner() { return dynamic_cast<store::SpinnerState*>(Game::SpinnerState()); }

int32_t SpsHighestSeries() {
    const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
    return save != nullptr ? save->GetCurrentSeries() : 0;
}

base::DateTime SpsNow() { return Game::ServerTime(); }

// A point round the ring: segment k's centre at k + 0.5 twelfths of a turn, the first at the top,
// going clockwise as the car does.
kiln::Vector2 SpsRingPoint(double turns) {
    // Sine for x and cosine for y put zero turns at the top and make growing turns go clockwise:
    // 0.25 gives (0.88, 0.55), the right end of the ring. Whole turns drop out, so a position that
    // keeps growing needs no wrapping before it comes here.
    const double angle = 2.0 * std::numbers::pi * turns;
    return {kRingX + kRingRadiusX * static_cast<float>(std::sin(angle)), kRingY + kRingRadiusY * static_cast<float>(std::cos(angle))};
}

// The corners are given as anchors with zero offsets, so the object scales with its parent. The
// car at zero turns has its centre at (0.5, 0.83) and, being 0.05 by 0.03, spans (0.475, 0.815) to
// (0.525, 0.845).
void SpsPlace(kiln::GameObject& object, kiln::Vector2 centre, float width, float height) {
    kiln::EnsureRectTransform(object).SetLayout({centre.x - width / 2, centre.y - height / 2},
                                                {centre.x + width / 2, centre.y + height / 2}, {0, 0}, {0, 0}, {0.5f, 0.5f});
}

void SpsSetText(QuarnText* label, const std::string& text) {
    if (label != nullptr) label->SetText(text);
}

void SpsActivate(kiln::Button* button, bool shown) {
    if (button != nullptr) button->GetGameObject().SetActive(shown);
}

// A name not listed here gives nullopt, and playSound then sends no event; a new one-shot clip
// needs its own line.
std::optional<SoundClipNames> SpsSoundClip(const std::string& clip) {
    if (clip == "Golden_Spinner") return SoundClipNames::Golden_Spinner;
    if (clip == "Spinner_Cooldown") return SoundClipNames::Spinner_Cooldown;
    if (clip == "Spinner_Prize") return SoundClipNames::Spinner_Prize;
    return std::nullopt;
}

void SpsBuildScreen(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    auto& screen = root.AddComponent<UIGameSpinnerScreen>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(ScreenNames::SpinnerScreen);
    screen.m_backdrop = &template_boxes::Panel(canvas, "Backdrop", {0.0f, 0.0f, 1.0f, 1.0f}, UIGameSpinnerScreen::k_freeBackdrop);
    screen.m_title = &template_boxes::LiteralWhiteLabel(canvas, "Title", {0.1f, 0.9f, 0.8f, 0.06f});
    screen.m_title->SetAlignment(kiln::TextAnchor::MiddleCenter);
    // The twelve prize tiles round the ring, segment 0 at the top.
    for (int32_t segment = 0; segment < UISpinnerScreen::k_segments; ++segment) {
        const std::string name = "Prize" + std::to_string(segment);
        kiln::GameObject& tile = template_boxes::Panel(canvas, name, {0, 0, 0, 0}, UIGameSpinnerScreen::k_tileColour);
        // The half puts the tile in the middle of its segment and not on its start: segment 0 sits
        // at 0.5 / 12 of a turn, 15 degrees clockwise from the top.
        SpsPlace(tile, SpsRingPoint((segment + 0.5) / UISpinnerScreen::k_segments), kTileWidth, kTileHeight);
        auto& prize = tile.AddComponent<UISpinnerPrizeItem>();
        // Each kind's icon in a colour of its own (the palette's sprite over it where it has one).
        const auto icon = [&tile](const char* iconName, kiln::Color colour) {
            // The seven icons share one spot, 0.03 to 0.17 across the tile, and start hidden; the
            // text begins at 0.2, clear of them.
            kiln::GameObject& box = template_boxes::Box(tile, iconName, {0.03f, 0.15f, 0.14f, 0.7f});
            box.SetActive(false);
            auto& image = box.AddComponent<QuarnImage>();
            image.SetColor(colour);
            return &image;
        };
        prize.m_crateIcon = icon("CrateIcon", {0.55f, 0.35f, 0.15f, 1.0f});
        prize.m_bucksIcon = icon("BucksIcon", {0.20f, 0.65f, 0.30f, 1.0f});
        prize.m_coinsSmallIcon = icon("CoinsSmallIcon", {0.85f, 0.70f, 0.15f, 1.0f});
        prize.m_coinsLargeIcon = icon("CoinsLargeIcon", {0.95f, 0.80f, 0.20f, 1.0f});
        prize.m_powerUpIcon = icon("PowerUpIcon", {0.55f, 0.30f, 0.70f, 1.0f});
        prize.m_boostIcon = icon("BoostIcon", {0.25f, 0.45f, 0.85f, 1.0f});
        prize.m_legacyPointsIcon = icon("LegacyPointsIcon", {0.60f, 0.60f, 0.65f, 1.0f});
        auto& text = template_boxes::Box(tile, "Text", {0.2f, 0.05f, 0.78f, 0.9f}).AddComponent<QuarnTextPro>();
        text.SetNoLocalisationNeeded(true);
        text.SetColor(kiln::Color::White());
        text.SetRaycastTarget(false);
        prize.m_text = &text;
        // The index in m_tiles is the segment number, which ShowWheel and PlaceCar rely on to
        // match prizes and the highlight to places on the ring.
        screen.m_tiles[static_cast<std::size_t>(segment)] = &prize;
    }
    screen.m_car = &template_boxes::Panel(canvas, "Car", {0, 0, 0, 0}, UIGameSpinnerScreen::k_carColour);
    SpsPlace(*screen.m_car, SpsRingPoint(0.0), kCarSize, kCarSize * 0.6f);
    screen.m_freeSpinsText = &template_boxes::LiteralWhiteLabel(canvas, "FreeSpins", {0.05f, 0.2f, 0.4f, 0.05f});
    screen.m_goldSpinsText = &template_boxes::LiteralWhiteLabel(canvas, "GoldSpins", {0.55f, 0.2f, 0.4f, 0.05f});
    screen.m_pedal = &template_boxes::ButtonPanel(canvas, "Pedal", {0.35f, 0.08f, 0.3f, 0.09f}, UIGameSpinnerScreen::k_pedalColour);
    template_boxes::Caption(*screen.m_pedal, "SPINNER_PEDAL");
    // Lies over the same strip as the pedal, 0.3 to 0.7 across against the pedal's 0.35 to 0.65,
    // so it starts hidden. From then on ShowControls switches the two, each by its own answer from
    // the logic.
    screen.m_purchaseGoldSpin = &template_boxes::ButtonPanel(canvas, "PurchaseGoldSpin", {0.3f, 0.08f, 0.4f, 0.09f}, kSpsGoldButtonColour);
    screen.m_goldSpinCostText = &template_boxes::LiteralWhiteLabel(screen.m_purchaseGoldSpin->GetGameObject(), "Cost", {0.05f, 0.1f, 0.9f, 0.8f});
    screen.m_goldSpinCostText->SetAlignment(kiln::TextAnchor::MiddleCenter);
    screen.m_purchaseGoldSpin->GetGameObject().SetActive(false);
    screen.m_dropRates = &template_boxes::ButtonPanel(canvas, "DropRatesButton", {0.72f, 0.9f, 0.25f, 0.06f}, kSpsButtonColour);
    template_boxes::Caption(*screen.m_dropRates, "SPINNER_DROP_RATES");
    screen.m_back = &template_boxes::ButtonPanel(canvas, "BackButton", {0.03f, 0.9f, 0.2f, 0.06f}, kSpsButtonColour);
    template_boxes::Caption(*screen.m_back, "SPINNER_BACK");
}

}  // namespace

// The showroom's spinner stage when the game has one; the tiles of the screen show the wheel either way.
class UIGameSpinnerScreen::Showroom final : public ISpinnerShowroom {
public:
    explicit Showroom(UIGameSpinnerScreen& screen) : m_screen(screen) {}
    void ResetSpinner() override {
        if (pitlune::Showroom* s = Live()) s->ResetSpinner();
    }
    void SetSpinnerGoldState(bool isGold) override {
        // Comes before the stage is looked for and does not depend on it: this call is how the
        // logic tells the screen which wheel to paint, so the adapter is needed even when there is
        // no stage.
        m_screen.ShowWheel(isGold);
        if (pitlune::Showroom* s = Live()) s->SetSpinnerGoldState(isGold);
    }
    void UpdateSpinner(double position, bool smoke, bool spinning, bool skidmarks) override {
        if (pitlune::Showroom* s = Live()) s->UpdateSpinner(static_cast<float>(position), smoke, spinning, skidmarks);
    }
    void PlaySpinnerStartEffects(int32_t segment) override {
        if (pitlune::Showroom* s = Live()) s->PlaySpinnerStartEffects(segment);
    }
    void PlaySpinnerFinishEffects(int32_t segment) override {
        if (pitlune::Showroom* s = Live()) s->PlaySpinnerFinishEffects(segment);
    }

private:
    // Asked for at each call and never stored, so a missing showroom turns the call into nothing
    // instead of leaving an old pointer behind.
    static pitlune::Showroom* Live() {
        GameShowroom* showroom = GameShowroomOfGame();
        return showroom != nullptr ? showroom->Get() : nullptr;
    }
    UIGameSpinnerScreen& m_screen;
};

// Copies the pointers to the template's widgets, which RemapReferences then has to cover one by
// one. The logic, the showroom adapter, the subscriptions and the pedal state are left out on
// purpose of the list, so a copy starts without them and gets its own when it opens.
UIGameSpinnerScreen::UIGameSpinnerScreen(const UIGameSpinnerScreen& other)
    : QuarnScreenBase(other),
      m_title(other.m_title),
      m_backdrop(other.m_backdrop),
      m_tiles(other.m_tiles),
      m_car(other.m_car),
      m_freeSpinsText(other.m_freeSpinsText),
      m_goldSpinsText(other.m_goldSpinsText),
      m_pedal(other.m_pedal),
      m_purchaseGoldSpin(other.m_purchaseGoldSpin),
      m_goldSpinCostText(other.m_goldSpinCostText),
      m_dropRates(other.m_dropRates),
      m_back(other.m_back) {}

void UIGameSpinnerScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_title);
    remap(m_backdrop);
    // Taken by reference so that the remap can rewrite the entry in the array itself.
    for (UISpinnerPrizeItem*& tile : m_tiles) remap(tile);
    remap(m_car);
    remap(m_freeSpinsText);
    remap(m_goldSpinsText);
    remap(m_pedal);
    remap(m_purchaseGoldSpin);
    remap(m_goldSpinCostText);
    remap(m_dropRates);
    remap(m_back);
}

// Attached here and not on each opening, where the handlers would pile up and one tap would toggle
// the pedal several times. No logic exists yet at this point, so the handlers do their own checks
// when tapped.
void UIGameSpinnerScreen::Awake() {
    QuarnScreenBase::Awake();
    if (m_pedal != nullptr) m_pedal->onClick.AddListener([this] { TapPedal(); });
    if (m_purchaseGoldSpin != nullptr) m_purchaseGoldSpin->onClick.AddListener([this] { PurchaseGoldSpin(); });
    if (m_dropRates != nullptr) m_dropRates->onClick.AddListener([this] { OpenDropRatePopup(); });
    if (m_back != nullptr) m_back->onClick.AddListener([this] { OnBackButton(); });
}

SpinnerScreenServices UIGameSpinnerScreen::LiveServices() {
    SpinnerScreenServices s;
    s.freeTickets = [] {
        const store::SpinnerState* spinner = SpsSpinner();
        return spinner != nullptr ? spinner->NumFreeSpinTickets : 0;
    };
    s.goldTickets = [] {
        const store::SpinnerState* spinner = SpsSpinner();
        return spinner != nullptr ? spinner->NumGoldSpinTickets : 0;
    };
    s.timedFreeSpinDue = [] {
        const store::SpinnerState* spinner = SpsSpinner();
        return spinner != nullptr && spinner->NextFreeSpinUse() <= SpsNow();
    };
    s.timedGoldSpinDue = [] {
        const store::SpinnerState* spinner = SpsSpinner();
        return spinner != nullptr && spinner->NextGoldSpinUse() <= SpsNow();
    };
    s.highestSeriesReached = SpsHighestSeries;
    s.spin = [](const std::string& spinType, bool isGold, int32_t series, SpinnerScreenServices::SpinSuccess onSuccess,
                SpinnerScreenServices::SpinFailure onFailure) {
        store::SpinnerState* spinner = SpsSpinner();
        if (spinner == nullptr) {
            // With no spinner state the failure is reported at once, so the caller still gets an
            // answer to its request and is not left waiting for one.
            if (onFailure) onFailure(store::SpinnerState::kRequestRefusedStatus, "No spin game in this build.");
            return;
        }
        spinner->MakeFreeOrTicketedSpin(
            spinType, isGold, series,
            [onSuccess](const std::string&, const std::vector<store::SpinnerSlotReward>& slots,
                        const std::shared_ptr<RewardData>& won, const std::vector<std::shared_ptr<RewardData>>& crates) {
                // The logic takes the rewards alone, so they are lifted out of the slots in the
                // same order: entry i is still the prize of slot i.
                std::vector<std::shared_ptr<RewardData>> shown;
                for (const store::SpinnerSlotReward& slot : slots) shown.push_back(slot.Reward);
                if (onSuccess) onSuccess(shown, won, crates);
            },
            std::move(onFailure));
    };
    s.crateTypeOf = [](const std::string& crateId) -> std::optional<CrateType> {
        const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
        const auto crate = crates != nullptr ? crates->GetCrate(crateId) : nullptr;
        if (crate == nullptr) return std::nullopt;
        return crate->VisualInformation().Type();
    };
    s.openRewardPopup = [](bool isGold, const std::shared_ptr<RewardData>& reward, const SpinnerScreenServices::Rewards& crates) {
        QuarnScreenManager::OpenPopup(PopupNames::SpinnerRewardPopup, std::make_shared<UISpinnerRewardPopupData>(isGold, reward, crates));
    };
    s.goToNextScreen = [] {
        const Game* game = Game::Instance();
        // Goes home once the home screen has been opened in this run of the game, otherwise on to
        // the next step of the boot flow. OnBackButton makes the same choice, so the two should
        // change together.
        if (game != nullptr && game->OpenedHomeScreen) {
            QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        } else {
            ShowNextBootFlowScreen(FirstScreenServices::FromGame());
        }
    };
    s.routeCurrencyChanged = [] { EventRouter::Global().RouteEvent(QZEventCode::CurrencyChanged); };
    s.playSound = [](const std::string& clip) {
        if (const auto sound = SpsSoundClip(clip)) EventRouter::Global().RouteEvent(QuarnAudioEventCode::PlayOneShotSound, EventParameter(*sound));
    };
    // The loops are asked for every frame the pedal is held: the router hears each start and stop once.
    auto playing = std::make_shared<std::string>();
    s.playAmbient = [playing](const std::string& clip) {
        // The name of the running loop is shared by this callback and stopAmbient through the
        // shared pointer, which keeps it alive after LiveServices returns. Asking for the same
        // clip on three frames sends one event; asking for another clip replaces the name and
        // sends a second.
        if (*playing == clip) return;
        *playing = clip;
        // The list is read by position and std::any keeps the exact type, so writing 1.0 for 1.0f
        // would send a double in place of a float.
        EventRouter::Global().RouteEvent(QuarnAudioEventCode::PlayAmbient, std::vector<std::any>{clip, 1.0f, 1.0f, true, false});
    };
    s.stopAmbient = [playing](const std::string& clip) {
        // The stop event names no clip, so this test is what keeps a late stop for an earlier loop
        // from silencing the one that replaced it.
        if (*playing != clip) return;
        playing->clear();
        EventRouter::Global().RouteEvent(QuarnAudioEventCode::StopAmbient);
    };
    s.goldSpinOffer = [](const std::shared_ptr<RewardData>& freeSpinPrize) {
        auto* collector = dynamic_cast<Quarn::Analytics::GameAnalyticsCollector*>(Game::Setup().analyticsCollector.get());
        if (collector == nullptr) return;
        if (freeSpinPrize) {
            collector->GoldSpinShownAfterFree(*freeSpinPrize);
        } else {
            collector->GoldSpinShown();
        }
    };
    // A plain pointer, so the adapter has to exist before this method is called and has to outlive
    // the logic that receives it.
    s.showroom = m_showroom.get();
    s.logger = std::make_shared<QZLogger>("UISpinnerScreen");
    return s;
}

void UIGameSpinnerScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    // Handlers left from an earlier opening go first, so none can run while the logic is being
    // replaced or be there twice afterwards.
    m_subscriptions.clear();
    m_pedalDown = false;
    // Made once and kept between openings, and before LiveServices, which takes its address. The
    // logic below is made anew each time, so nothing of the last spin carries over in it.
    if (!m_showroom) m_showroom = std::make_unique<Showroom>(*this);
    m_logic = std::make_unique<UISpinnerScreen>(LiveServices());
    m_logic->OnWillTransitionIn(GetEngine().GetTime().GetTimeAsDouble());
    // The gold spin's offer was shown: the analytics hear it each time the screen opens.
    if (auto* collector = dynamic_cast<Quarn::Analytics::GameAnalyticsCollector*>(Game::Setup().analyticsCollector.get()))
        collector->GoldSpinShown();
    // These three read the new logic object, so they come after it has been made and told of the
    // opening.
    RefreshSpinCount();
    ShowControls();
    PlaceCar();
    m_subscriptions.emplace_back(EventRouter::Global(), EventRouter::Handler0([this] {
                                     // Runs for the closing of any popup, not just the reward's.
                                     // The logic is told first, because the counts and the
                                     // controls are then drawn from the state it has moved to.
                                     if (m_logic) m_logic->OnPopupClosed(GetEngine().GetTime().GetTimeAsDouble());
                                     RefreshSpinCount();
                                     ShowControls();
                                 }),
                                 std::vector<EventValue>{QuarnUIEventCode::OnPopupClosed});
    // Refreshes the numbers alone; the controls need no call here, as Update sets them on every
    // frame.
    m_subscriptions.emplace_back(EventRouter::Global(), EventRouter::Handler0([this] { RefreshSpinCount(); }),
                                 std::vector<EventValue>{QZEventCode::SpinnerUsesChanged});
}

void UIGameSpinnerScreen::OnWillTransitionOut() {
    QuarnScreenBase::OnWillTransitionOut();
    // The logic is told of the leaving but not destroyed; it stays until the next opening replaces
    // it or OnDestroy drops it.
    if (m_logic) m_logic->OnWillTransitionOut();
    m_pedalDown = false;
    SpsActivate(m_pedal, false);
    m_subscriptions.clear();
}

void UIGameSpinnerScreen::OnDestroy() {
    // Cleared here too, since the screen may be destroyed without having transitioned out, and the
    // handlers capture this.
    m_subscriptions.clear();
    m_logic.reset();
    QuarnScreenBase::OnDestroy();
}

void UIGameSpinnerScreen::OnBackButton() {
    if (!m_logic || !m_logic->CanLeave()) return;
    // CanLeave alone is not enough: in the Ready state the car may already be rolling, and then
    // back does nothing until it has stopped.
    if (m_logic->State() == UISpinnerScreen::UISpinnerState::Ready && m_logic->NormalisedSpeed() > 0.0f) return;
    const Game* game = Game::Instance();
    if (game != nullptr && game->OpenedHomeScreen) {
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
    } else {
        ShowNextBootFlowScreen(FirstScreenServices::FromGame());
    }
}

void UIGameSpinnerScreen::TapPedal() {
    if (!m_logic || !m_logic->PedalShown()) return;
    if (m_logic->State() != UISpinnerScreen::UISpinnerState::Ready) return;
    // The pedal is a switch and not held down: one tap floors it and the next lets it up. Taps
    // outside the Ready state were turned away above.
    m_pedalDown = !m_pedalDown;
}

void UIGameSpinnerScreen::PurchaseGoldSpin() {
    auto* shop = dynamic_cast<store::StoreManager*>(Game::StoreManager());
    if (shop == nullptr || shop->PremiumSpin() == nullptr) return;
    // The purchase may finish after the screen is gone, so the callback holds a Ref and tests it,
    // and the logic too, instead of capturing this. A purchase that does not go through runs the
    // empty callback and leaves the screen as it was.
    const kiln::Ref<UIGameSpinnerScreen> self(this);
    shop->PurchaseItem(shop->PremiumSpin(), [self] {
        UIGameSpinnerScreen* screen = self.Get();
        if (screen == nullptr || !screen->m_logic) return;
        screen->m_logic->OnGoldSpinPurchased();
        screen->RefreshSpinCount();
        screen->ShowControls();
    }, [] {});
}

void UIGameSpinnerScreen::OpenDropRatePopup() {
    if (!m_logic || !m_logic->CanLeave()) return;
    // The flag is turned round: the popup's data gets true for the free wheel and false for the
    // gold one.
    QuarnScreenManager::OpenPopup(PopupNames::SpinDropRatePopup, std::make_shared<UISpinnerDropRatePopupData>(!m_logic->IsGoldSpin()));
}

void UIGameSpinnerScreen::ShowWheel(bool isGold) {
    if (m_backdrop != nullptr) {
        if (auto* image = m_backdrop->GetComponent<QuarnImage>()) image->SetColor(isGold ? k_goldBackdrop : k_freeBackdrop);
    }
    SpsSetText(m_title, QuarnText::Localise(isGold ? "GOLDEN_SPIN_TITLE" : "SPINNER_TITLE"));
    const store::SpinnerState* spinner = SpsSpinner();
    std::vector<store::SpinnerSlotReward> shown;
    if (spinner != nullptr) {
        const store::SpinnerDefinition wheel = spinner->GetSpinDefinition(isGold, SpsHighestSeries());
        // An empty wheel is not shuffled; shown stays empty and the loop below clears the tiles.
        if (!wheel.SpinnerSlotRewards.empty()) {
            QZLogger logger("UISpinnerScreen");
            shown = wheel.GetSpinnerSlotRewardsShuffled(logger);
        }
    }
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        UISpinnerPrizeItem* tile = m_tiles[i];
        if (tile == nullptr) continue;
        // Tiles beyond the rewards get an empty slot, so no prize of the previous wheel stays on
        // them. With 8 rewards, tiles 0 to 7 show prizes and 8 to 11 are emptied; their text is
        // then blanked after SetPrize, so that nothing it wrote for the empty slot remains.
        tile->SetPrize(i < shown.size() ? shown[i] : store::SpinnerSlotReward{});
        if (i >= shown.size()) {
            if (QuarnTextPro* text = tile->m_text.Get()) text->SetText("");
        }
    }
    if (m_goldSpinCostText != nullptr) {
        const auto* shop = dynamic_cast<const store::StoreManager*>(Game::StoreManager());
        const auto premium = shop != nullptr ? shop->PremiumSpin() : nullptr;
        m_goldSpinCostText->SetText(premium != nullptr ? QuarnText::Localise("SPINNER_BUY_GOLD_SPIN", premium->FormattedPrice) : std::string());
    }
}

void UIGameSpinnerScreen::RefreshSpinCount() {
    const store::SpinnerState* spinner = SpsSpinner();
    // The free count is the logic's own figure and reads 0 before the logic exists, while the gold
    // count comes straight from the spinner state's tickets.
    const int32_t free = m_logic ? m_logic->FreeSpinCount() : 0;
    const int32_t gold = spinner != nullptr ? spinner->NumGoldSpinTickets : 0;
    SpsSetText(m_freeSpinsText, QuarnText::Localise("SPINNER_FREE_SPINS", std::to_string(free)));
    SpsSetText(m_goldSpinsText, QuarnText::Localise("SPINNER_GOLD_SPINS", std::to_string(gold)));
}

void UIGameSpinnerScreen::ShowControls() {
    // Without a logic object the four controls are hidden. The drop rates and back share one
    // condition, the same CanLeave that their handlers test again when tapped.
    const bool atRest = m_logic && m_logic->CanLeave();
    SpsActivate(m_pedal, m_logic && m_logic->PedalShown());
    SpsActivate(m_purchaseGoldSpin, m_logic && m_logic->PurchaseControlShown());
    SpsActivate(m_dropRates, atRest);
    SpsActivate(m_back, atRest);
}

int32_t UIGameSpinnerScreen::SegmentUnderCar() const {
    if (!m_logic) return 0;
    // The car rests within the finish tolerance short of the start of its prize's segment.
    const double turns = m_logic->Position() + UISpinnerScreen::k_finishTolerance;
    // Dropping the whole turns leaves the place on the ring. If the prize is segment 3, which
    // starts at 0.25 of a turn, a car resting just short of 2.25 would count as segment 2; with
    // the tolerance added the fraction reaches 0.25, and 0.25 * 12 gives 3. The remainder at the
    // end brings a product rounded up to 12 back to segment 0.
    const double fraction = turns - std::floor(turns);
    return static_cast<int32_t>(fraction * UISpinnerScreen::k_segments) % UISpinnerScreen::k_segments;
}

void UIGameSpinnerScreen::PlaceCar() {
    if (m_car == nullptr || !m_logic) return;
    SpsPlace(*m_car, SpsRingPoint(m_logic->Position()), kCarSize, kCarSize * 0.6f);
    const int32_t under = SegmentUnderCar();
    // Recolours the whole ring on each call, so the tile the car has left returns to its plain
    // colour without anyone remembering which it was.
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        if (m_tiles[i] == nullptr) continue;
        if (auto* image = m_tiles[i]->GetGameObject().GetComponent<QuarnImage>()) {
            image->SetColor(static_cast<int32_t>(i) == under ? k_tileUnderCar : k_tileColour);
        }
    }
}

void UIGameSpinnerScreen::Update() {
    QuarnScreenBase::Update();
    if (!m_logic) return;
    // The floored pedal comes up by itself once the spin request has left.
    if (m_logic->State() != UISpinnerScreen::UISpinnerState::Ready) m_pedalDown = false;
    // The order matters: the pedal is handed over after the release above, so the logic never sees
    // it held outside the Ready state, and the controls and the car are drawn after the logic has
    // moved on, so they show this frame's state.
    m_logic->SetHoldingPedal(m_pedalDown);
    const kiln::Time& time = GetEngine().GetTime();
    m_logic->Update(time.GetTimeAsDouble(), time.GetDeltaTime());
    ShowControls();
    PlaceCar();
}

void UseSpinnerScreen() { ScreenTemplates::UseScreen(ScreenNames::SpinnerScreen, SpsBuildScreen); }

}  // namespace pitlune::client
