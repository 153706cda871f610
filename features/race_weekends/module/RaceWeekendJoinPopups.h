#pragma once
// The race weekend's join popup and join confirmation as the program shows them, over the game's
// race weekend manager (row 12):
// - the join popup ("RaceWeekendJoinPopup"), opened by the difficulty screen's join button with
//   the chosen tier: the tier's registration fee and what its enter button allows (between rounds
//   and after registration has closed it stays disabled); the enter button checks the fee against
//   the player's coins (the coins mini store when short) and registers; the event moving on under
//   it (no current round, the player's entry expired or gone) sends it to the game-mode screen;
// - the join confirmation ("RaceWeekendJoinConfirmPopup"), shown once the server took the
//   registration: the event's title and race info over the theme's banner, a camera active while
//   it shows and celebration particles that play once it has appeared and stop at continue; its
//   continue button leads to the race weekend screen. It redraws when the event moves on.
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
class ParticleSystem;
}  // namespace kiln

namespace pitlune {

class CountdownTimer;
class QuarnImage;
class QuarnText;
class UIRaceWeekendQualifyingRounds;
class UIRaceWeekendRaceInfo;
class UIRaceWeekendTitleGenerator;

class RaceWeekendJoinPopupData : public QuarnPopupData {
public:
    explicit RaceWeekendJoinPopupData(std::shared_ptr<RaceWeekendDifficultyTier> difficulty) : tier(std::move(difficulty)) {}
    std::shared_ptr<RaceWeekendDifficultyTier> tier;
};

// What the join popup shows of its tier.
struct RaceWeekendJoinShown {
    bool eventPresent = false;
    ERaceWeekendState state = ERaceWeekendState::NoneRunning;  // the event's, which the qualifying markers show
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

// What the join popup shows for a tier of an event at a time (the texts localised).
RaceWeekendJoinShown RaceWeekendJoinShownFor(const RaceWeekendData& event, const RaceWeekendDifficultyTier& tier, base::DateTime now);

// The flat colours of the join popup's template, which captures read back.
struct RaceWeekendJoinColours {
    static constexpr kiln::Color Backdrop{0.08f, 0.10f, 0.22f, 1.0f};
    static constexpr kiln::Color Enter{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr kiln::Color EnterDisabled{0.40f, 0.40f, 0.40f, 1.0f};
    static constexpr kiln::Color EnterShadow{0.02f, 0.03f, 0.08f, 1.0f};
    static constexpr kiln::Color Banner{0.30f, 0.12f, 0.40f, 1.0f};
};

class UIGameRaceWeekendJoinPopup : public QuarnPopupBase<RaceWeekendJoinPopupData> {
public:
    UIGameRaceWeekendJoinPopup() = default;
    UIGameRaceWeekendJoinPopup(const UIGameRaceWeekendJoinPopup& other)
        : QuarnPopupBase(other),
          m_enterButton(other.m_enterButton),
          m_backButton(other.m_backButton),
          m_enterButtonDisabledImage(other.m_enterButtonDisabledImage),
          m_registrationClosed(other.m_registrationClosed),
          m_title(other.m_title),
          m_subtitle(other.m_subtitle),
          m_infoText(other.m_infoText),
          m_entryFee(other.m_entryFee),
          m_roundEndTimer(other.m_roundEndTimer),
          m_qualifyingRounds(other.m_qualifyingRounds),
          m_difficultyIcon(other.m_difficultyIcon),
          m_enterButtonImage(other.m_enterButtonImage),
          m_enterButtonImageShadow(other.m_enterButtonImageShadow),
          m_costText(other.m_costText),
          m_buttonSubText(other.m_buttonSubText) {}

    kiln::Button* m_enterButton = nullptr;
    kiln::Button* m_backButton = nullptr;
    // Drawn over the enter button while it is disabled; the registration-closed notice.
    kiln::GameObject* m_enterButtonDisabledImage = nullptr;
    kiln::GameObject* m_registrationClosed = nullptr;
    // Every reference below is optional.
    // The tier's name, the qualifying rule, the entry state's line and the fee.
    QuarnText* m_title = nullptr;
    QuarnText* m_subtitle = nullptr;
    QuarnText* m_infoText = nullptr;
    QuarnText* m_entryFee = nullptr;
    // Counts down to the event's next timer date.
    CountdownTimer* m_roundEndTimer = nullptr;
    UIRaceWeekendQualifyingRounds* m_qualifyingRounds = nullptr;
    // The tier's division icon.
    QuarnImage* m_difficultyIcon = nullptr;
    // The enter button's picture and shadow, enabled only while entering is open.
    QuarnImage* m_enterButtonImage = nullptr;
    QuarnImage* m_enterButtonImageShadow = nullptr;
    // The cost line and the line under the button, hidden once registration has closed.
    kiln::GameObject* m_costText = nullptr;
    kiln::GameObject* m_buttonSubText = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<RaceWeekendJoinPopupData>& data) override;
    // The enter button: the fee against the coins, then the registration.
    void ConfirmJoin();
    void GoBackToGameModeScreen();
    // Writes a showing onto the popup's parts.
    void DrawShown(const RaceWeekendJoinShown& shown);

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
        : QuarnPopupBase(other),
          m_continueButton(other.m_continueButton),
          m_joinParticlesRoot(other.m_joinParticlesRoot),
          m_joinParticles(other.m_joinParticles),
          m_raceWeekendInfo(other.m_raceWeekendInfo),
          m_bannerImage(other.m_bannerImage),
          m_titleGenerator(other.m_titleGenerator),
          m_camera(other.m_camera) {}

    kiln::Button* m_continueButton = nullptr;
    // Every reference below is optional.
    // The celebration: the root plays with the particle systems under it once the popup has
    // appeared, and stops with them at continue; the listed ones take the theme's colours.
    kiln::ParticleSystem* m_joinParticlesRoot = nullptr;
    std::vector<kiln::ParticleSystem*> m_joinParticles;
    UIRaceWeekendRaceInfo* m_raceWeekendInfo = nullptr;
    QuarnImage* m_bannerImage = nullptr;
    UIRaceWeekendTitleGenerator* m_titleGenerator = nullptr;
    // Active from the popup's opening until it has gone.
    kiln::GameObject* m_camera = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;
    void OnHasTransitionedIn() override;
    void OnHasTransitionedOut() override;
    // The title and race info of the current event.
    void Refresh();
    void Continue();
    // Whether the celebration plays: the root and every particle system under it.
    bool ParticlesPlaying() const;
    int32_t Refreshes() const { return m_refreshes; }

private:
    void PlayParticles(bool play);

    int32_t m_refreshes = 0;
};

// The registrations the join popup asked for, as the server answered them (true: registered), in
// order; kept past the popup's close, since the answer closes it.
const std::vector<bool>& RaceWeekendJoinAnswersSoFar();

// The two popups' templates (built under a root object).
void BuildRaceWeekendJoinPopup(kiln::GameObject& root);
void BuildRaceWeekendJoinConfirmPopup(kiln::GameObject& root);

// Installs the two popups' templates in the program's scene.
void UseRaceWeekendJoinPopups();

}  // namespace pitlune
