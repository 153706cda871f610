#pragma once
// The tutorial steps: the narrator dialog, the race screen's team radio and driver focus,
// opening screens, popups and overlays and waiting for them, waiting a time, for a confirmed pit
// stop and for the player's car in the pit lane, hiding the first-run overlay, writing server
// flags and save keys, the tutorial analytics and log lines.

#include "features/ftue/Tutorials.h"

namespace pitlune::Tutorials {

class ShowNadira : public StepOf<ShowNadira> {
public:
    struct Config {
        std::string m_message;
        float m_messageVisibleSeconds = 0.0f;  // 0 or less: until the player taps
    } m_config;
    void ShowStep() override;
    bool HasFinished(float deltaTime) override;
    void Dispose() override { m_waiting = false; }
    std::string TutorialLabel() const override { return "Show Nadira for " + m_config.m_message; }

private:
    bool m_waiting = false;
    bool m_shown = false;
    float m_elapsed = 0.0f;
};

// The configured fields of the full-scale and focus narrator steps.
struct NarratorFields {
    std::string m_message;                 // not read by the focus step
    float m_messageVisibleSeconds = 0.0f;  // see each step
    float m_displayHighlightDelay = 0.0f;
    bool m_shouldDarkenScreen = false;
    bool m_shouldBlockInput = false;
    kiln::Vector2 m_anchorMin{}, m_anchorMax{}, m_anchoredPosition{}, m_sizeDelta{}, m_pivot{};
    NarratorShow Show() const;
};

// A narrator step on an overlay that only loads with the tutorials overlay: brings that one up,
// takes its own overlay's instance once it is loaded (none: "not defined", the step ends), shows
// it and waits for the player or the time. An overlay that never loads is given up after the
// services' limit.
template <typename Derived>
class OverlayNarratorStepOf : public StepOf<Derived> {
public:
    void ShowStep() override;
    bool HasFinished(float deltaTime) override;
    void Dispose() override { m_waiting = false; }

private:
    bool m_waiting = false;
    bool m_shown = false;
    float m_elapsed = 0.0f;
};

// The narrator's dialog on the full-scale overlay; closed by the step once its visible seconds
// have passed (0 or less: at the first check after it is shown), or ended by the player's tap.
class ShowNadiraFullScale : public OverlayNarratorStepOf<ShowNadiraFullScale> {
public:
    NarratorFields m_config;
    std::string TutorialLabel() const override { return "Show Nadira Full Scale for " + m_config.m_message; }
    static constexpr const char* k_notDefined = "Tutorials Overlay is not defined.";
    static constexpr bool k_alwaysTimed = true;
    static bool Loaded(const TutorialServices& s) { return s.fullScaleOverlayLoaded && s.fullScaleOverlayLoaded(); }
    static void Show(const TutorialServices& s, const NarratorFields& f) {
        if (s.showFullScaleDialog) s.showFullScaleDialog(f.Show());
    }
    static bool Visible(const TutorialServices& s) { return s.fullScaleDialogVisible && s.fullScaleDialogVisible(); }
    static void Close(const TutorialServices& s) {
        if (s.closeFullScaleDialog) s.closeFullScaleDialog();
    }
};

// A highlight without text on the focus overlay; waits like the narrator dialog: for the player's
// tap, or at most the visible seconds when above 0.
class ShowFocus : public OverlayNarratorStepOf<ShowFocus> {
public:
    NarratorFields m_config;
    std::string TutorialLabel() const override { return "Show Focus"; }
    static constexpr const char* k_notDefined = "Focus Overlay is not defined.";
    static constexpr bool k_alwaysTimed = false;
    static bool Loaded(const TutorialServices& s) { return s.focusOverlayLoaded && s.focusOverlayLoaded(); }
    static void Show(const TutorialServices& s, const NarratorFields& f) {
        NarratorShow show = f.Show();
        show.messageKey.clear();
        if (s.showFocus) s.showFocus(show);
    }
    static bool Visible(const TutorialServices& s) { return s.focusOverlayShown && s.focusOverlayShown(); }
    static void Close(const TutorialServices& s) {
        if (s.closeFocus) s.closeFocus();
    }
};

// The cards screen's components tab scrolled to a part type (ComponentCard's part numbers).
class ScrollToCarComponentType : public StepOf<ScrollToCarComponentType> {
public:
    static constexpr const char* k_logSection = "UICardsScreenComponentsOverlay";
    static constexpr int32_t k_engine = 2;
    struct Config {
        int32_t m_carpartType = k_engine;
    } m_config;
    void ShowStep() override;
    bool HasFinished(float) override { return m_finished; }
    std::string TutorialLabel() const override;

private:
    bool m_finished = false;
};

// Highlights the player's DRS rear-wing card in the components tab; the highlight stays up until
// the first-run overlay hides again.
class HighlightDrsRearWingCard : public StepOf<HighlightDrsRearWingCard> {
public:
    static constexpr const char* k_logSection = "HighlightDrsRearWingCard";
    struct Config {
        std::string m_rearWingContentObjectName = "RearWingItemList";
        std::string m_targetTag = "DrsRearWingFtueTag";
    } m_config;
    void ShowStep() override;
    bool HasFinished(float) override { return m_finished; }
    std::string TutorialLabel() const override { return "Highlight DRS Rear Wing Card"; }

private:
    bool m_finished = false;
};

// Opens the store on the offer the search criteria find; nothing when none qualifies.
class ShowOfferInStore : public StepOf<ShowOfferInStore> {
public:
    static constexpr const char* k_logSection = "ShowOfferInStore";
    struct Config {
        OfferSearchCriteria _searchCriteria = OfferSearchCriteria::None;
    } m_config;
    void ShowStep() override;
    bool HasFinished(float) override { return _finished; }
    std::string TutorialLabel() const override;

private:
    bool _finished = false;
};

class WaitConfirmPitStopEvent : public StepOf<WaitConfirmPitStopEvent> {
public:
    struct Config {
    } m_config;
    // The race client's confirmed pit stop: only the first after ShowStep is stored.
    void StoreData(int driverIndex, int tyreType);
    void ShowStep() override;
    void Dispose() override;
    bool HasFinished(float) override { return m_finished; }
    std::string TutorialLabel() const override { return "Wait Confirm Pit Stop"; }

private:
    bool m_finished = false;
    bool m_subscribed = false;
};

class WaitPlayerDriverPitLane : public StepOf<WaitPlayerDriverPitLane> {
public:
    struct Config {
    } m_config;
    bool Setup(const std::string& logSection, RunData& data, const TutorialServices& services) override;
    bool HasFinished(float) override { return m_inPitLane && m_inPitLane(); }
    std::string TutorialLabel() const override { return "Wait to enter Pit Lane"; }

private:
    std::function<bool()> m_inPitLane;
};

class SetFTUEServerFlag : public StepOf<SetFTUEServerFlag> {
public:
    struct Config {
        EFTUEServerFlag _serverFeatureFlagKey = EFTUEServerFlag::None;
        EFTUEFlagState _flagState = EFTUEFlagState::NotStarted;
    } m_config;
    void ShowStep() override;
    bool HasFinished(float) override { return true; }
    std::string TutorialLabel() const override;
};

class SetSaveState : public StepOf<SetSaveState> {
public:
    struct Config {
        TutorialKey m_saveKey = TutorialKey::AutomaticPitStopTutorial;
        bool m_state = false;
    } m_config;
    void ShowStep() override;
    bool HasFinished(float) override { return true; }
    std::string TutorialLabel() const override;
};

// A step that reads the run's driver index: without one stored by an earlier step the run ends.
template <typename Derived>
class DriverStepOf : public StepOf<Derived> {
public:
    bool Setup(const std::string& logSection, RunData& data, const TutorialServices& services) override;

protected:
    int m_driverIndex = 0;
};

class ShowTeamRadio : public DriverStepOf<ShowTeamRadio> {
public:
    struct Config {
        std::string m_message;
    } m_config;
    void ShowStep() override;
    bool HasFinished(float) override { return true; }
    std::string TutorialLabel() const override { return "Show Team Radio for Driver"; }
};

class FocusDriver : public DriverStepOf<FocusDriver> {
public:
    struct Config {
        int m_cameraMode = 0;  // 0 Default, 1 Cinematic
    } m_config;
    void ShowStep() override;
    bool HasFinished(float) override { return true; }
    std::string TutorialLabel() const override;
};

class OpenScreen : public StepOf<OpenScreen> {
public:
    struct Config {
        ScreenNames m_targetScreen = ScreenNames::None;
    } m_config;
    void ShowStep() override;
    bool HasFinished(float) override;
    std::string TutorialLabel() const override;
};

class OpenPopup : public StepOf<OpenPopup> {
public:
    struct Config {
        PopupNames m_targetPopup = PopupNames::None;
    } m_config;
    void ShowStep() override;
    bool HasFinished(float) override;
    std::string TutorialLabel() const override;
};

class OpenOverlay : public StepOf<OpenOverlay> {
public:
    struct Config {
        OverlayNames m_targetOverlay = OverlayNames::None;
    } m_config;
    void ShowStep() override;
    bool HasFinished(float) override;
    std::string TutorialLabel() const override;
};

class DeactivateFtueOverlay : public StepOf<DeactivateFtueOverlay> {
public:
    struct Config {
    } m_config;
    void ShowStep() override;
    bool HasFinished(float) override { return true; }
    std::string TutorialLabel() const override { return "Deactivate FTUE Overlay"; }
};

class WaitSeconds : public StepOf<WaitSeconds> {
public:
    struct Config {
        float m_secondsToWait = 0.0f;
    } m_config;
    void ShowStep() override { m_timeElapsed = m_config.m_secondsToWait; }
    bool HasFinished(float deltaTime) override;
    std::string TutorialLabel() const override;

private:
    float m_timeElapsed = 0.0f;  // the time still to wait
};

class WaitScreenOpened : public StepOf<WaitScreenOpened> {
public:
    struct Config {
        ScreenNames _screenName = ScreenNames::None;
    } m_config;
    bool HasFinished(float) override;
    std::string TutorialLabel() const override;
};

class WaitPopupOpened : public StepOf<WaitPopupOpened> {
public:
    struct Config {
        PopupNames m_popupName = PopupNames::None;
    } m_config;
    bool HasFinished(float) override;
    std::string TutorialLabel() const override;
};

class SendAnalyticsTutorialStep : public StepOf<SendAnalyticsTutorialStep> {
public:
    // The analytics' tutorial names, screens and actions by number; the action's text names the
    // step in its label.
    struct Config {
        int m_tutorialName = 0;
        int m_tutorialScreen = 0;
        int m_tutorialAction = 0;
        std::string m_actionText;
    } m_config;
    void ShowStep() override;
    bool HasFinished(float) override { return true; }
    std::string TutorialLabel() const override {
        return "Send Analytics for Tutorial.Step (" + m_config.m_actionText + ")";
    }
};

class LogMessage : public StepOf<LogMessage> {
public:
    enum class ShowLogSeverity : int32_t { Info = 0, Warning = 1, Error = 2 };
    struct Config {
        std::string m_logMessage;
        ShowLogSeverity m_severity = ShowLogSeverity::Info;
    } m_config;
    void ShowStep() override;
    bool HasFinished(float) override { return true; }
    std::string TutorialLabel() const override;
};

// The run's driver index; none (logged by the caller) when no earlier step stored one.
std::optional<int> RunDriverIndex(const RunData& data);

}  // namespace pitlune::Tutorials
