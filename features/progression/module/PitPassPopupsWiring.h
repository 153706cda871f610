#pragma once
// The pit pass's small popups in the program, each a code-built template over its logic in
// features/progression/pit_pass, with its labels, buttons and bar as references of the component:
// - ExhibitionWelcomePopup (opened by the home arrival with the pass): the title with the pass's
//   number, the featured rewards display; its button goes to the pass's milestone screen;
// - PitPassPurchasePopup (PitPassPurchasePopupPayload): price, number, team principal, ends-in
//   countdown, featured rewards; buy runs the store purchase through the pit pass manager, and
//   the manager's purchase event opens the milestone screen and PitPassPremiumUnlockedPopup;
// - PitPassSkipMilestonePopup (PitPassSkipMilestonePayload, opened by the skip row): its price
//   on the button, the trophies it gives, the trophy bar filled after the skip;
// - PitPassPremiumUnlockedPopup: the premium unlock; its Continue ends the unlock (the club gift
//   for a club member, else the unlock finished event);
// - PitPassClubGiftPopup: the club gift notice; its dismissal finishes the unlock.
// Main thread only.

#include "features/progression/pit_pass/PitPassExhibitionWelcome.h"
#include "features/progression/pit_pass/PitPassPopups.h"
#include "features/progression/pit_pass/PitPassRewardCells.h"
#include "engine/ui/Selectable.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"

#include <memory>
#include <string>

namespace pitlune::client {

// The templates' colours, for captures read back by position.
struct PitPassPopupColours {
    static constexpr kiln::Color Welcome{0.10f, 0.14f, 0.30f, 1.0f};
    static constexpr kiln::Color Purchase{0.24f, 0.12f, 0.30f, 1.0f};
    static constexpr kiln::Color Skip{0.10f, 0.24f, 0.26f, 1.0f};
    static constexpr kiln::Color PremiumUnlocked{0.32f, 0.24f, 0.06f, 1.0f};
    static constexpr kiln::Color ClubGift{0.08f, 0.26f, 0.12f, 1.0f};
    static constexpr kiln::Color BonusBankUnlock{0.30f, 0.20f, 0.04f, 1.0f};
    static constexpr kiln::Color Button{0.15f, 0.60f, 0.25f, 1.0f};
    static constexpr kiln::Color BarEmpty{0.24f, 0.24f, 0.28f, 1.0f};
    static constexpr kiln::Color BarFill{0.98f, 0.78f, 0.20f, 1.0f};
};

// Where the templates put their button and the skip popup its bar: fractions of the screen from
// the bottom left (the bar's left end and its height's middle).
struct PitPassPopupLayout {
    static constexpr float ButtonX = 0.5f, ButtonY = 0.24f;
    static constexpr float BarLeft = 0.15f, BarWidth = 0.7f, BarY = 0.45f;
};

class PitPassPurchasePopupPayload final : public QuarnPopupData {
public:
    explicit PitPassPurchasePopupPayload(std::shared_ptr<QZ::PitPass::PitPassPurchasePopupData> data) : Data(std::move(data)) {}
    std::shared_ptr<QZ::PitPass::PitPassPurchasePopupData> Data;
};

class PitPassSkipMilestonePayload final : public QuarnPopupData {
public:
    explicit PitPassSkipMilestonePayload(QZ::PitPass::PitPassSkipMilestonePopupData data) : Data(data) {}
    QZ::PitPass::PitPassSkipMilestonePopupData Data;
};

// The featured rewards display of the welcome and purchase popups: one cell, the shown reward as
// "<type> x<amount>" and the milestone's number under it.
class PitPassFeaturedRewardsLabel {
public:
    PitPassFeaturedRewardsLabel() = default;
    void Initialise(const std::shared_ptr<QZ::PitPass::PitPass>& pass, QuarnText* reward);
    int32_t ShownMilestone() const { return m_display ? m_display->ShownMilestone() : -1; }

private:
    std::unique_ptr<QZ::PitPass::PitPassMilestoneRewardElement> m_cell;
    std::unique_ptr<QZ::PitPass::PitPassFeaturedRewardsDisplay> m_display;
};

class UIGameExhibitionWelcomePopup final : public QuarnScreenBase, public IQuarnPopup {
public:
    UIGameExhibitionWelcomePopup() = default;
    UIGameExhibitionWelcomePopup(const UIGameExhibitionWelcomePopup& other)
        : QuarnScreenBase(other), IQuarnPopup(other), m_title(other.m_title), m_featuredReward(other.m_featuredReward),
          m_button(other.m_button) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void RefreshContent(const EventParameter& payload) override;
    void OnPressed();
    int32_t ShownFeaturedMilestone() const { return m_featured.ShownMilestone(); }

    QuarnText* m_title = nullptr;
    QuarnText* m_featuredReward = nullptr;
    kiln::Button* m_button = nullptr;

private:
    std::shared_ptr<QZ::PitPass::ExhibitionWelcomePopupData> m_data;
    PitPassFeaturedRewardsLabel m_featured;
};

class UIGamePitPassPurchasePopup final : public QuarnPopupBase<PitPassPurchasePopupPayload> {
public:
    UIGamePitPassPurchasePopup() = default;
    UIGamePitPassPurchasePopup(const UIGamePitPassPurchasePopup& other)
        : QuarnPopupBase(other), m_price(other.m_price), m_exhibition(other.m_exhibition), m_percentage(other.m_percentage),
          m_principalName(other.m_principalName), m_endsIn(other.m_endsIn), m_featuredReward(other.m_featuredReward),
          m_buyButton(other.m_buyButton) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void OnDataReceived(const std::shared_ptr<PitPassPurchasePopupPayload>& data) override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    void Update() override;

    QuarnText* m_price = nullptr;
    QuarnText* m_exhibition = nullptr;
    QuarnText* m_percentage = nullptr;
    QuarnTextPro* m_principalName = nullptr;  // "{name}, <b>{team}</b>"
    QuarnText* m_endsIn = nullptr;
    QuarnText* m_featuredReward = nullptr;
    kiln::Button* m_buyButton = nullptr;

private:
    void ShowEndsIn();
    std::unique_ptr<QZ::PitPass::PitPassPurchasePopup> m_logic;
    PitPassFeaturedRewardsLabel m_featured;
    base::DateTime m_endsAt;
    bool m_counting = false;
};

class UIGamePitPassSkipMilestonePopup final : public QuarnPopupBase<PitPassSkipMilestonePayload> {
public:
    UIGamePitPassSkipMilestonePopup() = default;
    UIGamePitPassSkipMilestonePopup(const UIGamePitPassSkipMilestonePopup& other)
        : QuarnPopupBase(other), m_buttonText(other.m_buttonText), m_extraTrophies(other.m_extraTrophies), m_bar(other.m_bar),
          m_barFill(other.m_barFill), m_skipButton(other.m_skipButton) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void OnDataReceived(const std::shared_ptr<PitPassSkipMilestonePayload>& data) override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    void Update() override;

    QZ::PitPass::PitPassSkipMilestonePopup* Logic() { return m_logic.get(); }

    QuarnText* m_buttonText = nullptr;
    kiln::GameObject* m_extraTrophies = nullptr;  // its text and fade group
    kiln::GameObject* m_bar = nullptr;
    kiln::GameObject* m_barFill = nullptr;  // stretched over the bar by the fill
    kiln::Button* m_skipButton = nullptr;

private:
    void ShowBar();
    std::unique_ptr<QZ::PitPass::PitPassSkipMilestonePopup> m_logic;
};

// The premium unlock and the club gift notice: a button that ends them.
class UIGamePitPassUnlockPopup final : public QuarnPopupBase<QuarnPopupData> {
public:
    UIGamePitPassUnlockPopup() = default;
    UIGamePitPassUnlockPopup(const UIGamePitPassUnlockPopup& other) : QuarnPopupBase(other), m_button(other.m_button) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void OnPressed();

    kiln::Button* m_button = nullptr;
};

// The five popups' templates; a second call does nothing.
void UsePitPassPopups();

// The purchase popup for the pass from the given source, its price from the store's product.
void OpenPitPassPurchasePopup(const std::shared_ptr<QZ::PitPass::PitPass>& pass, const std::string& source);

}  // namespace pitlune::client
