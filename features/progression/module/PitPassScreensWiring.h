#pragma once
// The pit pass milestone screen in the program: a screen component the screen manager opens for
// PitPassMilestoneScreen. Each showing builds the milestone screen's logic over the live game's
// pit pass manager for the pass of the payload (PitPassMilestoneScreenData; the running pass
// without one), runs its frame while shown and drops it when the screen leaves. While it is
// shown, a claim's rewards go to its reward popup (2 s late after currency) instead of the pit
// pass row's own. The legendary driver unlock popup is a popup component too: each showing builds
// the unlock screen's logic for the payload's driver (LegendaryDriverUnlockPopupData), runs its
// frame (music dip, card tilt) and its Continue closes the popup and, unless a crate gave the
// driver, goes to the cards screen. The leaving popup (LeavingPitPassPopup, opened by the
// milestone screen's leave button on an ended pass with LeavingPitPassPopupData) closes on
// confirm and then runs its leave action (finish the pass, go home). Main thread only.
//
//     UsePitPassScreens();   // once, before the game runs

#include "app/compose/ShownScreenLogic.h"
#include "engine/Math.h"
#include "features/progression/collection_milestones/LegendaryDriverUnlockViews.h"
#include "features/progression/pit_pass/PitPass.h"
#include "features/progression/module/PitPassRow.h"
#include "features/progression/pit_pass/PitPassMilestoneScreen.h"
#include "features/progression/pit_pass/PitPassPopups.h"
#include "features/progression/pit_pass/PitPassRewardCells.h"
#include "features/progression/pit_pass/PitPassTrackViews.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/ScreenPayloads.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class Button;
}  // namespace kiln

namespace pitlune {
class QuarnText;
}  // namespace pitlune

namespace pitlune::client {

// The milestone screen's header, banner and particle colours, read back from captures.
struct PitPassMilestoneScreenColours {
    static constexpr kiln::Color Banner{0.62f, 0.18f, 0.42f, 1.0f};
    static constexpr kiln::Color Particles{0.10f, 0.10f, 0.16f, 1.0f};
    static constexpr kiln::Color ForceField{0.98f, 0.92f, 0.40f, 1.0f};
    static constexpr kiln::Color Back{0.30f, 0.30f, 0.36f, 1.0f};
    static constexpr kiln::Color Leave{0.80f, 0.22f, 0.18f, 1.0f};
    static constexpr kiln::Color Purchase{0.86f, 0.66f, 0.18f, 1.0f};
    static constexpr kiln::Color Lock{0.05f, 0.05f, 0.05f, 1.0f};
    static constexpr kiln::Color Info{0.20f, 0.55f, 0.95f, 1.0f};
    // A reward row's marks: the divider under a row, the extension down its left edge (the last
    // row reached before one to reach, or before the calendar's hold), the calendar gradient
    // across the top of the first milestone the calendar holds back.
    static constexpr kiln::Color Divider{0.92f, 0.92f, 0.92f, 1.0f};
    static constexpr kiln::Color Extension{0.94f, 0.59f, 0.16f, 1.0f};
    static constexpr kiln::Color CalendarGradient{0.16f, 0.35f, 0.78f, 1.0f};
};

// The bonus bank row's colour by the trigger its view fired (isLocked, isLockedPitPass,
// isUnlocked, isCollectable, isCollected, isCollectLocked).
struct PitPassBankLooks {
    static kiln::Color Colour(std::string_view trigger);
};

// How a reward cell of the milestone list shows its state (the trigger its element fired:
// Claimable, Claimed, FreeLocked, PremiumLocked, Banner): the cell's colour and the localisation
// key of the words under its reward (none before the element set it up).
struct PitPassCellLooks {
    static kiln::Color Colour(std::string_view trigger);
    static const char* TextKey(std::string_view trigger);
};

class UIGamePitPassMilestoneScreen : public QuarnScreenBase {
public:
    UIGamePitPassMilestoneScreen() = default;
    UIGamePitPassMilestoneScreen(const UIGamePitPassMilestoneScreen& other) : QuarnScreenBase(other) {}

    void Awake() override;
    void RefreshContent(const EventParameter& payload) override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    void Update() override;

    // The logic of the showing under way; none while the screen is not shown.
    QZ::PitPass::PitPassMilestoneScreen* Screen() { return m_logic.Get(); }
    // The component of the screen shown now; none when another screen is.
    static UIGamePitPassMilestoneScreen* Shown() { return Logic::Shown(); }

    // The list's rows as last built: one object under "Rows" per row model, each with its
    // ensemble view, a label (the milestone number, the unlock's text, the skip's price, the
    // bank's deposit) and a button (the skip row's skip, the bank row's claim).
    size_t RowCount() const { return m_rows.size(); }
    QZ::PitPass::PitPassEnsembleView* RowView(size_t position) const;
    kiln::GameObject* RowObject(size_t position) const;
    std::string RowText(size_t position) const;
    void PressRowButton(size_t position);
    // A reward row's free or premium cell (none on other rows) and a tap on it (a claim while
    // the cell is claimable).
    QZ::PitPass::PitPassMilestoneRewardElement* RowCell(size_t position, bool premium) const;
    void PressRowCell(size_t position, bool premium);
    // The reward index a reward row's cell shows now: its track's group turns it to the next of
    // the milestone's rewards every k_rewardRotationSeconds of server time, wrapping to the first.
    static constexpr double k_rewardRotationSeconds = 2.0;
    std::optional<size_t> RowCellRewardIndex(size_t position, bool premium) const;
    // A reward cell's last animator trigger ("PremiumLocked", "FreeLocked", "Claimable",
    // "Claimed", "Banner"), whether its "LockIcon" and its reward's "InfoButton" show, and a press
    // of that button (the reward's info popup: a card's card stats popup, the legacy points' one).
    std::string RowCellTrigger(size_t position, bool premium) const;
    bool RowCellPartShown(size_t position, bool premium, const char* part) const;
    void PressRowCellInfo(size_t position, bool premium);
    // The list position the list is centred on.
    int32_t CentredPosition() const { return m_centred; }

    // The header and what sits over the list, each an object under "Canvas": "Title" ("Exhibition
    // N"), "Timer" (the countdown to the pass's end, refreshed each frame; at zero the screen
    // refreshes once; hidden for an ended pass), "Ended" (the ended notice), "BackButton" and
    // "LeaveButton" (the leave asks through the leaving popup), "Banner" (the featured reward and
    // its milestone; a tap scrolls to it) and "Particles" with its "ForceField" marker, which
    // follows the list's scrolling speed.
    bool PartShown(const char* name) const;
    std::string PartText(const char* name) const;  // "Title", "Timer", "Ended", "Banner", "PurchaseButton"
    // The header's bools as last set ("IsPurchased", "IsVisible"); none before a refresh set it.
    std::optional<bool> HeaderBool(const std::string& name) const;
    float ForceFieldY() const { return m_forceFieldY; }
    int32_t BannerPosition() const { return m_bannerPosition; }
    void PressPart(const char* name);  // "BackButton", "LeaveButton", "Banner"

private:
    using Logic = ShownScreenLogic<QZ::PitPass::PitPassMilestoneScreen, UIGamePitPassMilestoneScreen>;
    struct MilestoneRow {
        kiln::GameObject* object = nullptr;
        std::unique_ptr<QZ::PitPass::PitPassEnsembleView> view;
        std::unique_ptr<QZ::PitPass::PitPassMilestoneRewardElement> freeCell, premiumCell;
        // Each track's group over its cell: it rotates the cell through the milestone's rewards.
        std::unique_ptr<QZ::PitPass::PitPassMilestoneRewardElementGroup> freeGroup, premiumGroup;
        std::optional<base::DateTime> unlockAt;  // the unlock row's countdown
        std::function<void()> onUnlock;
        std::string freeTrigger, premiumTrigger;  // the cells' last animator triggers
        // The unlock row's text key and what turns its countdown's text into the label's.
        std::string unlockKey;
        std::function<std::string(const std::string&)> unlockText;
        // The bank row's amounts as its view set them.
        int32_t bankDeposit = 0, bankMax = 0;
    };
    std::optional<base::DateTime> m_nextRewardRotation;
    void Drop();
    QZ::PitPass::PitPassMilestoneScreenWidgets RowWidgets();
    void ReplaceRows(const std::vector<QZ::PitPass::PitPassScrollerModel>& models);
    void LayOutRows();
    void ClearRows();
    void ShowUnlockCountdowns();
    std::vector<std::unique_ptr<MilestoneRow>> m_rows;
    // Rows replaced from inside a row's own callback are freed at the next frame.
    std::vector<std::unique_ptr<MilestoneRow>> m_retiredRows;
    int32_t m_centred = 0;
    bool m_listInteractable = true;
    // The rows were rebuilt or the list scrolled since the last frame (the list's callbacks).
    bool m_viewsUpdated = false, m_scrolled = false;
    std::shared_ptr<QZ::PitPass::PitPass> m_pendingPass;
    std::shared_ptr<QZ::PitPass::PitPass> m_shownPass;  // the pass of the showing under way
    void HeaderWidgets(QZ::PitPass::PitPassMilestoneScreenWidgets& w);
    kiln::GameObject* Part(const char* name) const;
    void ShowPurchaseButton();
    void ShowTimer();
    std::vector<std::pair<std::string, bool>> m_headerBools;
    std::optional<base::DateTime> m_timerEnd;
    std::function<void()> m_timerOnZero;
    std::function<void(int32_t)> m_bannerScroll;
    int32_t m_bannerPosition = -1;
    float m_forceFieldY = 0.0f;
    Logic m_logic;
};

// What the legendary driver unlock popup is opened with.
class LegendaryDriverUnlockPopupData final : public QuarnPopupData {
public:
    LegendaryDriverUnlockPopupData(std::string driverId, bool unlockedFromCrate)
        : DriverId(std::move(driverId)), UnlockedFromCrate(unlockedFromCrate) {}
    std::string DriverId;
    bool UnlockedFromCrate = false;
};

// Its template: the driver's name under the title and "ContinueButton", which continues (to the
// cards screen on the new driver, unless a crate gave him).
class UIGameLegendaryDriverUnlockPopup : public QuarnPopupBase<LegendaryDriverUnlockPopupData> {
public:
    static constexpr float k_musicDipVolume = 0.2f;
    static constexpr float k_musicFadeStep = 0.1f;

    UIGameLegendaryDriverUnlockPopup() = default;
    UIGameLegendaryDriverUnlockPopup(const UIGameLegendaryDriverUnlockPopup& other)
        : QuarnPopupBase(other), m_driverName(other.m_driverName), m_continue(other.m_continue) {}

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<LegendaryDriverUnlockPopupData>& data) override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    void Update() override;

    QZ::CollectionMilestones::LegendaryDriverUnlockScreen* Screen() { return m_logic.Get(); }
    float MusicVolume() const { return m_musicVolume; }
    // The card's rotation, which tilts with the engine's gyroscope (scripted in headless runs)
    // on a device that has one, and stays still on one that has none.
    const QZ::CollectionMilestones::CardRotation& CardRotationShown() const { return m_cardRotation; }
    static UIGameLegendaryDriverUnlockPopup* Shown() { return Logic::Shown(); }

    QuarnText* m_driverName = nullptr;
    kiln::Button* m_continue = nullptr;

private:
    using Logic = ShownScreenLogic<QZ::CollectionMilestones::LegendaryDriverUnlockScreen, UIGameLegendaryDriverUnlockPopup>;
    void Drop();
    std::shared_ptr<LegendaryDriverUnlockPopupData> m_pending;
    Logic m_logic;
    QZ::CollectionMilestones::CardRotation m_cardRotation;
    float m_musicVolume = 1.0f;
};

// What the leaving popup is opened with: the action its confirm runs after it has closed.
class LeavingPitPassPopupData final : public QuarnPopupData {
public:
    explicit LeavingPitPassPopupData(std::function<void()> onLeave) : OnLeave(std::move(onLeave)) {}
    std::function<void()> OnLeave;
};

class UIGameLeavingPitPassPopup : public QuarnPopupBase<LeavingPitPassPopupData> {
public:
    UIGameLeavingPitPassPopup() = default;
    UIGameLeavingPitPassPopup(const UIGameLeavingPitPassPopup& other) : QuarnPopupBase(other) {}

    // Binds the template's confirm and cancel buttons.
    void Awake() override;
    void OnDataReceived(const std::shared_ptr<LeavingPitPassPopupData>& data) override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;

    // The confirm button: closes the popup, then runs the leave action once.
    void OnConfirm();
    // The close button: closes the popup without leaving.
    void OnCancel();
    static UIGameLeavingPitPassPopup* Shown();

private:
    std::function<void()> m_onLeave;
};

// The reward claimed popup (PitPassRewardClaimedPopup, opened with the rewards an award shows):
// one item slot per reward (its text "<type> x<amount>"), the others hidden, the animator's
// "RewardAmount", and the legacy points counter while legacy points are among them. A tap closes it.
class UIGamePitPassRewardClaimedPopup : public QuarnPopupBase<rows::PitPassRewardPopupData> {
public:
    static constexpr size_t k_rewardSlots = 4;
    UIGamePitPassRewardClaimedPopup() = default;
    UIGamePitPassRewardClaimedPopup(const UIGamePitPassRewardClaimedPopup& other) : QuarnPopupBase(other) {}

    void Awake() override;
    void OnDataReceived(const std::shared_ptr<rows::PitPassRewardPopupData>& data) override;
    void OnWillTransitionIn() override;
    void OnHasTransitionedOut() override;
    void OnDestroy() override;
    void OnTap();  // the popup's full-size "Button"

    // The slots' texts as shown (empty for a hidden slot) and the legacy counter's state.
    std::vector<std::string> ShownItems() const;
    bool LegacyPointsCounterShown() const;
    static UIGamePitPassRewardClaimedPopup* Shown();

private:
    QZ::PitPass::PitPassRewardClaimedPopupWidgets Widgets();
    std::vector<RewardData> m_rewards;
};

// The milestone screen's, the unlock popup's and the leaving popup's templates and the award's route to the screen;
// a second call does nothing.
void UsePitPassScreens();

}  // namespace pitlune::client
