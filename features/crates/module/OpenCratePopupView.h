#pragma once
// The crate opening as the game draws it (PopupNames::OpenCratePopup), opened with the
// UIOpenCratePopup::Data any feature hands over: one card at a time with what it gives and how
// many prizes are left, a tap on the card for the next, a skip straight to the summary, then the
// summary of the crate's rewards; after the last crate's summary a tap closes the popup, which
// raises CrateRewardsAnimationFinished and, once gone, runs the payload's "gone" callback. The
// designers' clips call the sequence's animation events; this template has none, so the view
// calls them where a clip would (a card shows, hides, rests).
//
//     UseOpenCratePopup();   // the crates module, before the game's scene is built

#include "engine/Math.h"
#include "features/crates/UIOpenCratePopup.h"
#include "features/crates/ui/OpenCrateSequence.h"
#include "ui/core/QuarnPopupBase.h"

#include <array>
#include <functional>
#include <memory>

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {
class QuarnText;
}  // namespace pitlune

namespace pitlune::client {

class UIGameOpenCratePopup final : public QuarnPopupBase<UIOpenCratePopup::Data> {
public:
    static constexpr std::size_t k_summaryTiles = 8;
    // The template's looks: the card on show and the summary's panel.
    static constexpr kiln::Color k_cardColour{0.55f, 0.40f, 0.12f, 1.0f};
    static constexpr kiln::Color k_summaryColour{0.14f, 0.30f, 0.22f, 1.0f};

    UIGameOpenCratePopup() = default;
    UIGameOpenCratePopup(const UIGameOpenCratePopup& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void RefreshContent(const EventParameter& payload) override;
    void OnDataReceived(const std::shared_ptr<UIOpenCratePopup::Data>& data) override;
    void OnHasTransitionedOut() override;
    void Update() override;

    const UIOpenCrateAnimation* Sequence() const { return m_sequence.get(); }

    QuarnText* m_crateName = nullptr;
    kiln::GameObject* m_card = nullptr;
    QuarnText* m_rewardLabel = nullptr;
    QuarnText* m_rewardQuantity = nullptr;
    // The prize card: its title (the card's rarity, the currency's or boost's name), the count
    // from what the player held before the reward to what he holds now ("12/50" for a card,
    // "x3" at its last level), the card's level and the hint that it can be upgraded.
    QuarnText* m_prizeTitle = nullptr;
    QuarnText* m_prizeCount = nullptr;
    QuarnText* m_cardLevel = nullptr;
    QuarnText* m_upgradeHint = nullptr;
    QuarnText* m_prizesLeft = nullptr;
    kiln::GameObject* m_summary = nullptr;
    QuarnText* m_summaryTitle = nullptr;
    std::array<QuarnText*, k_summaryTiles> m_summaryTiles{};
    kiln::Button* m_tapArea = nullptr;
    kiln::Button* m_skipButton = nullptr;

private:
    void Tap();
    void Skip();
    // The card on show, or the summary, as the sequence left them.
    void Show();
    // The prize card of the reward on show.
    void ShowPrizeCard(const RewardData& reward);

    std::unique_ptr<UIOpenCrateAnimation> m_sequence;
    std::function<void()> m_onGone;
    bool m_closePending = false;
};

void UseOpenCratePopup();

}  // namespace pitlune::client
