#pragma once
// One of the home screen's four crate slots: it shows the record the crate manager holds in its
// slot in one of eight looks (one animator bool per look, exactly one true after the first
// change), and a tap opens a ready crate or the crate info popup. The slot memory that
// outlives the home screen (the crate look last drawn, whether its arrival animation played)
// lives in UICratesSlotStateManager, which Game.UiSessionState holds until the next restart.

#include "app/core/QZLogger.h"
#include "engine/Math.h"
#include "features/crates/Crate.h"
#include "features/crates/CrateRecord.h"
#include "ui/widgets/ViewAnimator.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pitlune {

class UICrateSlotState {
public:
    explicit UICrateSlotState(int32_t index = -1) : id(index) {}
    int32_t id;
    bool m_firstRefresh = true;
    CrateVisualInformation m_visualInfo;
    bool HasTransitionedIn = false;
};

class UICratesSlotStateManager {
public:
    explicit UICratesSlotStateManager(std::shared_ptr<ILogger> logger = {});
    // An index outside 0..3 is logged and answered with a fresh state that is not kept.
    UICrateSlotState& GetCrateSlotState(int32_t index);

private:
    std::array<UICrateSlotState, 4> m_uiCrateSlotStates{UICrateSlotState(0), UICrateSlotState(1), UICrateSlotState(2),
                                                        UICrateSlotState(3)};
    UICrateSlotState m_unkept;
    std::shared_ptr<ILogger> m_logger;
};

struct CrateSlotServices {
    using RecordPtr = std::shared_ptr<CrateRecord>;
    std::function<RecordPtr(int32_t slot)> recordInSlot;
    std::function<bool()> hasServerData;
    std::function<int32_t()> numUnlocking;
    std::function<int32_t()> numCrates;
    std::function<bool(const CrateRecord&)> isInUnlockQueue;
    std::function<int32_t(const CrateRecord&)> queuePositionIndex;
    // The current pit pass has its premium track unlocked.
    std::function<bool()> premiumPassUnlocked;
    std::function<bool()> crateTimerAdsRemaining;
    std::function<void()> routeCrateSlotsChanged;
    std::function<void()> playClick;
    std::function<void(const RecordPtr&)> openCrate;
    std::function<void(int32_t slot)> openInfoPopup;
    // PITPASS_CRATE_QUEUE_NUMBER with the position from 1.
    std::function<std::string(int32_t position)> queueNumberText;
    std::shared_ptr<ILogger> logger;
};

class UICrateSlot {
public:
    enum class State {
        Empty = 0,
        Ready = 1,
        Unlocking = 2,
        Locked = 3,
        Unlockable = 4,
        UnlockingWatchAd = 5,
        InQueue = 6,
        ReadyToQueue = 7
    };
    static const char* StateName(State state);

    UICrateSlot(int32_t slotIndex, UICratesSlotStateManager& states, CrateSlotServices services);

    ViewAnimator m_animator;

    void Refresh();
    void OnClick();
    void SetWillTransition() { m_animator.SetTrigger("WillTransitionIn"); }
    void PlayTransitionIn();
    // The countdown of an unlocking or queued crate reached zero.
    void OnTimerHitZero();

    UICrateSlotState& SlotState() { return m_states.GetCrateSlotState(m_slotIndex); }
    State CurrentState() const { return m_currentState; }
    const std::string& SeriesText() const { return m_seriesText; }
    const std::string& HurryPriceText() const { return m_hurryPriceText; }
    const std::string& QueuePositionText() const { return m_queuePositionText; }
    bool GlowShown() const { return m_glowShown; }
    bool IsFTUECrate = false;

private:
    State DeriveState(const CrateRecord& record);
    void UpdateState();

    int32_t m_slotIndex;
    UICratesSlotStateManager& m_states;
    CrateSlotServices m_services;
    std::shared_ptr<ILogger> m_logger;
    State m_currentState = State::Empty;
    State m_lastState = State::Empty;
    std::string m_seriesText, m_hurryPriceText, m_queuePositionText;
    bool m_glowShown = false;
};

// How a crate slot shows its state on the home screen: the slot's colour and the localisation
// key of the words on it (none for an empty slot).
struct CrateSlotLooks {
    static kiln::Color Colour(UICrateSlot::State state);
    static const char* TextKey(UICrateSlot::State state);
};

}  // namespace pitlune
