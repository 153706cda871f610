/*
 * Runs the crate opening popup on top of a UIOpenCrateAnimation, which holds the state of the
 * opening. OnDataReceived turns the popup's data into entries and starts the sequence; taps, skips
 * and the frame update then move it on. The steps a card's clip would trigger (show start, idle,
 * hide start, hide end) are called directly here and in that order. Show redraws the labels, card
 * and summary from the sequence after such a step, so the view keeps no progress of its own. A
 * popup with nothing to show only marks itself for closing, and the next Update closes it.
 */
#include "features/crates/module/OpenCratePopupView.h"

#include "app/QZEventCode.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "features/collection/cards/CardManager.h"
#include "features/crates/CrateRewardsData.h"
#include "features/crates/CrateTexts.h"
#include "features/crates/CratesPalette.h"
#include "features/crates/ui/PrizeCard.h"
#include "features/crates/ui/RewardDisplay.h"
#include "features/store/module/StorePurchasesOfGame.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <algorithm>
#include <string>
#include <utility>

namespace pitlune::client {

namespace {

constexpr kiln::Color kBackdrop{0.10f, 0.12f, 0.20f, 1.0f};
constexpr kiln::Color kSkipColour{0.30f, 0.30f, 0.36f, 1.0f};

// Labels may be null, so a popup whose template lacks one still works.
void SetText(QuarnText* label, const std::string& text) {
    if (label != nullptr) label->SetText(text);
}

// Boxes are given as x, y, width and height in fractions of the parent. The card's labels are
// children of the tap area, so switching the card off hides them and stops its taps together; the
// skip button and the prizes left sit on the canvas and stay independent of it.
void BuildOpenCratePopupTemplate(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    template_boxes::Panel(canvas, "Backdrop", {0.0f, 0.0f, 1.0f, 1.0f}, kBackdrop);
    auto& popup = root.AddComponent<UIGameOpenCratePopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::OpenCratePopup);
    popup.m_crateName = &template_boxes::LiteralWhiteLabel(canvas, "CrateName", {0.1f, 0.88f, 0.8f, 0.06f});
    // The card: a tap on it shows the next.
    popup.m_tapArea = &template_boxes::ButtonPanel(canvas, "TapArea", {0.3f, 0.3f, 0.4f, 0.5f}, UIGameOpenCratePopup::k_cardColour);
    kiln::GameObject& card = popup.m_tapArea->GetGameObject();
    popup.m_card = &card;
    popup.m_rewardLabel = &template_boxes::LiteralWhiteLabel(card, "RewardLabel", {0.05f, 0.55f, 0.9f, 0.2f});
    popup.m_rewardQuantity = &template_boxes::LiteralWhiteLabel(card, "RewardQuantity", {0.05f, 0.3f, 0.9f, 0.2f});
    popup.m_prizeTitle = &template_boxes::LiteralWhiteLabel(card, "PrizeTitle", {0.05f, 0.8f, 0.9f, 0.12f});
    popup.m_prizeCount = &template_boxes::LiteralWhiteLabel(card, "PrizeCount", {0.05f, 0.15f, 0.6f, 0.12f});
    popup.m_cardLevel = &template_boxes::LiteralWhiteLabel(card, "CardLevel", {0.7f, 0.15f, 0.25f, 0.12f});
    popup.m_upgradeHint = &template_boxes::LiteralWhiteLabel(card, "UpgradeHint", {0.05f, 0.02f, 0.9f, 0.1f});
    popup.m_prizesLeft = &template_boxes::LiteralWhiteLabel(canvas, "PrizesLeft", {0.1f, 0.2f, 0.8f, 0.06f});
    popup.m_skipButton = &template_boxes::ButtonPanel(canvas, "SkipButton", {0.72f, 0.06f, 0.2f, 0.08f}, kSkipColour);
    template_boxes::Caption(*popup.m_skipButton, "OPEN_CRATE_SKIP");
    // The summary over the card: a tap anywhere on it goes on.
    kiln::Button& summary = template_boxes::ButtonPanel(canvas, "Summary", {0.1f, 0.12f, 0.8f, 0.72f}, UIGameOpenCratePopup::k_summaryColour);
    popup.m_summary = &summary.GetGameObject();
    popup.m_summaryTitle = &template_boxes::LiteralWhiteLabel(summary.GetGameObject(), "SummaryTitle", {0.05f, 0.86f, 0.9f, 0.1f});
    // Rows go downwards from 0.76 in steps of 0.095, each 0.085 high, which leaves a gap of 0.01.
    // Tile 2, for example, starts at 0.76 - 0.19 = 0.57.
    for (std::size_t i = 0; i < UIGameOpenCratePopup::k_summaryTiles; ++i) {
        popup.m_summaryTiles[i] = &template_boxes::LiteralWhiteLabel(summary.GetGameObject(), "Tile" + std::to_string(i),
                                                                     {0.05f, 0.76f - 0.095f * static_cast<float>(i), 0.9f, 0.085f});
    }
}

// The card manager is looked up on each call instead of being kept, so the services never hold a
// pointer to a manager that has since been replaced.
OpenCrateServices LiveServices() {
    OpenCrateServices s;
    const auto cards = [] { return dynamic_cast<CardManager*>(Game::CardManager()); };
    // A card counts as existing when it has a definition at level 1, whether or not the player
    // owns it. Without a card manager no card exists.
    s.cardExists = [cards](const std::string& id) {
        CardManager* manager = cards();
        return manager != nullptr && manager->GetCard(id, 1) != nullptr;
    };
    s.routeAnimationFinished = [] { EventRouter::Global().RouteEvent(MultiplayerEventCode::CrateRewardsAnimationFinished); };
    s.closePopup = [] { QuarnScreenManager::ClosePopup(PopupNames::OpenCratePopup); };
    s.logger = std::make_shared<QZLogger>("UIOpenCrateAnimation");
    return s;
}

}  // namespace

// Copies the references to the template's objects only. The sequence, the transition callback and
// the pending close belong to one showing and are left out. The copied pointers still point into
// the source object until RemapReferences has run.
UIGameOpenCratePopup::UIGameOpenCratePopup(const UIGameOpenCratePopup& other)
    : QuarnPopupBase(other),
      m_crateName(other.m_crateName),
      m_card(other.m_card),
      m_rewardLabel(other.m_rewardLabel),
      m_rewardQuantity(other.m_rewardQuantity),
      m_prizeTitle(other.m_prizeTitle),
      m_prizeCount(other.m_prizeCount),
      m_cardLevel(other.m_cardLevel),
      m_upgradeHint(other.m_upgradeHint),
      m_prizesLeft(other.m_prizesLeft),
      m_summary(other.m_summary),
      m_summaryTitle(other.m_summaryTitle),
      m_summaryTiles(other.m_summaryTiles),
      m_tapArea(other.m_tapArea),
      m_skipButton(other.m_skipButton) {}

// Has to name every object reference the copy constructor takes over. One left out would keep
// pointing at the source's object, and the copy would then write to or switch the wrong label. A
// new reference field needs a line in both places.
void UIGameOpenCratePopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_crateName);
    remap(m_card);
    remap(m_rewardLabel);
    remap(m_rewardQuantity);
    remap(m_prizeTitle);
    remap(m_prizeCount);
    remap(m_cardLevel);
    remap(m_upgradeHint);
    remap(m_prizesLeft);
    remap(m_summary);
    remap(m_summaryTitle);
    for (QuarnText*& tile : m_summaryTiles) remap(tile);
    remap(m_tapArea);
    remap(m_skipButton);
}

// The card and the summary share Tap, which tells them apart by the state of the sequence and not
// by the button pressed.
void UIGameOpenCratePopup::Awake() {
    QuarnPopupBase::Awake();
    if (m_tapArea != nullptr) m_tapArea->onClick.AddListener([this] { Tap(); });
    if (m_skipButton != nullptr) m_skipButton->onClick.AddListener([this] { Skip(); });
    if (m_summary != nullptr) {
        if (auto* button = m_summary->GetComponent<kiln::Button>()) button->onClick.AddListener([this] { Tap(); });
    }
}

// The flag is cleared before anything else, since both OnDataReceived and the check below may set
// it for this showing. Clearing it at the end would lose the request and leave an empty popup
// open.
void UIGameOpenCratePopup::RefreshContent(const EventParameter& payload) {
    m_closePending = false;
    QuarnPopupBase::RefreshContent(payload);
    if (!HasData()) {
        QZLogUtil::LogError("UIOpenCrateAnimation", "OpenCratePopup opened without the crates' rewards: closing.");
        m_closePending = true;
    }
}

// Makes one entry per crate, even for a null record, so that an entry's index keeps matching the
// index into the visuals which Show uses for the crate's name.
void UIGameOpenCratePopup::OnDataReceived(const std::shared_ptr<UIOpenCratePopup::Data>& data) {
    // Taken before the early return below, so the callback also runs when a popup without rewards
    // closes.
    m_onGone = data->OnHasTransitionedOut();
    std::vector<OpenCrateEntry> entries;
    for (std::size_t i = 0; i < data->Rewards().size(); ++i) {
        const auto& rewards = data->Rewards()[i];
        OpenCrateEntry entry;
        if (rewards && rewards->Rewards) entry.rewards = *rewards->Rewards;
        // A null record counts as having the division bonus; otherwise the record's own flag
        // decides.
        entry.hasDivisionBonus = rewards == nullptr || rewards->HasDivisionBonus;
        // There may be fewer visuals than rewards; the crates past the end look like the standard
        // one.
        entry.visual = i < data->Visuals().size() ? data->Visuals()[i].Type() : CrateType::Standard;
        entries.push_back(std::move(entry));
    }
    // One reward in any crate is enough to go on: an empty crate followed by one with a single
    // card still opens.
    const bool anyReward = std::any_of(entries.begin(), entries.end(), [](const OpenCrateEntry& entry) { return !entry.rewards.empty(); });
    if (!anyReward) {
        QZLogUtil::LogWarning("UIOpenCrateAnimation", "OpenCratePopup opened with crates that hold no rewards: closing.");
        // Drops the sequence of an earlier showing. Tap, Skip, Update and Show all return early
        // without one, so nothing stale can be drawn or advanced before the popup closes.
        m_sequence.reset();
        m_closePending = true;
        return;
    }
    OpenCrateServices services = LiveServices();
    // The chance is captured by value, so the sequence does not depend on the popup's data staying
    // alive.
    services.increasedBucksDropChance = [chance = data->IncreasedBucksDropChance()] { return chance; };
    m_sequence = std::make_unique<UIOpenCrateAnimation>(std::move(services));
    m_sequence->RefreshData(std::move(entries));
    // The intro's clip shows the first card as it ends.
    m_sequence->OnShowStart();
    m_sequence->OnEnterIdle();
    Show();
}

void UIGameOpenCratePopup::OnHasTransitionedOut() {
    QuarnPopupBase::OnHasTransitionedOut();
    // Once per showing; the callback may open the next screen.
    if (std::function<void()> gone = std::exchange(m_onGone, nullptr)) gone();
}

// One tap does the work of a whole card change. On a card it advances the sequence, hides the card
// and shows the next one; on the summary it only passes the tap on, and the first card of a
// following crate comes from Update.
void UIGameOpenCratePopup::Tap() {
    if (!m_sequence || m_sequence->Closed()) return;
    // Read before OnTapButton, because that call can change what is shown and the tap must be
    // judged by what the player saw.
    const bool onCard = !m_sequence->SummaryShown() && m_sequence->CurrentReward() != nullptr;
    m_sequence->OnTapButton();
    if (onCard && !m_sequence->Closed()) {
        // The card's clip: it hides (the last card of a crate brings the summary), and the next shows.
        m_sequence->OnHideStart();
        m_sequence->OnHideEnd();
        // Hiding the last card of a crate leaves the summary up, or the sequence may have closed.
        // Starting a new card is right in neither case.
        if (!m_sequence->SummaryShown() && !m_sequence->Closed()) {
            m_sequence->OnShowStart();
            m_sequence->OnEnterIdle();
        }
    }
    Show();
}

void UIGameOpenCratePopup::Skip() {
    if (!m_sequence || m_sequence->Closed()) return;
    m_sequence->OnTapSkipToResults();
    Show();
}

void UIGameOpenCratePopup::Update() {
    QuarnPopupBase::Update();
    // The close waits for this frame step, so the popup is not closed while it is still taking in
    // its data. The flag is cleared first so that the close is asked for once.
    if (m_closePending) {
        m_closePending = false;
        QuarnScreenManager::ClosePopup(PopupNames::OpenCratePopup);
        return;
    }
    if (!m_sequence || m_sequence->Closed()) return;
    const kiln::Time& time = GetEngine().GetTime();
    m_sequence->Update(time.GetRealtimeSinceStartupAsDouble(), time.GetDeltaTime());
    // A tap is taken only once the sequence may go on (the summary blocks taps for a moment after
    // it shows, so a tap meant for the last card does not dismiss it): until then the card and the
    // summary take none, as the player sees.
    const bool takesTaps = m_sequence->TakesTaps();
    // The buttons are written to only when the value differs, as this runs every frame.
    if (m_tapArea != nullptr && m_tapArea->GetInteractable() != takesTaps) m_tapArea->SetInteractable(takesTaps);
    if (m_summary != nullptr)
        if (auto* button = m_summary->GetComponent<kiln::Button>(); button != nullptr && button->GetInteractable() != takesTaps)
            button->SetInteractable(takesTaps);
    // After a summary the next crate's intro starts over (the sequence's reset): its first card
    // shows when the intro ends.
    if (m_sequence->CurrentReward() == nullptr && !m_sequence->SummaryShown() && m_sequence->RewardsClaimed() == 0) {
        // The same pair of calls as for the first crate in OnDataReceived. Show has to follow,
        // since nothing else redraws after the frame update.
        m_sequence->OnShowStart();
        m_sequence->OnEnterIdle();
        Show();
    }
}

// Can be called at any time and as often as needed: it reads the sequence and changes only the
// view. Card and summary are never active together, and the skip button goes away with the
// summary.
void UIGameOpenCratePopup::Show() {
    if (!m_sequence) return;
    const UIOpenCrateAnimation& sequence = *m_sequence;
    const bool summary = sequence.SummaryShown();
    if (m_summary != nullptr) m_summary->SetActive(summary);
    if (m_card != nullptr) m_card->SetActive(!summary && sequence.CurrentReward() != nullptr);
    if (m_skipButton != nullptr) m_skipButton->GetGameObject().SetActive(!summary && sequence.SkipShown());
    const auto& crates = sequence.Crates();
    const std::size_t shownCrate = static_cast<std::size_t>(sequence.CurrentCrate());
    const auto& data = Data();
    // Without data, or for a crate beyond the visuals, the name label keeps its text. A visual
    // without a valid name clears it instead.
    if (data != nullptr && shownCrate < data->Visuals().size()) {
        const LocalisationHandle name = CratesPalette::CurrentOrFallback()->CrateNameLocalisation(data->Visuals()[shownCrate]);
        SetText(m_crateName, name.IsValid() ? CrateTexts::Localise(name) : std::string());
    }
    if (const auto& reward = sequence.CurrentReward(); reward != nullptr && !summary) {
        const RewardDataUIInfo info = RewardDataExtensions::GetUIDisplayInfo(*reward, false, true);
        SetText(m_rewardLabel, info.LabelText);
        SetText(m_rewardQuantity, info.QuantityText);
        ShowPrizeCard(*reward);
    }
    SetText(m_prizesLeft, QuarnText::Localise("OPEN_CRATE_PRIZES_LEFT", std::to_string(sequence.PrizesLeft())));
    if (!summary) return;
    // The summary shows the crate just opened: the one before the current, unless it was the last.
    const std::size_t summarised = sequence.ReadyToClose() || shownCrate == 0 ? shownCrate : shownCrate - 1;
    SetText(m_summaryTitle, QuarnText::Localise("OPEN_CRATE_SUMMARY"));
    // Example for the index above: with current crate 1 the summary lists crate 0, but once the
    // sequence is ready to close it lists crate 1 itself. Crate 0 has none before it and stands
    // for itself.
    const auto* rewards = summarised < crates.size() ? &crates[summarised].rewards : nullptr;
    // Tile i stands for reward i. A null reward hides its tile without moving the later ones up,
    // and rewards past k_summaryTiles get no tile.
    for (std::size_t i = 0; i < k_summaryTiles; ++i) {
        QuarnText* tile = m_summaryTiles[i];
        if (tile == nullptr) continue;
        const bool shown = rewards != nullptr && i < rewards->size() && (*rewards)[i] != nullptr;
        // Set both ways, because the same tiles serve every summary: after a crate of five
        // rewards, one of two must switch three tiles off again.
        tile->GetGameObject().SetActive(shown);
        if (!shown) continue;
        const RewardDataUIInfo info = RewardDataExtensions::GetUIDisplayInfo(*(*rewards)[i], false, true);
        tile->SetText(info.QuantityText.empty() ? info.LabelText : info.LabelText + " " + info.QuantityText);
    }
}

// Fills in the card's title, count, level and upgrade hint. It collects the facts about the reward
// from the opening, the purses and the card manager, and leaves the counting to
// ComputePrizeCounter. The sequence must exist, which Show has checked before it calls this.
void UIGameOpenCratePopup::ShowPrizeCard(const RewardData& reward) {
    using Type = RewardData::Type;
    const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
    const UIOpenCrateAnimation& sequence = *m_sequence;
    PrizeFacts facts;
    facts.starter = dynamic_cast<const crates::StarterRewardData*>(&reward) != nullptr;
    std::string title, level;
    // The copies of this item over the whole opening, and those revealed up to this card.
    const RewardData* shown = sequence.CurrentReward().get();
    bool reached = false;
    // Walks all crates in order. If the same item comes with amounts 10, 20 and 30 and the second
    // is on show, the total is 60 and the revealed amount 30.
    for (const OpenCrateEntry& crate : sequence.Crates()) {
        for (const auto& other : crate.rewards) {
            // The same item means the same type and the same ItemGuid, so two different drivers
            // are counted apart.
            if (other == nullptr || other->RewardType != reward.RewardType || other->ItemGuid != reward.ItemGuid) continue;
            facts.totalInOpening += other->Amount;
            if (!reached) facts.revealedSoFar += other->Amount;
            // Compares the object and not its contents, since an equal reward may appear more than
            // once. The test comes after the sums, so the card on show is part of what has been
            // revealed.
            if (other.get() == shown) reached = true;
        }
    }
    const store::StorePurchaseServices purchases = rows::StorePurchasesOfGame();
    // A missing balance service and a currency without a value both read as 0.
    const auto balance = [&purchases](store::QZCurrencyType currency) {
        return purchases.balance ? purchases.balance(currency).value_or(0) : 0;
    };
    switch (reward.RewardType) {
        case Type::SoftCurrency:
            facts.balanceAfter = balance(store::QZCurrencyType::SoftCurrency);
            title = QuarnText::Localise("GENERAL_PRODUCT_SOFT_CURRENCY");
            break;
        case Type::HardCurrency:
            facts.balanceAfter = balance(store::QZCurrencyType::HardCurrency);
            title = QuarnText::Localise("GENERAL_PRODUCT_PREMIUM_CURRENCY");
            break;
        case Type::LegacyPoints:
            facts.balanceAfter = balance(store::QZCurrencyType::LegacyPoints);
            title = QuarnText::Localise("LEGACY_POINTS");
            break;
        case Type::Boost:
            facts.heldNow = cards != nullptr ? cards->GetNumOwnedBoosts(reward.ItemGuid) : 0;
            break;
        case Type::Driver:
        case Type::CarPart: {
            const int32_t held = cards != nullptr ? cards->GetCardRecordLevel(reward.ItemGuid) : 0;
            // An item without a record has level 0, so level 1 is asked for to get its rarity and
            // upgrade cost. A held level of 3 is asked for as it is.
            const auto card = cards != nullptr ? cards->GetCard(reward.ItemGuid, std::max(held, 1)) : nullptr;
            // Leaving here keeps the level text empty, and that in turn switches the count off
            // below.
            if (card == nullptr) break;
            facts.heldNow = cards->GetCardRecordAmount(reward.ItemGuid);
            facts.cardsToUpgrade = card->CardsToUpgrade;
            title = Palette::GetRarityName(card->CardRarity);
            level = QuarnText::Localise("OPEN_CRATE_CARD_LEVEL", std::to_string(held));
            break;
        }
        default: break;
    }
    // Types outside this list show no count, and a driver or car part only has one when its card
    // was found.
    const bool counted = reward.RewardType == Type::SoftCurrency || reward.RewardType == Type::HardCurrency ||
                         reward.RewardType == Type::LegacyPoints || reward.RewardType == Type::Boost ||
                         ((reward.RewardType == Type::Driver || reward.RewardType == Type::CarPart) && !level.empty());
    PrizeCounter counter = ComputePrizeCounter(reward, facts);
    // A card at its last level counts its copies as "x{0}".
    if (!level.empty() && facts.cardsToUpgrade == 0) counter.format = "x{0}";
    SetText(m_prizeTitle, title);
    // The count has run to what the player holds now once the card rests.
    SetText(m_prizeCount, counted ? PrizeCounterText(counter, counter.end) : std::string());
    SetText(m_cardLevel, level);
    // The hint is switched and rewritten for each card, so one that was ready to upgrade does not
    // leave its hint on the next.
    if (m_upgradeHint != nullptr) {
        m_upgradeHint->GetGameObject().SetActive(counter.upgradeReady);
        m_upgradeHint->SetText(counter.upgradeReady ? QuarnText::Localise("OPEN_CRATE_UPGRADE_READY") : std::string());
    }
}

// The builder is registered under the same name that the template sets and that both ClosePopup
// calls use; the three must stay equal for the popup to be found and closed.
void UseOpenCratePopup() { ScreenTemplates::UsePopup(PopupNames::OpenCratePopup, BuildOpenCratePopupTemplate); }

}  // namespace pitlune::client
