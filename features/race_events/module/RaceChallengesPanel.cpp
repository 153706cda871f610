// The first-generation race challenge list, its rows and its template.

#include "features/race_events/module/RaceChallengesPanel.h"

#include "app/game/Game.h"
#include "base/Format.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "features/crates/ui/RewardDisplay.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/race_events/module/FeatureRaceDetailsPanel.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateBoxes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace pitlune {

namespace {

// The nearest whole number, a half going to the even neighbour (2.5 shows as 2, 3.5 as 4).
int32_t RaceChallengesPanelRoundHalfToEven(float value) {
    const double v = value;
    // Floor, unlike a cast, keeps the rest in 0 to 1 for negative values too: -2.5 gives -3 with a
    // rest of 0.5. The remainder of -3 by 2 is -1, which is why oddness is tested as "not zero";
    // the result is -2.
    double whole = std::floor(v);
    const double rest = v - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return static_cast<int32_t>(whole);
}

std::optional<TeamLoadoutData> RaceChallengesPanelGameLoadout() {
    auto* loadouts = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
    // No saved loadouts gives an empty result, which the availability check takes as "nothing to
    // block on".
    if (loadouts == nullptr) return std::nullopt;
    return loadouts->Manager().GetFeatureRaceLoadoutData();
}

}  // namespace

// --- a row --------------------------------------------------------------------------------------

UIRaceChallengesPanelItem::UIRaceChallengesPanelItem(const UIRaceChallengesPanelItem& other)
    : QZScrollRectItem(other),
      m_completionTick(other.m_completionTick),
      m_descriptionText(other.m_descriptionText),
      m_progressBar(other.m_progressBar),
      m_progressBarFill(other.m_progressBarFill),
      m_rewardItem(other.m_rewardItem),
      m_contentCanvasGroup(other.m_contentCanvasGroup),
      m_checkmarkAnimDuration(other.m_checkmarkAnimDuration),
      m_checkmarkPunchScaleAnimAmount(other.m_checkmarkPunchScaleAnimAmount),
      m_checkmarkPunchScaleAnimDuration(other.m_checkmarkPunchScaleAnimDuration),
      m_durationForBinaryChallenges(other.m_durationForBinaryChallenges),
      m_blockedAlpha(other.m_blockedAlpha),
      _objectivesUIParent(other._objectivesUIParent) {}

// Points the copied references at the copy's own objects. The owning panel is not among them: the
// panel hands itself to each row through Init.
void UIRaceChallengesPanelItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_completionTick);
    remap(m_descriptionText);
    remap(m_progressBar);
    remap(m_progressBarFill);
    remap(m_rewardItem);
    remap(m_contentCanvasGroup);
}

// The row's tweens advance only here, on the frame's delta time. While a row is not updated its
// animation stands still and its callback stays pending, until StopAnimation ends it.
void UIRaceChallengesPanelItem::Update() { m_tweens.Step(GetEngine().GetTime().GetDeltaTime()); }

bool UIRaceChallengesPanelItem::SetIndex(int index) {
    QZScrollRectItem::SetIndex(index);
    // The base class takes the index first, then the row draws that challenge. The result is true
    // even when no challenge was found.
    Refresh(index);
    return true;
}

void UIRaceChallengesPanelItem::Refresh(int index) {
    // A row that has not been given its panel yet has nothing to read and is left untouched,
    // without an error.
    if (_objectivesUIParent == nullptr) return;
    const ClientRaceChallenge* challenge = nullptr;
    if (_objectivesUIParent->TryGetRaceChallenge(index, challenge) && challenge != nullptr) {
        Setup(*challenge);
        return;
    }
    // The row keeps what it showed before. An index out of range logs twice, once in the panel's
    // lookup and once here.
    QZLogUtil::LogError(k_logSectionName, base::Format("Challenge at {0} not found! Ignoring refresh.", index));
}

void UIRaceChallengesPanelItem::ResetValues() {
    // Comes first so that a pending callback is run and not lost when the panel drops this row.
    StopAnimation();
    if (m_descriptionText != nullptr) m_descriptionText->SetText(std::string());
    if (m_completionTick != nullptr) m_completionTick->GetGameObject().SetActive(false);
}

bool UIRaceChallengesPanelItem::IsAvailableWithCurrentLoadout(const ClientRaceChallenge& challenge) const {
    const UIRaceChallengesPanel* panel = _objectivesUIParent;
    // A source set on the panel replaces the game's loadout entirely: if it returns nothing, the
    // game is not asked as well.
    const std::optional<TeamLoadoutData> loadout =
        panel != nullptr && panel->LoadoutSource ? panel->LoadoutSource() : RaceChallengesPanelGameLoadout();
    // Without a loadout the challenge counts as available, so the row is shown at full opacity.
    if (!loadout) return true;
    return challenge.IsAvailableWithLoadout(*loadout);
}

void UIRaceChallengesPanelItem::StopAnimation() {
    m_tweens.KillAll();
    // A punch killed midway leaves the tick at an in-between scale, so the rest scale is put back.
    // It is unset until the tick has been shown once.
    if (m_completionTick != nullptr && m_tickRestScale) m_completionTick->GetTransform().SetLocalScale(*m_tickRestScale);
    // Runs last, when the row is already at rest, because the callback may start something new on
    // it. The member is emptied before the call, so a callback that leads back here cannot run
    // twice.
    if (std::function<void()> callback = std::exchange(m_pendingCallback, nullptr)) callback();
}

void UIRaceChallengesPanelItem::Setup(const ClientRaceChallenge& challenge) {
    // Ends any running animation before the row is redrawn, so an old tween cannot write over the
    // new challenge. An earlier caller's callback therefore runs inside this call.
    StopAnimation();
    if (m_descriptionText != nullptr) m_descriptionText->SetText(FeatureRaceChallengeText(challenge, challenge.Progress));
    // A challenge done in a single step has no partial progress to show, so the bar appears only
    // from an amount of 2.
    if (m_progressBar != nullptr) m_progressBar->SetActive(challenge.Amount > 1);
    if (m_progressBarFill != nullptr) m_progressBarFill->SetFillAmount(0.0f);
    if (m_completionTick != nullptr) m_completionTick->GetGameObject().SetActive(false);
    if (m_contentCanvasGroup != nullptr) m_contentCanvasGroup->SetAlpha(IsAvailableWithCurrentLoadout(challenge) ? 1.0f : m_blockedAlpha);
    if (m_rewardItem != nullptr) {
        // A challenge without a reward hides the tile rather than showing the last one.
        m_rewardItem->GetGameObject().SetActive(challenge.Reward != nullptr);
        if (challenge.Reward != nullptr) m_rewardItem->SetRewardItem(RewardData(*challenge.Reward), false, true);
    }
}

void UIRaceChallengesPanelItem::ShowProgress(const ClientRaceChallenge& challenge, float value) {
    // An amount below one has no bar to fill (and nothing to divide by).
    const float total = static_cast<float>(challenge.Amount);
    // The bar moves smoothly while the text steps in whole numbers: at value 2.5 of an amount of 8
    // the fill is 0.3125 and the text shows 2. The clamp keeps progress beyond the amount at a
    // full bar.
    if (m_progressBarFill != nullptr) m_progressBarFill->SetFillAmount(total >= 1.0f ? std::clamp(value / total, 0.0f, 1.0f) : 0.0f);
    if (m_descriptionText != nullptr)
        m_descriptionText->SetText(FeatureRaceChallengeText(challenge, RaceChallengesPanelRoundHalfToEven(value)));
}

void UIRaceChallengesPanelItem::ShowTick() {
    if (m_completionTick == nullptr) return;
    QuarnImage* tick = m_completionTick;
    tick->GetGameObject().SetActive(true);
    kiln::Color colour = tick->GetColor();
    colour.a = 0.0f;
    // The alpha is zeroed at once, so the tick is not drawn opaque before the first step of the
    // fade.
    tick->SetColor(colour);
    tweens::TweenOptions fade;
    fade.duration = m_checkmarkAnimDuration;
    fade.ease = tweens::Ease::OutQuad;
    m_tweens.Value(0.0f, 1.0f, std::move(fade), [tick](float alpha) {
        // The colour is read back on each step and only its alpha changed, so a tint set during
        // the fade is kept.
        kiln::Color c = tick->GetColor();
        c.a = alpha;
        tick->SetColor(c);
    });
    // Taken only the first time. Reading it again on a later showing could catch a scale left by a
    // punch and make that the new rest size.
    if (!m_tickRestScale) m_tickRestScale = tick->GetTransform().GetLocalScale();
    tweens::TweenOptions punch;
    punch.duration = m_checkmarkPunchScaleAnimDuration;
    punch.ease = tweens::Ease::Linear;
    const float amount = m_checkmarkPunchScaleAnimAmount;
    m_tweens.Punch(*m_tickRestScale, {amount, amount, amount}, std::move(punch), 10, 1.0f,
                   [tick](kiln::Vector3 scale) { tick->GetTransform().SetLocalScale(scale); });
}

void UIRaceChallengesPanelItem::Animate(const ClientRaceChallenge& challenge, int32_t toProgress, float duration, float startDelay,
                                        std::function<void()> callback) {
    // Resets the row and runs the callback of an animation still in progress. The new callback
    // must therefore be stored after this line; stored earlier, it would be run at once.
    Setup(challenge);
    // Compared with the target, not the current progress: an amount of 5 with a target of 5 or 6
    // shows the tick, a target of 4 does not.
    const bool completes = toProgress >= challenge.Amount;
    // An amount of zero has no steps to count through, so the row's own duration replaces the
    // caller's.
    if (challenge.Amount == 0) duration = m_durationForBinaryChallenges;
    m_pendingCallback = std::move(callback);
    tweens::TweenOptions options;
    options.duration = duration;
    options.delay = startDelay;
    options.ease = tweens::Ease::InOutCubic;
    options.onComplete = [this, completes] {
        // The tick's tweens are started before the callback runs and go on after it, so the caller
        // is told when the progress has finished, not when the tick has. A callback that resets
        // the row cuts the tick short.
        if (completes) ShowTick();
        if (std::function<void()> done = std::exchange(m_pendingCallback, nullptr)) done();
    };
    // The challenge is copied into the tween because the panel's list, which the reference points
    // into, can be replaced while the animation runs.
    m_tweens.Value(static_cast<float>(challenge.Progress), static_cast<float>(toProgress), std::move(options),
                   [this, shown = challenge](float value) { ShowProgress(shown, value); });
}

// --- the list -----------------------------------------------------------------------------------

UIRaceChallengesPanel::UIRaceChallengesPanel(const UIRaceChallengesPanel& other)
    : kiln::Component(other), m_raceChallengesScrollRect(other.m_raceChallengesScrollRect) {}

void UIRaceChallengesPanel::RemapReferences(const kiln::ReferenceRemap& remap) { remap(m_raceChallengesScrollRect); }

// Replaces the list and binds the rows to it. The new challenges are in place before the old rows
// are reset, so a callback run by that reset already sees the new list.
void UIRaceChallengesPanel::Init(std::vector<ClientRaceChallenge> raceChallenges, bool isSingleDriverRace) {
    _raceChallenges = std::move(raceChallenges);
    m_isSingleDriverRace = isSingleDriverRace;
    // The rows of the earlier list end what they were animating (their callbacks run), so a row
    // hidden now does not keep a wait open.
    for (UIRaceChallengesPanelItem* row : _uiItems) row->ResetValues();
    // Cleared before the checks below, so a panel without its scroll rect ends up with no rows
    // instead of rows of the earlier list.
    _uiItems.clear();
    QZScrollRect* scroll = m_raceChallengesScrollRect;
    kiln::HorizontalOrVerticalLayoutGroup* group = scroll != nullptr ? scroll->m_layoutGroup.Get() : nullptr;
    if (scroll == nullptr || group == nullptr) {
        QZLogUtil::LogError(k_logSectionName, "The race challenges scroll rect or its layout group is not set");
        return;
    }
    // Must come before the walk below, which picks up the rows from the layout group's children.
    scroll->SpawnItems(static_cast<int>(_raceChallenges.size()));
    // The rows are the layout group's children in order; those past the list stay hidden.
    kiln::GameObject& parent = group->GetGameObject();
    for (std::size_t k = 0; k < parent.GetChildCount(); ++k) {
        auto* item = parent.GetChild(k).GetComponent<UIRaceChallengesPanelItem>();
        if (item == nullptr) continue;
        item->Init(this);
        // Rows left over from a longer list get their panel but are not listed: with 5 row
        // children and 3 challenges, the first 3 are kept. Position k in this list is thus the row
        // of challenge k, which Refresh and the animation rely on.
        if (_uiItems.size() < _raceChallenges.size()) _uiItems.push_back(item);
    }
    Refresh();
}

void UIRaceChallengesPanel::Refresh() {
    for (std::size_t i = 0; i < _uiItems.size(); ++i) _uiItems[i]->Refresh(static_cast<int>(i));
}

// The pointer handed out leads into the panel's own list and is good only until the next Init. On
// failure it is null and the result false.
bool UIRaceChallengesPanel::TryGetRaceChallenge(int index, const ClientRaceChallenge*& challenge) const {
    challenge = nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= _raceChallenges.size()) {
        QZLogUtil::LogError(k_logSectionName, base::Format("Index {0} is out of range for _challengeData", index));
        return false;
    }
    challenge = &_raceChallenges[static_cast<std::size_t>(index)];
    return true;
}

// Takes one target progress per challenge, in list order, and starts the rows one after another.
// The callback runs once, when the last started row has ended.
void UIRaceChallengesPanel::AnimateChallengeProgress(const std::vector<int32_t>& to, float durationPerChallenge,
                                                     float delayBetweenElements, std::function<void()> callback) {
    // Shared by the callbacks of the started rows, which keep it alive after this method has
    // returned.
    struct Waiting {
        int running = 0;
        bool allStarted = false;
        std::function<void()> callback;
        void EndOne() {
            // Reaching zero ends the wait only once the loop is over; before that, more rows may
            // still be started.
            if (--running == 0 && allStarted) Finish();
        }
        void Finish() {
            if (std::function<void()> done = std::exchange(callback, nullptr)) done();
        }
    };
    auto waiting = std::make_shared<Waiting>();
    waiting->callback = std::move(callback);
    int started = 0;
    for (std::size_t i = 0; i < to.size(); ++i) {
        if (i >= _uiItems.size()) {
            QZLogUtil::LogError(k_logSectionName, base::Format("Trying to animate a race challenge UI element outside of range! "
                                                               "Index: {0} | UI element count = {1}",
                                                               i, _uiItems.size()));
            continue;
        }
        const ClientRaceChallenge* challenge = nullptr;
        if (!TryGetRaceChallenge(static_cast<int>(i), challenge) || challenge == nullptr) continue;
        // A row whose progress stays the same is not animated and takes no place in the stagger.
        // With progress 1, 2, 0, targets 3, 2, 4 and a delay of 0.2, the first row starts at 0,
        // the second is skipped and the third starts at 0.2.
        if (challenge->Progress == to[i]) continue;
        // Counted before Animate, so the count is right even if the row's callback runs during
        // that call. A row still busy from an earlier call ends that one first, which counts down
        // the earlier wait, not this one.
        ++waiting->running;
        _uiItems[i]->Animate(*challenge, to[i], durationPerChallenge, static_cast<float>(started) * delayBetweenElements,
                             [waiting] { waiting->EndOne(); });
        ++started;
    }
    // Counted while starting, so a row that ends at once does not end the wait early.
    waiting->allStarted = true;
    // Covers the case where nothing was started, such as an empty target list or unchanged
    // progress, and the case where each started row ended during the loop. No later callback would
    // finish the wait then.
    if (waiting->running == 0) waiting->Finish();
}

// --- the template -------------------------------------------------------------------------------

UIRaceChallengesPanel& BuildRaceChallengesPanel(kiln::GameObject& parent, kiln::Rect anchors) {
    namespace colours = RaceChallengesPanelColours;
    kiln::Engine& engine = parent.GetEngine();
    kiln::GameObject& root = template_boxes::Panel(parent, "RaceChallengesPanel", anchors, colours::Background);
    auto& panel = root.AddComponent<UIRaceChallengesPanel>();

    kiln::GameObject& viewport = template_boxes::Box(root, "Viewport", {0.02f, 0.02f, 0.96f, 0.96f});
    kiln::GameObject& content = engine.CreateGameObject("Content", &viewport);
    kiln::RectTransform& contentRect = kiln::EnsureRectTransform(content);
    contentRect.Stretch();
    auto& layout = content.AddComponent<kiln::VerticalLayoutGroup>();
    layout.SetChildForceExpand(true, false);
    layout.SetSpacing(6.0f);

    // The row: its content (dimmed for a challenge the team cannot complete) and the tick beside.
    kiln::GameObject& row = template_boxes::Box(root, "RowTemplate", {0.0f, 0.0f, 1.0f, 0.2f});
    row.AddComponent<kiln::LayoutElement>().SetPreferredHeight(64.0f);
    auto& item = row.AddComponent<UIRaceChallengesPanelItem>();
    kiln::GameObject& body = template_boxes::Panel(row, "Content", {0.0f, 0.0f, 0.86f, 1.0f}, colours::Row);
    // The group sits on the content, not on the whole row, so dimming a blocked challenge leaves
    // the tick beside it at full opacity.
    item.m_contentCanvasGroup = &body.AddComponent<kiln::CanvasGroup>();
    item.m_descriptionText = &template_boxes::LiteralWhiteLabel(body, "Description", {0.03f, 0.45f, 0.6f, 0.5f});
    kiln::GameObject& bar = template_boxes::Panel(body, "ProgressBar", {0.03f, 0.12f, 0.6f, 0.22f}, colours::Bar);
    item.m_progressBar = &bar;
    // The panel's own background image serves as the fill, and it covers the whole bar so that its
    // fill amount is the share of the bar's width.
    item.m_progressBarFill = template_boxes::Panel(bar, "Fill", {0.0f, 0.0f, 1.0f, 1.0f}, colours::BarFill).GetComponent<QuarnImage>();
    if (item.m_progressBarFill != nullptr) {
        // A filled image draws its share only over a sprite: a blank one of the bar's colour.
        item.m_progressBarFill->SetSprite(kiln::Sprite::Create(nullptr, {0.0f, 0.0f, 4.0f, 4.0f}));
        item.m_progressBarFill->SetType(kiln::Image::Type::Filled);
        item.m_progressBarFill->SetFillMethod(kiln::Image::FillMethod::Horizontal);
        item.m_progressBarFill->SetFillAmount(0.0f);
    }
    // The reward tile: the coins and bucks parts, its label and its quantity.
    kiln::GameObject& rewardObject = template_boxes::Box(body, "MiniRewardItem", {0.66f, 0.1f, 0.32f, 0.8f});
    auto& reward = rewardObject.AddComponent<UIMiniRewardItem>();
    // The coins and bucks parts take the same place at the left of the tile, with the label and
    // the quantity to their right.
    reward.m_coinsRoot = &template_boxes::Panel(rewardObject, "Coins", {0.0f, 0.1f, 0.25f, 0.8f}, {0.95f, 0.8f, 0.2f, 1.0f});
    reward.m_bucksRoot = &template_boxes::Panel(rewardObject, "Bucks", {0.0f, 0.1f, 0.25f, 0.8f}, {0.3f, 0.85f, 0.4f, 1.0f});
    reward.m_rewardLabel = &template_boxes::Box(rewardObject, "Label", {0.3f, 0.5f, 0.7f, 0.5f}).AddComponent<QuarnTextPro>();
    kiln::GameObject& quantity = template_boxes::Box(rewardObject, "QuantityPanel", {0.3f, 0.0f, 0.7f, 0.5f});
    reward.m_quantityPanel = &quantity;
    reward.m_quantityText = &quantity.AddComponent<QuarnTextPro>();
    for (QuarnTextPro* text : {reward.m_rewardLabel.Get(), reward.m_quantityText.Get()}) {
        text->SetFontSize(11);
        text->SetColor(kiln::Color::White());
    }
    item.m_rewardItem = &reward;
    kiln::GameObject& tick = template_boxes::Panel(row, "CompletionTick", {0.89f, 0.25f, 0.09f, 0.5f}, colours::Tick);
    item.m_completionTick = tick.GetComponent<QuarnImage>();
    // Hidden in the template too, so a new row shows no tick before ShowTick turns it on.
    if (item.m_completionTick != nullptr) item.m_completionTick->GetGameObject().SetActive(false);
    // The template row itself is never meant to be seen. It is built under the panel's root,
    // outside the content that the layout group arranges.
    row.SetActive(false);

    // Ties viewport, content, layout and row template together. Init finds its rows through this
    // reference and stops with an error when it is not set.
    panel.m_raceChallengesScrollRect = &AddTemplateScroller(viewport, contentRect, layout, row, ScrollRectAlignment::Vertical);
    return panel;
}

}  // namespace pitlune
