#pragma once
// One step of the first-run flow as the designers author it, and what a step does by itself:
// decide whether it may show, show (open its screens, apply its race actions, write its server
// flag, send its analytics event) and hide. The step reaches the screens, the race and the
// backend through FTUEStepWorld, which the manager fills; an empty member is a missing service.

#include "backend/api/FTUEFlags.h"
#include "features/ftue/FTUEEnums.h"
#include "ui/core/UIEnums.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

struct FTUEStepConfigId {
    std::string Value;
};

struct FTUEStepWorld {
    // Screens (the screen manager).
    std::function<ScreenNames()> currentScreen;        // None without one
    std::function<ScreenNames()> currentScreenSource;  // the screen it was opened from
    std::function<bool()> waitingForScreens;
    std::function<bool(OverlayNames)> isOverlayOpen;  // a loading overlay counts as open
    std::function<bool(PopupNames)> isPopupOpen;
    std::function<void(ScreenNames)> goToScreen;
    std::function<void(OverlayNames)> openOverlay;
    std::function<void(OverlayNames)> closeOverlay;
    std::function<void(PopupNames)> openPopup;
    std::function<void(PopupNames)> closePopup;
    // Race screens' static marks.
    std::function<bool()> foundMatch;
    std::function<bool()> trackLoadingAnimationDone;
    // The client race: absent without one.
    std::function<bool()> hasClientRace;
    std::function<std::optional<float>(int driverIndex)> playerTyreCondition;  // none without that car
    std::function<std::optional<float>(int driverIndex)> playerTrackDistance;
    std::function<float()> tyreConditionPitStopTrigger;
    // Race actions by local flag (run only while a client race exists), the HUD widget switch.
    std::function<void(EFTUELocalFlag)> raceAction;
    std::function<void(int widget, bool on)> toggleHudWidget;
    // Backend and analytics.
    std::function<void(EFTUEServerFlag, EFTUEFlagState)> setServerFlag;
    std::function<void(int index, const std::string& name)> analyticsStep;
    // What the failure text says of the race objects.
    std::function<bool()> inProcessRaceMissing;
    std::function<std::string()> raceObjectsMissingText;  // " - Game.Race is null" or ""
};

class FTUEStepConfig {
public:
    std::string m_id;
    FTUEStepConfigId m_resumeStep;
    FTUEStepConfigId m_nextStep;
    ScreenNames m_openScreen = ScreenNames::None;
    OverlayNames m_openOverlay = OverlayNames::None;
    PopupNames m_openPopup = PopupNames::None;
    ScreenNames m_shownOnScreen = ScreenNames::None;
    OverlayNames m_shownOnOverlay = OverlayNames::None;
    PopupNames m_shownOnPopup = PopupNames::None;
    bool m_shouldControlAudio = false;
    float m_delay = 0.0f;
    bool m_pauseRace = false;
    bool m_userHasActionToPerform = false;
    MultiplayerEventCodeValue m_unblockEvent = -1;
    std::string m_inputBlockerUITag;
    bool m_blockEntireScreen = false;
    std::string m_nonBlockerDarkenUITag;
    bool m_darkenInputBlocker = false;
    EFTUEGestureType m_uiGesture = EFTUEGestureType::NONE;
    EFTUECharacterType m_uiCharacter = EFTUECharacterType::None;
    EFTUELocalFlag m_localFTUEFlag = EFTUELocalFlag::NONE;
    int m_hudWidgetToShow = 0;  // UIRaceScreen's widget type; 0 is NONE
    bool m_keepBlockerFadedIn = false;
    float m_textViewportY = 0.5f;
    std::vector<std::string> m_texts;
    bool m_setServerFlag = false;
    EFTUEServerFlag m_serverFlag = EFTUEServerFlag::None;
    EFTUEFlagState m_serverFlagState = EFTUEFlagState::NotStarted;
    std::string m_analyticsEvent;
    int m_analyticsIndex = 0;
    // Run-time memory of the overtake test: the last signed gap between the player's two cars.
    float m_playerCarDistanceDelta = 0.0f;

    const std::string& Id() const { return m_id; }
    const std::string& NextStepId() const { return m_nextStep.Value; }
    const std::string& ResumeStepId() const { return m_resumeStep.Value; }
    EFTUELocalFlag LocalFlag() const { return m_localFTUEFlag; }

    bool IsReadyToShow(const FTUEStepWorld& world, float timer);
    bool ShouldPauseRace(const FTUEStepWorld& world, float timer) const;
    bool IsTyreWornOut(const FTUEStepWorld& world) const;
    bool HasPlayerOvertakeHappened(const FTUEStepWorld& world);
    // A failure is raised again with the step id, the stage reached and the race objects' state.
    void Show(const FTUEStepWorld& world);
    void ShowHUDWidget(const FTUEStepWorld& world) const;
    void Hide(const FTUEStepWorld& world) const;

private:
    bool BaseReady(const FTUEStepWorld& world, float timer) const;
};

}  // namespace pitlune
