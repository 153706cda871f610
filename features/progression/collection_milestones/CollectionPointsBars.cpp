/*
 * Turns milestone progress into slider values and texts, either at once or as a fill played over
 * many frames. Both bars pull data through their source when shown and on the player data event,
 * and a refresh that finds none changes nothing. In the animated bar a refresh sets the target,
 * then frame updates move the current value until the two meet, save it and may open the next
 * segment. The card upgrade sequence adds waits, triggers and sounds around that fill and updates
 * the bar only while it reports Animating. The table functions at the end keep no state.
 */
#include "features/progression/collection_milestones/CollectionPointsBars.h"

#include "features/progression/IProgressionServices.h"
#include "features/progression/collection_milestones/CollectionMilestonesManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace pitlune {
namespace {

// The tolerance grows with the values: at 1000, a difference below 0.001 counts as equal. The
// denormal term keeps it above zero when both are 0, where the strict comparison would otherwise
// fail and a bar settled at 0 would not count as arrived.
bool CollectionPointsBarsSame(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                       std::numeric_limits<float>::denorm_min() * 8.0f);
}

void CollectionPointsBarsLabels(const CollectionPointsBarWidgets& widgets, const CollectionMilestoneProgress& progress) {
    // The track numbers its milestones from 1.
    if (widgets.setCurrentMilestoneLabel) widgets.setCurrentMilestoneLabel(std::to_string(progress.ReachedMilestoneIndex + 1));
    if (widgets.setNextMilestoneLabel) widgets.setNextMilestoneLabel(std::to_string(progress.NextMilestoneIndex + 1));
}

void CollectionPointsBarsText(const CollectionPointsBarWidgets& widgets, int32_t value, float maximum) {
    if (widgets.setProgressText) widgets.setProgressText(CollectionPointsProgressText(value, maximum));
}

// Both bars pass a `refresh` that captures `this`, so a subscribed bar must stay at its address.
RouterSubscription CollectionPointsBarsListen(EventRouter& router, std::function<void()> refresh) {
    return RouterSubscription(router, EventRouter::Handler0(std::move(refresh)),
                              std::vector<EventValue>{CollectionMilestoneEventCodes::Network_ReceivedCollectionPlayerData});
}

}  // namespace

CollectionPointsSource CollectionPointsSourceOf(CollectionMilestonesManager& manager) {
    CollectionPointsSource source;
    source.data = [&manager] {
        std::shared_ptr<CollectionMilestonesData> data;
        // A failed lookup gives null whatever it left in `data`; the bars take null as nothing to
        // show yet.
        return manager.TryGetCollectionMilestonesData(data) ? data : nullptr;
    };
    source.infoCache = [&manager]() -> const CollectionMilestonesInfoCache* { return manager.InfoCache(); };
    source.saveSeen = [&manager](float barValue) { manager.UpdateInfoCachePointsSeenEarned(barValue); };
    return source;
}

std::string CollectionPointsProgressText(int32_t value, float maximum) {
    std::string max;
    // 20 prints as "20" and 12.5 as "12.5". Infinity must not reach the integer cast, which is
    // undefined for it, so it goes to %g.
    if (std::isfinite(maximum) && maximum == std::trunc(maximum)) {
        max = std::to_string(static_cast<int64_t>(maximum));
    } else {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(maximum));
        max = text;
    }
    return "<sprite=11><b>" + std::to_string(value) + "</b>/" + max;
}

float CollectionPointsFillTime(float amount) {
    using Bar = AnimatedCollectionPointsBar;
    // A fill of 5.5 points lies halfway between 1 and 10, so its share is 0.5 and it lasts 1.25 s.
    // The clamp gives a downward fill, whose amount is negative, the minimum of 0.5 s.
    const float share = std::clamp((amount - Bar::k_minBarFillAmount) / (Bar::k_maxBarFillAmount - Bar::k_minBarFillAmount), 0.0f, 1.0f);
    return Bar::k_minBarFillTime + (Bar::k_maxBarFillTime - Bar::k_minBarFillTime) * share;
}

// ---- the plain bar ----

CollectionPointsBar::CollectionPointsBar(CollectionPointsSource source, CollectionPointsBarWidgets widgets, EventRouter& router)
    : m_source(std::move(source)), m_widgets(std::move(widgets)), m_router(router) {}

void CollectionPointsBar::OnShown() {
    // Showing the bar again keeps the active subscription, so one event does not refresh it twice.
    if (!m_subscription.IsActive()) m_subscription = CollectionPointsBarsListen(m_router, [this] { RefreshBarInfo(); });
    RefreshBarInfo();
}

void CollectionPointsBar::RefreshBarInfo() {
    const auto data = m_source.data ? m_source.data() : nullptr;
    if (!data) return;
    const CollectionMilestoneProgress progress = data->GetMilestoneProgress(nullptr);
    const auto maximum = static_cast<float>(progress.NextMilestonePointsRequired);
    // The maximum goes out before the value, so a slider that clamps to its range does not cut the
    // new value at the old maximum.
    if (m_widgets.setSliderMaximum) m_widgets.setSliderMaximum(maximum);
    if (m_widgets.setSliderValue) m_widgets.setSliderValue(static_cast<float>(progress.PointsTowardsMilestone));
    CollectionPointsBarsLabels(m_widgets, progress);
    CollectionPointsBarsText(m_widgets, progress.PointsTowardsMilestone, maximum);
}

// ---- the animated bar ----

AnimatedCollectionPointsBar::AnimatedCollectionPointsBar(CollectionPointsSource source, CollectionPointsBarWidgets widgets,
                                                         EventRouter& router)
    : m_source(std::move(source)), m_widgets(std::move(widgets)), m_router(router) {}

void AnimatedCollectionPointsBar::OnShown() {
    if (!m_subscription.IsActive()) m_subscription = CollectionPointsBarsListen(m_router, [this] { RefreshBarInfo(); });
    RefreshBarInfo();
}

void AnimatedCollectionPointsBar::ShowSegment(const CollectionMilestoneProgress& progress) {
    // Live points can run past the segment the player last saw: 12 points in a segment of 10 give
    // a target of 10. The fill then ends exactly at the maximum, which is how UpdatePointsBar
    // knows to move on.
    m_target = static_cast<float>(std::min(progress.PointsTowardsMilestone, progress.NextMilestonePointsRequired));
    m_maximum = static_cast<float>(progress.NextMilestonePointsRequired);
    m_shownMilestone = progress.NextMilestoneIndex;
    if (m_widgets.setSliderMaximum) m_widgets.setSliderMaximum(m_maximum);
    CollectionPointsBarsLabels(m_widgets, progress);
}

void AnimatedCollectionPointsBar::RefreshBarInfo() {
    auto data = m_source.data ? m_source.data() : nullptr;
    if (!data) return;
    m_data = std::move(data);
    // During a fill this moves the target but keeps the elapsed time and the duration, which are
    // cleared only when a fill ends.
    ShowSegment(m_data->GetMilestoneProgress(nullptr));
    if (CollectionPointsBarsSame(m_current, m_target)) {
        CollectionPointsBarsText(m_widgets, static_cast<int32_t>(m_current), m_maximum);
    } else {
        m_state = State::Animating;  // the text follows the fill
    }
}

void AnimatedCollectionPointsBar::SetBarValueToLastSeen() {
    auto data = m_source.data ? m_source.data() : nullptr;
    if (!data) return;
    m_data = std::move(data);
    const CollectionMilestonesInfoCache* cache = m_source.infoCache ? m_source.infoCache() : nullptr;
    // The segment the player last saw; the target is where the live points stand in it.
    ShowSegment(m_data->GetMilestoneProgress(cache));
    // Without a cache the segment and target are set, but the bar keeps its earlier current value.
    // The state is not touched either way; starting the fill is left to the caller.
    if (!cache) return;
    m_current = cache->m_lastSeenPointsBarValue;
    if (m_widgets.setSliderValue) m_widgets.setSliderValue(m_current);
    CollectionPointsBarsText(m_widgets, static_cast<int32_t>(m_current), m_maximum);
}

void AnimatedCollectionPointsBar::UpdatePointsBar(float deltaSeconds) {
    if (!m_data) return;
    m_currentTime += deltaSeconds;
    // Zero marks the first frame of a fill. The duration is fixed here once, so it does not change
    // as the remaining distance shrinks.
    if (m_remainingFill == 0.0f) {
        m_remainingFill = m_target - m_current;
        m_barTimeToFill = CollectionPointsFillTime(m_remainingFill);
        if (m_barTimeToFill == 0.0f) m_barTimeToFill = 1.0f;
    }
    const float x = m_currentTime / m_barTimeToFill;
    const float t = std::clamp(curve ? curve(x) : x, 0.0f, 1.0f);
    // Each frame covers the share t of what is left, not of the whole fill. From 0 to 10 in 2 s
    // with frames of 0.5 s, a linear curve gives 2.5, 6.25, 9.06 and 10. A custom curve should end
    // at 1 to land on the target when the time is up.
    m_current += (m_target - m_current) * t;
    if (CollectionPointsBarsSame(m_current, m_target)) {
        // Idle has to be set before the refresh below, which may turn it back to Animating for the
        // next segment.
        m_state = State::Idle;
        m_current = m_target;
        if (m_source.saveSeen) m_source.saveSeen(m_target);
        // The segment is full: settle at 0 (saved), then the next segment of the live points. The
        // final milestone's segment, once full, stays full: its refresh would fill it again and
        // again (and a segment of no points would settle forever).
        const CollectionMilestoneProgress live = m_data->GetMilestoneProgress(nullptr);
        // The shown milestone is compared too, because the live points may already be in the last
        // segment while the bar still replays an earlier one.
        const bool finalSegment = live.ReachedMilestoneIndex == live.NextMilestoneIndex && m_shownMilestone == live.NextMilestoneIndex;
        if (m_maximum > 0.0f && !finalSegment && CollectionPointsBarsSame(m_current, m_maximum)) {
            m_current = m_target = 0.0f;
            // With both values at 0 this nested call arrives at once, saves 0 and cannot nest
            // again, as 0 differs from a positive maximum. Last seen at 8 of 10 with live points 2
            // into a segment of 20, the bar fills to 10, drops to 0, and the refresh then aims at
            // 2 of 20.
            UpdatePointsBar(0.0f);
            RefreshBarInfo();
        }
        m_currentTime = 0.0f;
        m_remainingFill = 0.0f;
    }
    if (m_widgets.setSliderValue) m_widgets.setSliderValue(m_current);
    // Rounding up shows 6.25 as 7, so the text can reach the target while the slider is still
    // moving.
    CollectionPointsBarsText(m_widgets, static_cast<int32_t>(std::ceil(m_current)), m_maximum);
}

void AnimatedCollectionPointsBar::ResetBarFillToZero() {
    // Equal values settle in one update, which also saves 0 as the value seen and sets Idle.
    // Before data is loaded that update returns early, so nothing is saved or drawn.
    m_current = m_target = 0.0f;
    UpdatePointsBar(0.0f);
}

// ---- the card upgrade's sequence ----

bool CardUpgradeCollectionPointsBar::ShowBarFilling() {
    m_bar.SetBarValueToLastSeen();
    if (!m_bar.IsMilestoneDataAvailable()) return false;
    // Forces Animating even when the bar already stands at its target, so the filling step runs at
    // least one update, which settles and saves.
    m_bar.SetBarToAnimate();
    m_step = Step::BeforeIn;
    m_waited = 0.0f;
    return true;
}

void CardUpgradeCollectionPointsBar::Play(const std::string& sound) const {
    if (!sound.empty() && m_parts.playSound) m_parts.playSound(sound);
}

void CardUpgradeCollectionPointsBar::Update(float deltaSeconds) {
    switch (m_step) {
        case Step::None:
            return;
        case Step::BeforeIn:
            m_waited += deltaSeconds;
            if (m_waited < k_waitSeconds) return;
            if (m_parts.fireTrigger) m_parts.fireTrigger("In");
            m_step = Step::Entrance;
            m_waited = 0.0f;
            return;
        case Step::Entrance:
            // The particles' lifetime; the fill starts on the frame the wait ends.
            m_waited += deltaSeconds;
            if (m_waited < m_parts.particlesStartLifetime) return;
            m_step = Step::Filling;
            [[fallthrough]];
        case Step::Filling:
            if (m_bar.CurrentBarState() == AnimatedCollectionPointsBar::State::Animating) {
                // If a segment ends and the next one starts inside this call, the bar is Animating
                // again on return, so the finishing sound waits for the last segment. The adding
                // sound is requested on each frame of the fill.
                m_bar.UpdatePointsBar(deltaSeconds);
                Play(m_parts.soundWhenPointsBeingAdded);
                return;
            }
            Play(m_parts.soundWhenPointsFinishedAdding);
            m_step = Step::BeforeOut;
            m_waited = 0.0f;
            return;
        case Step::BeforeOut:
            m_waited += deltaSeconds;
            if (m_waited < k_waitSeconds) return;
            if (m_parts.fireTrigger) m_parts.fireTrigger("Out");
            m_step = Step::None;
            return;
    }
}

// ---- the points table ----

CollectionPointsTableRowTexts SetCollectionPointsTableAmounts(int32_t level, int32_t common, int32_t rare, int32_t epic,
                                                              int32_t legendary) {
    const auto amount = [](int32_t points) { return points == 0 ? std::string("-") : std::to_string(points); };
    return {std::to_string(level + 1), amount(common), amount(rare), amount(epic), amount(legendary)};
}

std::vector<CollectionPointsTableRowTexts> CollectionPointsTableRows(const CollectionPointsTables& tables, int32_t rows) {
    std::vector<CollectionPointsTableRowTexts> texts;
    for (int32_t r = 0; r < rows; ++r) {
        // The first argument, 1 to 4, follows the columns common, rare, epic, legendary and must
        // keep the parameter order of the row function. With `rows` at 0 or below the table is
        // empty.
        texts.push_back(SetCollectionPointsTableAmounts(r, tables.GetCollectionPointsForAsset(1, r), tables.GetCollectionPointsForAsset(2, r),
                                                        tables.GetCollectionPointsForAsset(3, r),
                                                        tables.GetCollectionPointsForAsset(4, r)));
    }
    return texts;
}

}  // namespace pitlune
