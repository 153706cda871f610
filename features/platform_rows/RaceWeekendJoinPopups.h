#pragma once
// The race weekend's join popup and join confirmation as the program shows them, over the game's
// race weekend manager (row 12):
// - the join popup ("RaceWeekendJoinPopup"), opened by the difficulty screen's join button with
//   the chosen tier: the tier's registration fee and what its enter button allows (between rounds
//   and after registration has closed it stays disabled); the enter button checks the fee against
//   the player's coins (the coins mini store when short) and registers; the event moving on under
//   it (no current round, the player's entry expired or gone) sends it to the game-mode screen;
// - the join confirmation ("RaceWeekendJoinConfirmPopup"), shown once the server took the
//   registration; its continue button leads to the race weekend screen.
//
//     UseRaceWeekendJoinPopups();   // once, before the game's scene is built

#include "engine/Math.h"
#include "features/race_weekends/RaceWeekendData.h"
#include "features/race_weekends/ui/RaceWeekendScreenRules.h"
#include "features/race_weekends/ui/RaceWeekendWidgets.h"
#include "ui/core/QuarnPopupBase.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
class Button;
class GameObject;
}

namespace pitlune {

class RaceWeekendJoinPopupData : public QuarnPopupData {
public:
    explicit RaceWeekendJoinPopupData(std::shared_ptr<RaceWeekendDifficultyTier> difficulty) : tier(std::move(difficulty)) {}
    std::shared_ptr<RaceWeekendDifficultyTier> tier;
};

// What the join popup shows of its tier.
struct RaceWeekendJoinShown {
    bool eventPresent = false;
    int64_t entryFee = 0;
    int32_t mostRacesInARound = 0;  // {0} of the subtitle; {1} is the share that passes, 50
    JoinPopupEntry entry = JoinPopupEntry::RegistrationClosed;
    bool enterEnabled = false;
    bool costShown = false;
    bool registrationClosedShown = false;
    // The texts as drawn: the tier's name, the fee line (SERIES_ENTRY with the fee grouped by
    // thousands), the subtitle (RACE_WEEKEND_QUALIFY_INFO with the most races and 50) and the info
    // line by the entry state (GP_EVENTS_BETWEEN_ROUNDS, RACE_WEEKEND_ENTER_PROMPT, none when
    // closed).
    std::string title, entryFeeText, subtitle, infoText;
    // The round-end countdown's end: the event's next timer date (Unix seconds).
    int64_t countdownEnd = 0;
    // The qualifying rounds' markers for the event's state (none outside the qualifying rounds).
    std::optional<QualifyingMarkers> roundMarkers;
    // The division whose icon shows beside the title.
    Division iconDivision = Division::Beginner;
};

// The flat colours of the join popup's template, which captures read back.
struct RaceWeekendJoinColours {
    static constexpr kiln::Color Backdrop{0.08f, 0.10f, 0.22f, 1.0f};
    static constexpr kiln::Color Enter{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr kiln::Color EnterDisabled{0.40f, 0.40f, 0.40f, 1.0f};
};

class UIGameRaceWeekendJoinPopup : public QuarnPopupBase<RaceWeekendJoinPopupData> {
public:
    UIGameRaceWeekendJoinPopup() = default;
    UIGameRaceWeekendJoinPopup(const UIGameRaceWeekendJoinPopup& other)
        : QuarnPopupBase(other),
          m_enterButton(other.m_enterButton),
          m_backButton(other.m_backButton),
          m_enterButtonDisabledImage(other.m_enterButtonDisabledImage),
          m_registrationClosed(other.m_registrationClosed) {}

    kiln::Button* m_enterButton = nullptr;
    kiln::Button* m_backButton = nullptr;
    // Drawn over the enter button while it is disabled; the registration-closed notice.
    kiln::GameObject* m_enterButtonDisabledImage = nullptr;
    kiln::GameObject* m_registrationClosed = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<RaceWeekendJoinPopupData>& data) override;
    // The enter button: the fee against the coins, then the registration.
    void ConfirmJoin();
    void GoBackToGameModeScreen();

    const RaceWeekendJoinShown& Shown() const { return m_shown; }
    // What the round-end countdown shows now: whole seconds to its end, never below 0.
    int64_t CountdownSecondsLeft() const;
    int32_t MiniStoreOpenings() const { return m_miniStoreOpenings; }

private:
    void OnRaceWeekendChanged();

    RaceWeekendJoinShown m_shown;
    int32_t m_miniStoreOpenings = 0;
    bool m_registering = false;
    bool m_leftOnStateChange = false;
};

class UIGameRaceWeekendJoinConfirmPopup : public QuarnPopupBase<QuarnPopupData> {
public:
    UIGameRaceWeekendJoinConfirmPopup() = default;
    UIGameRaceWeekendJoinConfirmPopup(const UIGameRaceWeekendJoinConfirmPopup& other)
        : QuarnPopupBase(other), m_continueButton(other.m_continueButton) {}

    kiln::Button* m_continueButton = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Continue();
};

// The registrations the join popup asked for, as the server answered them (true: registered), in
// order; kept past the popup's close, since the answer closes it.
const std::vector<bool>& RaceWeekendJoinAnswersSoFar();

// Installs the two popups' templates in the program's scene.
void UseRaceWeekendJoinPopups();

}  // namespace pitlune
