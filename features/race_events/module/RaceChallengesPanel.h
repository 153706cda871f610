#pragma once
// The first-generation race challenge list: one row per challenge of a tier in a scroll list,
// each row with its description, a progress bar for the challenges counted past one, a tick
// when done and its reward tile. Challenges the player's feature-race team cannot complete (a
// required driver not fielded, or the second driver in a single-driver race) show dimmed. The
// list animates the rows' progress towards new values, one row after another, and calls back
// once when every row it started has ended.
//
//     UIRaceChallengesPanel& panel = BuildRaceChallengesPanel(canvas, {0.0f, 0.0f, 1.0f, 0.5f});
//     panel.Init(challenges, race.IsSingleDriverRace);
//     panel.AnimateChallengeProgress({2, 5, 1}, 0.6f, 0.3f, [] { /* every changed row is done */ });

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Vector.h"
#include "features/race_events/feature_races/FeatureRace.h"
#include "sim/race/TeamLoadoutData.h"
#include "ui/core/Tweens.h"
#include "ui/scroll/QZScrollRect.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kiln {
class CanvasGroup;
class GameObject;
}  // namespace kiln

namespace pitlune {

class QuarnImage;
class QuarnText;
class UIMiniRewardItem;
class UIRaceChallengesPanel;

// One row of the list: a scroll list row that fills itself from its panel's challenge at its
// position.
class UIRaceChallengesPanelItem : public QZScrollRectItem {
public:
    static constexpr const char* k_logSectionName = "UIRaceChallengesPanelItem";

    UIRaceChallengesPanelItem() = default;
    UIRaceChallengesPanelItem(const UIRaceChallengesPanelItem& other);

    // Editor values.
    QuarnImage* m_completionTick = nullptr;
    QuarnText* m_descriptionText = nullptr;
    kiln::GameObject* m_progressBar = nullptr;
    QuarnImage* m_progressBarFill = nullptr;  // a filled image
    UIMiniRewardItem* m_rewardItem = nullptr;
    kiln::CanvasGroup* m_contentCanvasGroup = nullptr;
    float m_checkmarkAnimDuration = 0.2f;
    float m_checkmarkPunchScaleAnimAmount = 2.0f;
    float m_checkmarkPunchScaleAnimDuration = 0.15f;
    float m_durationForBinaryChallenges = 0.1f;
    float m_blockedAlpha = 0.3f;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Update() override;

    void Init(UIRaceChallengesPanel* panel) { _objectivesUIParent = panel; }
    UIRaceChallengesPanel* Panel() const { return _objectivesUIParent; }
    // The scroll list's fill: the row at `index`, refreshed; always shown.
    bool SetIndex(int index) override;
    // The panel's challenge at `index`; none logs "Challenge at {0} not found! Ignoring refresh."
    // and leaves the row as it was. Nothing without a panel.
    void Refresh(int index);
    // Empty description, tick hidden; an animation still running ends (its callback runs).
    void ResetValues();
    // Description at the challenge's progress, the bar (only for an amount past one) empty, the
    // tick hidden, the content dimmed to m_blockedAlpha when the player's feature-race team cannot
    // complete it, the reward tile on one line with its quantity apart. Ends an animation still
    // running on the row (its callback runs).
    void Setup(const ClientRaceChallenge& challenge);
    // Set up, then the shown progress runs from the challenge's progress to `toProgress` over
    // `duration` seconds (m_durationForBinaryChallenges for an amount of 0) after `startDelay`,
    // in-out cubic: the bar at the value over the amount, the description at the value rounded
    // half to even. At the end a row that reached its amount shows its tick, fading in over
    // m_checkmarkAnimDuration while its scale is punched by m_checkmarkPunchScaleAnimAmount on
    // every axis over m_checkmarkPunchScaleAnimDuration (vibrato 10, elasticity 1); then the
    // callback runs. Every callback runs once: a row set up again before its end calls it then.
    void Animate(const ClientRaceChallenge& challenge, int32_t toProgress, float duration, float startDelay,
                 std::function<void()> callback);

private:
    bool IsAvailableWithCurrentLoadout(const ClientRaceChallenge& challenge) const;
    void ShowProgress(const ClientRaceChallenge& challenge, float value);
    void ShowTick();
    // Stops the row's tweens, puts the tick's scale back and runs a callback still waiting.
    void StopAnimation();

    UIRaceChallengesPanel* _objectivesUIParent = nullptr;
    tweens::TweenRunner m_tweens;
    std::function<void()> m_pendingCallback;
    std::optional<kiln::Vector3> m_tickRestScale;
};

// The list: the rows live under the scroll rect's layout group.
class UIRaceChallengesPanel : public kiln::Component {
public:
    static constexpr const char* k_logSectionName = "UIRaceChallengesPanel";

    UIRaceChallengesPanel() = default;
    UIRaceChallengesPanel(const UIRaceChallengesPanel& other);

    // Editor values.
    QZScrollRect* m_raceChallengesScrollRect = nullptr;

    // The player's feature-race team loadout the rows check each challenge against. Unset: the
    // game's loadout manager's feature-race loadout; with neither, every challenge shows as
    // available.
    std::function<std::optional<TeamLoadoutData>()> LoadoutSource;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    // Keeps the challenges, spawns a row for each (rows of a longer earlier list are hidden),
    // points the rows at this panel and refreshes them.
    void Init(std::vector<ClientRaceChallenge> raceChallenges, bool isSingleDriverRace);
    // Each row refreshes with its position.
    void Refresh();
    // The challenge at `index`; out of range logs "Index {0} is out of range for _challengeData"
    // and gives false.
    bool TryGetRaceChallenge(int index, const ClientRaceChallenge*& challenge) const;
    // For each index i of `to`: a row missing logs "Trying to animate a race challenge UI element
    // outside of range! Index: {0} | UI element count = {1}" and is passed over, a challenge
    // already at to[i] is skipped, and any other row animates towards to[i] over
    // `durationPerChallenge`, starting `delayBetweenElements` x (rows started before it) from now.
    // The callback runs once, when the last started row has ended, or at once when none started.
    void AnimateChallengeProgress(const std::vector<int32_t>& to, float durationPerChallenge, float delayBetweenElements,
                                  std::function<void()> callback);

    bool IsSingleDriverRace() const { return m_isSingleDriverRace; }
    const std::vector<ClientRaceChallenge>& RaceChallenges() const { return _raceChallenges; }
    // The rows in use, in order.
    const std::vector<UIRaceChallengesPanelItem*>& Items() const { return _uiItems; }

private:
    std::vector<UIRaceChallengesPanelItem*> _uiItems;
    std::vector<ClientRaceChallenge> _raceChallenges;
    bool m_isSingleDriverRace = false;
};

// The template's flat colours, so a capture can be read back by pixel.
namespace RaceChallengesPanelColours {
inline constexpr kiln::Color Background{0.05f, 0.07f, 0.16f, 1.0f};
inline constexpr kiln::Color Row{0.16f, 0.22f, 0.45f, 1.0f};
inline constexpr kiln::Color Bar{0.1f, 0.1f, 0.14f, 1.0f};
inline constexpr kiln::Color BarFill{0.95f, 0.75f, 0.1f, 1.0f};
inline constexpr kiln::Color Tick{0.2f, 0.85f, 0.35f, 1.0f};
}  // namespace RaceChallengesPanelColours

// The list's template under `parent` at `anchors`: a background, the scroll rect with its
// vertical layout and the row template (content group with the description, the bar and its
// fill, the reward tile; the tick beside it), each part a flat colour.
UIRaceChallengesPanel& BuildRaceChallengesPanel(kiln::GameObject& parent, kiln::Rect anchors);

}  // namespace pitlune
