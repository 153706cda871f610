/*
 * Works out which of eight looks a crate slot shows and passes a change of look to the slot's
 * animator. Refresh reads the record through the services, updates the slot's memory, asks
 * DeriveState for the look and ends in UpdateState. That memory belongs to
 * UICratesSlotStateManager, which must outlive the slots that refer to it. Taps go by the record
 * itself, not by the look last derived.
 */
#include "features/crates/ui/CrateSlotView.h"

#include <stdexcept>

namespace pitlune {
namespace {

bool Ask(const std::function<bool()>& f) { return f && f(); }

}  // namespace

UICratesSlotStateManager::UICratesSlotStateManager(std::shared_ptr<ILogger> logger)
    : m_logger(logger ? std::move(logger) : std::make_shared<QZLogger>("UICratesSlotStateManager")) {}

UICrateSlotState& UICratesSlotStateManager::GetCrateSlotState(int32_t index) {
    if (index >= 0 && index < 4) return m_uiCrateSlotStates[static_cast<std::size_t>(index)];
    m_logger->LogException(std::out_of_range("Unable to find a crate slot state for index " + std::to_string(index)));
    m_unkept = UICrateSlotState(index);
    return m_unkept;
}

const char* UICrateSlot::StateName(State state) {
    // In the order of the State values, since the value is the index: 6 gives "InQueue". The names
    // double as the animator's bools.
    static constexpr const char* names[] = {"Empty",      "Ready",            "Unlocking", "Locked",
                                            "Unlockable", "UnlockingWatchAd", "InQueue",   "ReadyToQueue"};
    const auto i = static_cast<std::size_t>(state);
    if (i >= std::size(names)) throw std::out_of_range("UICrateSlot.State");
    return names[i];
}

// The logger is taken from m_services because the parameter has been moved from by then;
// m_services must therefore stay declared before m_logger.
UICrateSlot::UICrateSlot(int32_t slotIndex, UICratesSlotStateManager& states, CrateSlotServices services)
    : m_slotIndex(slotIndex),
      m_states(states),
      m_services(std::move(services)),
      m_logger(m_services.logger ? m_services.logger : std::make_shared<QZLogger>("UICrateSlot")) {}

void UICrateSlot::Refresh() {
    const auto record = m_services.recordInSlot ? m_services.recordInSlot(m_slotIndex) : nullptr;
    UICrateSlotState& slot = SlotState();
    const bool serverData = Ask(m_services.hasServerData);
    if (!record) {
        m_currentState = State::Empty;
        // Forgetting the look here lets a later crate with the same look as the last one still
        // count as an arrival.
        slot.m_visualInfo = CrateVisualInformation::None();
        m_seriesText.clear();
        // Without server data an empty slot proves nothing, so m_firstRefresh stays set and crates
        // that come with the first data are not animated.
        if (serverData) {
            slot.HasTransitionedIn = true;
            slot.m_firstRefresh = false;
        }
        UpdateState();
        return;
    }
    const Crate* crate = record->GetCrate();
    const CrateVisualInformation previous = slot.m_visualInfo;
    slot.m_visualInfo = crate ? crate->VisualInformation() : CrateVisualInformation(record->Type());
    m_seriesText = (!crate || record->IsFTUECrate()) ? std::string() : "S" + std::to_string(crate->Series());
    // Must come before DeriveState, which reads IsFTUECrate to choose between the rush and the
    // advert.
    if (record->IsFTUECrate() != IsFTUECrate) {
        IsFTUECrate = record->IsFTUECrate();
        m_animator.SetBool("IsFTUECrate", IsFTUECrate);
    }
    m_currentState = DeriveState(*record);
    // This test must run before the block below clears m_firstRefresh, or crates found at the
    // first server data would count as arrivals.
    if (!(previous == slot.m_visualInfo) && slot.m_visualInfo.IsValid() && serverData && !slot.m_firstRefresh)
        slot.HasTransitionedIn = false;  // a crate arrived: the home screen animates it in
    if (serverData && slot.m_firstRefresh) {
        slot.m_firstRefresh = false;
        slot.HasTransitionedIn = true;  // crates there at the first server data do not animate
    }
    UpdateState();
}

// Besides the look, this fills the text that goes with it: the queue position for InQueue, the
// rush price for Unlocking. In other states those texts keep their last value, so read them with
// the matching state only.
UICrateSlot::State UICrateSlot::DeriveState(const CrateRecord& record) {
    switch (record.GetCrateUnlockState()) {
        case CrateUnlockState::UnlockNotStarted:
            // Another crate's unlock holds this one back: with one running, the look is
            // ReadyToQueue if the premium pass is unlocked, else Locked.
            if (m_services.numUnlocking && m_services.numUnlocking() != 0)
                return Ask(m_services.premiumPassUnlocked) ? State::ReadyToQueue : State::Locked;
            return State::Unlockable;
        case CrateUnlockState::IsUnlocking: {
            // Queued crates report IsUnlocking too, so the queue is asked first. The position
            // counts from 0 and is shown from 1.
            if (m_services.isInUnlockQueue && m_services.isInUnlockQueue(record)) {
                const int32_t index = m_services.queuePositionIndex ? m_services.queuePositionIndex(record) : 0;
                m_queuePositionText = m_services.queueNumberText ? m_services.queueNumberText(index + 1)
                                                                 : std::to_string(index + 1);
                return State::InQueue;
            }
            // The first-run crate always offers the rush, never the advert.
            if (!IsFTUECrate && Ask(m_services.crateTimerAdsRemaining)) return State::UnlockingWatchAd;
            const auto rush = record.RushCost();
            m_hurryPriceText = rush ? std::to_string(*rush) : std::string();
            return State::Unlocking;
        }
        case CrateUnlockState::Unlocked: return State::Ready;
    }
    return State::Empty;
}

void UICrateSlot::UpdateState() {
    m_glowShown = m_currentState == State::Ready;
    // m_lastState starts as Empty, so a slot that is empty from the start sets no animator bool
    // until its look first changes.
    if (m_currentState == m_lastState) return;
    // Clearing all eight before setting one keeps two looks from being on together; the bound must
    // grow with State.
    for (int i = 0; i < 8; ++i) m_animator.SetBool(StateName(static_cast<State>(i)), false);
    m_logger->Log("Crate slot " + std::to_string(m_slotIndex) + " " + StateName(m_lastState) + " -> " +
                  StateName(m_currentState));
    m_animator.SetBool(StateName(m_currentState), true);
    m_lastState = m_currentState;
}

void UICrateSlot::PlayTransitionIn() {
    SlotState().HasTransitionedIn = true;
    m_animator.SetTrigger("TransitionIn");
}

void UICrateSlot::OnTimerHitZero() {
    // Other slots' looks depend on how many crates are unlocking, so the change is routed when
    // there is more than one crate; this slot refreshes either way.
    if (m_services.numCrates && m_services.numCrates() > 1 && m_services.routeCrateSlotsChanged)
        m_services.routeCrateSlotsChanged();
    Refresh();
}

void UICrateSlot::OnClick() {
    const auto record = m_services.recordInSlot ? m_services.recordInSlot(m_slotIndex) : nullptr;
    if (!record) return;
    if (m_services.playClick) m_services.playClick();
    // Asks the record, not m_currentState, so a crate that became ready since the last Refresh
    // opens instead of showing its info.
    if (record->GetCrateUnlockState() == CrateUnlockState::Unlocked) {
        if (m_services.openCrate) m_services.openCrate(record);
    } else if (m_services.openInfoPopup) {
        m_services.openInfoPopup(m_slotIndex);
    }
}

kiln::Color CrateSlotLooks::Colour(UICrateSlot::State state) {
    const auto rgb = [](int r, int g, int b) { return kiln::Color{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; };
    switch (state) {
        case UICrateSlot::State::Empty: return rgb(60, 60, 60);
        case UICrateSlot::State::Ready: return rgb(40, 150, 70);
        case UICrateSlot::State::Unlocking: return rgb(40, 90, 190);
        case UICrateSlot::State::Locked: return rgb(120, 40, 40);
        case UICrateSlot::State::Unlockable: return rgb(150, 120, 20);
        case UICrateSlot::State::UnlockingWatchAd: return rgb(120, 60, 170);
        case UICrateSlot::State::InQueue: return rgb(30, 120, 140);
        case UICrateSlot::State::ReadyToQueue: return rgb(170, 90, 30);
    }
    return rgb(0, 0, 0);
}

const char* CrateSlotLooks::TextKey(UICrateSlot::State state) {
    switch (state) {
        // An empty slot says so too: the player reads which slot a won crate will take.
        case UICrateSlot::State::Empty: return "CRATE_SLOT_EMPTY";
        case UICrateSlot::State::Ready: return "CRATE_SLOT_READY";
        case UICrateSlot::State::Unlocking: return "CRATE_SLOT_UNLOCKING";
        case UICrateSlot::State::Locked: return "CRATE_SLOT_LOCKED";
        case UICrateSlot::State::Unlockable: return "CRATE_SLOT_UNLOCKABLE";
        case UICrateSlot::State::UnlockingWatchAd: return "CRATE_SLOT_WATCH_TO_UNLOCK";
        case UICrateSlot::State::InQueue: return "CRATE_SLOT_IN_QUEUE";
        case UICrateSlot::State::ReadyToQueue: return "CRATE_SLOT_READY_TO_QUEUE";
    }
    return "";
}

}  // namespace pitlune
