#pragma once
// Which race commentary line and which driver advice lines (radio messages of the player's two
// drivers, some with a confirm and a cancel button) are shown during a race, for how long, and
// whether a line may come back. It draws nothing: it raises router events that the commentary
// widget and the two advice widgets show, and the client race reports back what the player
// answered. One per game; it reads the current race. Main thread only.

#include "base/Determinism.h"
#include "base/Record.h"
#include "foundation/EventRouter.h"
#include "race/live/ILiveRaceServices.h"
#include "race/live/RaceEventData.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QZSimulation {

class ClientRace;
class ClientCar;

enum class CommentaryWidgetStyle : int32_t {
    Neutral = 0, Positive = 1, Negative = 2, PBSector = 3, SafetyIn = 4, SafetyOut = 5, FinalLap = 6,
};

// An advice rule (designer content).
struct DriverFeedback {
    pitlune::EFeedbackId FeedbackId = pitlune::EFeedbackId::LowFuel;
    pitlune::EFeedbackActionId FeedbackAction = pitlune::EFeedbackActionId::None;
    pitlune::EFeedbackReappearanceType Reappearance = pitlune::EFeedbackReappearanceType::Always;
    bool CanAppearOnFirstLap = false;
    bool CanAppearOnFinalLap = false;
    bool CanAppearIfPitting = false;
    bool CancelIfChangingTyresDuringPitStop = false;
    bool CancelIfChangingToWetTyresDuringPitStop = false;
    bool CancelIfRepairingDuringPitStop = false;
    // Seconds the line is held; 0 or less: it never plays.
    float Duration = 3.0f;
    // The same line does not start again within this many seconds of its previous start.
    float Interval = 7.0f;
    // Localisation keys; "None" or empty: not set.
    std::string Message;
    std::string CancelButtonText;
    std::string ConfirmButtonText;

    BASE_RECORD(DriverFeedback, FeedbackId, FeedbackAction, Reappearance, CanAppearOnFirstLap, CanAppearOnFinalLap,
                CanAppearIfPitting, CancelIfChangingTyresDuringPitStop, CancelIfChangingToWetTyresDuringPitStop,
                CancelIfRepairingDuringPitStop, Duration, Interval, Message, CancelButtonText, ConfirmButtonText)
};

// A commentary line (designer content).
struct CommentaryComment {
    pitlune::ECommentId CommentId = pitlune::ECommentId::RaceStart;
    std::string Message;
    uint8_t Priority = 128;
    float Duration = 3.0f;
    CommentaryWidgetStyle Style = CommentaryWidgetStyle::Neutral;

    BASE_RECORD(CommentaryComment, CommentId, Message, Priority, Duration, Style)
};

// The commentary's designer content as the game ships it (data/client/commentary.json): the
// advice rules, the commentary lines and the low-tyre threshold. Enumerations are their numbers.
struct CommentaryContent {
    std::vector<DriverFeedback> Feedback;
    std::vector<CommentaryComment> Comments;
    float RemainingTyreLapsFeedbackThreshold = 1.0f;

    BASE_RECORD(CommentaryContent, Feedback, Comments, RemainingTyreLapsFeedbackThreshold)

    // A malformed text throws base::FormatException naming the document and the key.
    static CommentaryContent Read(std::string_view text, std::string_view documentName);
};

class Commentary final : public pitlune::ICommentary {
public:
    static constexpr std::string_view kLogSectionName = "Commentary";
    // Advice waits until the race has run this long, seconds.
    static constexpr float k_minimumRaceTime = 10.0f;

    using FeedbackPtr = std::shared_ptr<const DriverFeedback>;
    using CommentPtr = std::shared_ptr<const CommentaryComment>;

    // Subscribes the pit-stop confirmation handler on the router (null: the global one).
    explicit Commentary(pitlune::EventRouter* router = nullptr);
    ~Commentary() override;
    Commentary(const Commentary&) = delete;
    Commentary& operator=(const Commentary&) = delete;

    // The current race (null: none); the game sets it as races come and go.
    void SetRace(ClientRace* race) { m_race = race; }
    ClientRace* Race() const { return m_race; }
    // Replaces the rules, lines and threshold with the content's.
    void SetContent(const CommentaryContent& content);
    // Each rendered frame: timers, advice expiry, commentary expiry.
    void Update(float deltaTime);
    void StartRace();
    bool PlayFeedback(pitlune::EFeedbackId id, int32_t driverIndex);
    void DismissCurrentFeedback(int32_t driverIndex);
    void AcceptCurrentFeedback(int32_t driverIndex);
    // Driver 1's line for any index other than 0.
    FeedbackPtr CurrentFeedback(int32_t driverIndex) const;
    void PlayCommentary(pitlune::ECommentId id, const std::vector<std::string>& substitutionStrings);
    void StopCurrentCommentary();
    // The rule of an advice id: the last one with a message key; none without.
    FeedbackPtr GetFeedbackById(pitlune::EFeedbackId id) const;

    // ---- designer content ----
    std::vector<FeedbackPtr> Feedback;
    std::vector<CommentPtr> Comments;
    float RemainingTyreLapsFeedbackThreshold = 1.0f;
    // Whether the screen manager shows the race screen; empty: it does not.
    std::function<bool()> isRaceScreenShown;
    // The log; empty: the game log under "Commentary".
    std::function<void(bool error, std::string_view)> log;

    // ---- state ----
    std::map<int32_t, std::vector<pitlune::EFeedbackId>> feedbacksToNotPlay;
    float TimerFeedback1 = 0.0f;
    float TimerFeedback2 = 0.0f;
    float TimerCommentary = 0.0f;
    FeedbackPtr Driver1CurrentFeedback;
    FeedbackPtr Driver2CurrentFeedback;
    FeedbackPtr Driver1PreviousFeedback;
    FeedbackPtr Driver2PreviousFeedback;
    CommentPtr CurrentComment;

private:
    bool CanPlayFeedback(const FeedbackPtr& rule, int32_t driver);
    bool PlayFeedbackLine(int32_t driver, pitlune::EFeedbackId id);
    void UpdateFeedback(int32_t driver);
    void StopCurrentFeedback(int32_t driver);
    void HideFeedbackWhenPitStopConfirmed(const pitlune::EventParameter& payload);
    void PlayCommentaryLine(const CommentPtr& line, const std::vector<std::string>& substitutions);
    FeedbackPtr& CurrentSlot(int32_t driver) { return driver == 0 ? Driver1CurrentFeedback : Driver2CurrentFeedback; }
    FeedbackPtr& PreviousSlot(int32_t driver) { return driver == 0 ? Driver1PreviousFeedback : Driver2PreviousFeedback; }
    float& Timer(int32_t driver) { return driver == 0 ? TimerFeedback1 : TimerFeedback2; }
    ClientCar* PlayerCar(int32_t driver) const;
    void Log(std::string_view text) const;
    void LogError(std::string_view text) const;
    void Route(pitlune::EventValue code, const pitlune::EventParameter& payload = {}) const;

    pitlune::EventRouter& m_router;
    pitlune::EventRouter::Handler2 m_pitStopTypesSelectedListener;
    ClientRace* m_race = nullptr;
};

}  // namespace QZSimulation
