#pragma once
// Trigger-based tutorials after the first-run flow: a tutorial names the moment it may start,
// conditions that must all hold and steps run one after the other, one step per frame poll.
// Each step type keeps its configured fields in a record (`Config`) that a run copies into a
// fresh step, so run-time fields start at their defaults on every run.

#include "backend/api/FTUEFlags.h"
#include "backend/persistence/Save.h"
#include "engine/Vector.h"
#include "ui/core/UIEnums.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::Tutorials {

enum class TutorialTrigger : int32_t {
    None = 0,
    OnHomeScreenShow = 1,
    OnAutomaticPitStop = 2,
    OnRaceStarted = 3,
    OnCardsScreenComponentsOverlayShow = 4,
    OnWhatsNewPopupClosed = 5,
    OnObjectivesScreenOpened = 6,
    OnSeriesItemUnlock = 7,
};

enum class DataKey : int32_t { None = 0, DriverIndex = 1, TyreType = 2 };

using RunData = std::map<DataKey, std::any>;

// What a narrator step asks its overlay to show: the dialog's text (none on the focus overlay),
// whether the screen darkens and input outside the spot is blocked, the delay before the
// highlight, and the highlighted spot (anchors and pivot as fractions of the parent, position and
// size in canvas units).
struct NarratorShow {
    std::string messageKey;
    bool shouldDarkenScreen = false;
    bool shouldBlockInput = false;
    float displayHighlightDelay = 0.0f;
    kiln::Vector2 anchorMin{}, anchorMax{}, anchoredPosition{}, sizeDelta{}, pivot{};
};

// What the DRS card search found in the components tab; the highlight is up only for `Found`.
enum class DrsCardSearch : int32_t { Found = 0, NoOverlay = 1, NoRoot = 2, NoCard = 3, FoundWithoutTag = 4 };

// The offers a store condition or step looks for.
enum class OfferSearchCriteria : int32_t { None = 0, DrsComponentInRewards = 1 };

// What tutorials reach of the game; an empty member is a missing service.
// A component card the player owns, as the DRS inventory condition reads it.
struct OwnedComponentCard {
    int32_t season = 0;
    bool rearWing = false;
    float drs = 0.0f;
};

struct TutorialServices {
    // One save the caller keeps alive (tools and tests); `currentSave` wins when set.
    Save* save = nullptr;
    // The game's save, found each time it is read or written: the game replaces its save when
    // another account's data is wiped, so the game's tutorials keep no pointer to one.
    std::function<Save*()> currentSave;
    Save* SaveNow() const { return currentSave ? currentSave() : save; }
    std::function<EFTUEFlagState(EFTUEServerFlag)> ftueFlagState;
    std::function<void(EFTUEServerFlag, EFTUEFlagState)> setServerFlag;  // no callbacks
    // The local player's car of a driver index in the current race: none without race or car;
    // the callback answers whether it is in the pit lane.
    std::function<std::optional<std::function<bool()>>(int driverIndex)> playerCarInPitLane;
    // The narrator overlay: brought up on request, loaded when ready, its dialog up until the
    // player dismisses it. An overlay that never loads is given up after overlayLoadLimitSeconds.
    std::function<void()> requestNarratorOverlay;
    std::function<bool()> narratorOverlayLoaded;
    std::function<void(const std::string& messageKey)> showNarratorDialog;
    std::function<bool()> narratorDialogVisible;
    std::function<void()> closeNarratorDialog;
    float overlayLoadLimitSeconds = 10.0f;
    // The full-scale narrator overlay and the focus overlay: nothing opens them by name, so their
    // steps bring the tutorials overlay up (as above) and then take their own instance, when it
    // is loaded. The show call sets the overlay's flag; the player's dismissal (or the close
    // call, which hides and closes) clears it.
    std::function<bool()> fullScaleOverlayLoaded;
    std::function<void(const NarratorShow&)> showFullScaleDialog;
    std::function<bool()> fullScaleDialogVisible;
    std::function<void()> closeFullScaleDialog;
    std::function<bool()> focusOverlayLoaded;
    std::function<void(const NarratorShow&)> showFocus;
    std::function<bool()> focusOverlayShown;
    std::function<void()> closeFocus;
    // The cards screen's components tab: brought up on the cards screen (going there first
    // unless the car customisation screen is open) and scrolled to a part type; the scroll
    // answers false without a components overlay, the bring-up false when the current screen is
    // not the cards screen.
    std::function<bool()> bringUpComponentsTab;
    std::function<bool(int32_t carpartType)> scrollComponentsToCarPart;
    // Finds the first owned DRS rear-wing card below the named object of the components tab and,
    // when found with a tag, tags it and highlights it through the first-run overlay's blocker.
    std::function<DrsCardSearch(const std::string& rootObjectName, const std::string& targetTag)> highlightDrsRearWingCard;
    // The current store offer with a DRS component in its rewards (its index among the current
    // offers), and the store screen opened on an offer by that index.
    std::function<std::optional<int>()> findDrsOfferIndex;
    // The component cards the player owns, and the player's season (the session's).
    std::function<std::vector<OwnedComponentCard>()> ownedComponentCards;
    std::function<int32_t()> userSeason;
    std::function<void(int offerIndex)> showOfferInStore;
    // The race client's confirmed pit stops (driver index, tyre type) on the event router.
    std::function<void(std::function<void(int driverIndex, int tyreType)>)> subscribeConfirmPitStop;
    std::function<void()> disposeConfirmPitStop;
    // The race screen's team radio for a driver, the message key localised by the game.
    std::function<void(int driverIndex, const std::string& messageKey)> teamRadio;
    // The race screen's camera mode (0 default, 1 cinematic) and its focus on a driver; false
    // when the race screen is not the current screen (nothing changes then).
    std::function<bool(int cameraMode, int driverIndex)> focusDriver;
    // The screen manager: go to or open, and whether it reports them open.
    std::function<void(ScreenNames)> goToScreen;
    std::function<bool(ScreenNames)> isScreenOpen;
    std::function<void(PopupNames)> openPopup;
    std::function<bool(PopupNames)> isPopupOpen;
    std::function<void(OverlayNames)> openOverlay;
    std::function<bool(OverlayNames)> isOverlayOpen;
    // Hides the first-run overlay's input blocker outside the flow, dialog included.
    std::function<void()> deactivateFtueOverlay;
    // The analytics event "Tutorial.Step" (name, screen and action by their numbers).
    std::function<void(int name, int screen, int action)> tutorialStepAnalytics;
    std::function<void(const std::string& section, const std::string& text)> log;
    std::function<void(const std::string& section, const std::string& text)> logWarning;
    std::function<void(const std::string& section, const std::string& text)> logError;
};

class TutorialStep {
public:
    virtual ~TutorialStep() = default;
    // A fresh step of the same type with the same configured fields.
    virtual std::unique_ptr<TutorialStep> Fresh() const = 0;
    // False ends the run (a step that cannot run without what an earlier step stored).
    virtual bool Setup(const std::string& logSection, RunData& data, const TutorialServices& services);
    virtual void ShowStep() {}
    virtual void Dispose() {}
    // Polled once per frame with the frame time until true.
    virtual bool HasFinished(float deltaTime) = 0;
    virtual std::string TutorialLabel() const = 0;
    // Set by a step that found it cannot go on: the run ends after this step.
    bool m_failed = false;

protected:
    void Log(const std::string& text) const;
    void LogWarning(const std::string& text) const;
    void LogError(const std::string& text) const;
    std::string m_logSection;
    RunData* m_data = nullptr;
    const TutorialServices* m_services = nullptr;
};

// Shared Fresh(): copies the configured record only.
template <typename Derived>
class StepOf : public TutorialStep {
public:
    std::unique_ptr<TutorialStep> Fresh() const override {
        auto copy = std::make_unique<Derived>();
        copy->m_config = static_cast<const Derived&>(*this).m_config;
        return copy;
    }
};

class TutorialCondition {
public:
    virtual ~TutorialCondition() = default;
    virtual bool ShouldShow(const TutorialServices& services) const = 0;
};

class FTUEServerFlagState : public TutorialCondition {
public:
    EFTUEServerFlag _serverFeatureFlagKey = EFTUEServerFlag::None;
    EFTUEFlagState _flagState = EFTUEFlagState::NotStarted;
    bool ShouldShow(const TutorialServices& s) const override;
};

class SaveState : public TutorialCondition {
public:
    TutorialKey m_saveKey = TutorialKey::AutomaticPitStopTutorial;
    bool m_state = false;
    bool ShouldShow(const TutorialServices& s) const override;
};

class HasReachedSeries : public TutorialCondition {
public:
    int m_targetSeriesIndex = 0;
    bool ShouldShow(const TutorialServices& s) const override;
};

class HasOfferInStore : public TutorialCondition {
public:
    OfferSearchCriteria _searchCriteria = OfferSearchCriteria::None;
    bool _shouldHaveThisOfferAvailable = true;
    bool ShouldShow(const TutorialServices& s) const override;
};

// Whether the player owns a DRS rear wing of the current season, against the field.
class CheckDrsComponentInventory : public TutorialCondition {
public:
    bool _shouldDrsComponentBeOwned = true;
    bool ShouldShow(const TutorialServices& s) const override;
};

class Tutorial {
public:
    std::string m_name;
    bool m_editorOnly = false;
    TutorialTrigger m_tutorialTrigger = TutorialTrigger::None;
    std::vector<std::shared_ptr<TutorialCondition>> m_conditions;
    std::vector<std::shared_ptr<TutorialStep>> m_steps;  // an element may be empty
    bool m_forceShow = false;

    std::string LogSectionName() const { return "Tutorial::" + m_name; }
    bool IsRunning() const { return m_running; }
    bool ShouldShow(const TutorialServices& s) const;
    void StartTutorial(const TutorialServices& s);
    // One frame of the run.
    void Update(float deltaTime);
    void Dispose();

private:
    bool BeginStep();
    void Finish();

    const TutorialServices* m_services = nullptr;
    bool m_running = false;
    size_t m_index = 0;
    size_t m_count = 0;
    RunData m_data;
    std::unique_ptr<TutorialStep> m_currentStep;
};

// Starts the first showable tutorial of a routed trigger unless one of that trigger runs.
class TutorialsManager {
public:
    TutorialsManager(std::vector<std::shared_ptr<Tutorial>> available, TutorialServices services, bool inEditor = false);
    void StartAvailableTutorial(TutorialTrigger trigger);
    void Update(float deltaTime);
    void Dispose();
    const std::vector<TutorialTrigger>& SubscribedTriggers() const { return m_triggers; }

private:
    TutorialServices m_services;
    std::map<TutorialTrigger, std::vector<std::shared_ptr<Tutorial>>> m_tutorialsPerTrigger;
    std::vector<TutorialTrigger> m_triggers;  // one subscription per distinct trigger
};

}  // namespace pitlune::Tutorials
