// The home screen's crate services in the live game: the four slots' own views over the crate
// manager, their entrance and taps, the free and race crates with their yes/no popups, and the
// race crate's drop rates.
#include "features/home/screen/GameHomeCrates.h"

#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "app/game/IGamePopups.h"
#include "features/crates/CrateManager.h"
#include "features/crates/ui/CrateInfoPopupData.h"
#include "features/crates/ui/CrateSlotView.h"
#include "foundation/EventRouter.h"
#include "ui/core/QuarnScreenManager.h"

#include <array>

namespace pitlune {

namespace {

// The result is null both when the game has no crate manager and when the manager is of another
// type, so callers test it before use. It is looked up again at each call because the closures
// below can outlive a manager.
CrateManager* Crates() { return dynamic_cast<CrateManager*>(Game::CrateManager()); }

// The slots' memory lives as long as the session's UI state: a restart starts it afresh.
std::shared_ptr<UICratesSlotStateManager> SessionSlotStates() {
    const auto& ui = Game::UiSessionState();
    // Without a UI state the new memory is kept by the caller alone, so two calls made then return
    // two separate memories.
    if (!ui) return std::make_shared<UICratesSlotStateManager>();
    // The first home screen of a session creates the memory here; later ones find the same object,
    // which is how a slot's finished entrance is remembered between home screens.
    if (!ui->UiCratesSlotStateManager) ui->UiCratesSlotStateManager = std::make_shared<UICratesSlotStateManager>();
    return ui->UiCratesSlotStateManager;
}

CrateSlotServices SlotServices() {
    CrateSlotServices s;
    s.recordInSlot = [](int32_t slot) {
        const CrateManager* crates = Crates();
        return crates != nullptr ? crates->GetCrateRecordInSlot(slot) : nullptr;
    };
    // Without a manager this answers false, so the slot sees missing server data rather than four
    // crates known to be absent.
    s.hasServerData = [] {
        const CrateManager* crates = Crates();
        return crates != nullptr && crates->HasServerData();
    };
    s.numUnlocking = [] {
        const CrateManager* crates = Crates();
        return crates != nullptr ? crates->NumUnlocking() : 0;
    };
    s.numCrates = [] {
        const CrateManager* crates = Crates();
        return crates != nullptr ? crates->NumCrates() : 0;
    };
    s.isInUnlockQueue = [](const CrateRecord& record) {
        const CrateManager* crates = Crates();
        return crates != nullptr && crates->IsCrateRecordInUnlockQueue(&record);
    };
    s.queuePositionIndex = [](const CrateRecord& record) {
        const CrateManager* crates = Crates();
        return crates != nullptr ? crates->GetCrateRecordQueuePositionIndex(&record) : 0;
    };
    s.routeCrateSlotsChanged = [] { EventRouter::Global().RouteEvent(QZEventCode::CrateSlotsChanged); };
    s.openCrate = [](const CrateSlotServices::RecordPtr& record) {
        if (CrateManager* crates = Crates()) crates->OpenCrate(record, false, {}, {});
    };
    // The slot's crate with the crate manager's drop rates (the popup's drop-rate button).
    s.openInfoPopup = [](int32_t slot) {
        // The provider captures nothing and looks the manager up when the popup asks for the
        // rates, not when the popup is opened.
        CrateInfoPopupData::DropRatesDelegate provider = [](const Crate* crate, DropRatesSuccess onSuccess, DropRatesFailure onFailure) {
            if (CrateManager* crates = Crates()) crates->GetDropRates(crate, std::move(onSuccess), std::move(onFailure));
        };
        QuarnScreenManager::OpenPopup(PopupNames::CrateInfoPopup, CrateInfoPopupData::OfSlot(slot, std::move(provider)));
    };
    return s;
}

// The four slots of one home screen over the session's slot memory.
struct Slots {
    // Sharing ownership keeps this memory alive for the views even if the session's UI state is
    // replaced meanwhile. It is declared before the views so that they are destroyed first.
    std::shared_ptr<UICratesSlotStateManager> states = SessionSlotStates();
    std::array<std::unique_ptr<UICrateSlot>, 4> views;
    Slots() {
        for (int32_t i = 0; i < 4; ++i) views[static_cast<std::size_t>(i)] = std::make_unique<UICrateSlot>(i, *states, SlotServices());
    }
};

// Without a game or its popups nothing is shown and onYes is dropped. An empty yesText leaves the
// button text that the settings start with.
void ShowYesNo(const std::string& content, const std::string& yesText, std::function<void()> onYes) {
    Game* game = Game::Instance();
    IGamePopups* popups = game != nullptr ? game->Popups() : nullptr;
    if (popups == nullptr) return;
    UIPopupSettings settings;
    settings.Content = LocalisedString(content);
    if (!yesText.empty()) settings.YesButtonText = LocalisedString(yesText);
    popups->ShowYesNo(settings, std::move(onYes), {}, {});
}

}  // namespace

// Must run after shell.model has been assigned as a whole, because it writes single services into
// that model and a later assignment would discard them. The closures share one Slots object, which
// lives until the last of them is destroyed.
void FillGameCrateServices(HomeScreenShellServices& shell) {
    auto slots = std::make_shared<Slots>();
    shell.transitionInCrates = [slots](bool onWillTransition) {
        for (auto& slot : slots->views) {
            // Each slot is refreshed, even one whose entrance is then skipped.
            slot->Refresh();
            // A slot that has already come in stays put, but a first-run crate repeats its
            // entrance each time. If slots 0 and 1 have come in and slot 1 holds a first-run
            // crate, only slot 0 is skipped.
            if (!slot->IsFTUECrate && slot->SlotState().HasTransitionedIn) continue;
            // The entrance has two phases: a call with true prepares the slots, and a call with
            // false plays the animation.
            if (onWillTransition) {
                slot->SetWillTransition();
            } else {
                slot->PlayTransitionIn();
            }
        }
    };
    shell.model.updateCrateSlots = [slots] {
        for (auto& slot : slots->views) slot->Refresh();
    };
    shell.clickCrateSlot = [slots](int32_t slot) {
        // An index outside 0 to 3 is ignored, since it would read past the array.
        if (slot >= 0 && slot < 4) slots->views[static_cast<std::size_t>(slot)]->OnClick();
    };
    shell.crateSlotLook = [slots](int32_t slot) -> std::string {
        if (slot < 0 || slot >= 4) return {};
        const UICrateSlot& view = *slots->views[static_cast<std::size_t>(slot)];
        const char* key = CrateSlotLooks::TextKey(view.CurrentState());
        // A state with an empty text key shows no text, so the key is not sent to localisation.
        return *key == '\0' ? std::string() : Game::Localise(key);
    };
    shell.crateSlotColour = [slots](int32_t slot) {
        // An index outside the four slots takes the colour of an empty slot.
        const bool held = slot >= 0 && slot < 4;
        return CrateSlotLooks::Colour(held ? slots->views[static_cast<std::size_t>(slot)]->CurrentState() : UICrateSlot::State::Empty);
    };

    HomeScreenServices& s = shell.model;
    s.checkFreeCrates = [] {
        if (CrateManager* crates = Crates()) crates->CheckForFreeCratesAvailability();
    };
    s.openFreeCrate = [] {
        if (CrateManager* crates = Crates()) crates->OpenFreeCrate({}, {});
    };
    s.openRaceCrate = [] {
        if (CrateManager* crates = Crates()) crates->OpenRaceCrate({}, {});
    };
    s.showNoFreeCratePopup = [](int32_t hours) {
        // With hours at 4 the text reads "A free crate arrives every 4 hours."; the empty
        // arguments keep the default button text and give the yes button no action.
        ShowYesNo("A free crate arrives every " + std::to_string(hours) + " hours.", "", {});
    };
    s.showNoRaceCratePopup = [](std::function<void()> showDropRates) {
        ShowYesNo("Win races to fill the race crate bar.", "Drop rates", std::move(showDropRates));
    };
    s.requestRaceCrateDropRates = [](std::function<void(std::any)> onSuccess,
                                     std::function<void(int32_t, const std::string&)> onFailure) {
        CrateManager* crates = Crates();
        const std::shared_ptr<Crate> crate = crates != nullptr ? crates->GetCrateForPlayerCurrentSeries(CrateType::Race) : nullptr;
        if (!crate) {
            // This failure is reported before the request returns, with code 0, so the caller must
            // be ready for an answer during its own call.
            if (onFailure) onFailure(0, "no race crate for the highest series reached");
            return;
        }
        // The manager gets a raw pointer, while the success callback holds the shared one. The
        // crate therefore stays alive for as long as that callback is kept.
        crates->GetDropRates(
            crate.get(),
            [crate, onSuccess](const std::shared_ptr<CrateDropRates>& rates) {
                // The popup reads its record as the UI events carry records.
                if (onSuccess) onSuccess(ScreenPayload(std::make_shared<UICrateDropRateScreenData>(crate, rates)));
            },
            onFailure);
    };
}

}  // namespace pitlune
