/*
 * Decides which radio line each of the player's two drivers shows and which commentary line runs,
 * and tells the interface through router events. SetContent supplies the rules and StartRace
 * empties the per-race state. A request passes the checks in CanPlayFeedback, then
 * PlayFeedbackLine puts the rule in the driver's current slot and routes the show event. Update
 * advances the timers and ends lines that have run out, while accepting, dismissing or confirming
 * a pit stop can end a feedback line sooner. An ended line moves to the driver's previous slot,
 * where it holds back its own repeat.
 */
#include "race/live/Commentary.h"

#include "app/QZEventCode.h"
#include "base/Format.h"
#include "base/JsonReader.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/ClientRace.h"

#include <algorithm>
#include <any>

namespace QZSimulation {

using pitlune::EFeedbackId;
using pitlune::EFeedbackReappearanceType;
using pitlune::MultiplayerEventCode;
using pitlune::RaceMode;

namespace {

// The content can mark a text as absent with the word "None" as well as by leaving it empty.
bool IsSet(const std::string& key) { return !key.empty() && key != "None"; }

bool Contains(const std::vector<EFeedbackId>& list, EFeedbackId id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

// The handler captures `this`, so the destructor has to remove it from the same router with the
// same event value; otherwise the router would call into a destroyed object.
Commentary::Commentary(pitlune::EventRouter* router)
    : m_router(router ? *router : pitlune::EventRouter::Global()),
      m_pitStopTypesSelectedListener([this](pitlune::EventValue, const pitlune::EventParameter& payload) {
          HideFeedbackWhenPitStopConfirmed(payload);
      }) {
    m_router.AddHandlerForValues(m_pitStopTypesSelectedListener, {MultiplayerEventCode::ConfirmPitStopTyre});
}

Commentary::~Commentary() {
    m_router.RemoveHandlerForValues(m_pitStopTypesSelectedListener, {MultiplayerEventCode::ConfirmPitStopTyre});
}

// The hook, when set, replaces the game log. Its first argument tells the two kinds apart: false
// here, true from LogError.
void Commentary::Log(std::string_view text) const {
    if (log) {
        log(false, text);
    } else {
        pitlune::QZLogUtil::Log(kLogSectionName, text);
    }
}

void Commentary::LogError(std::string_view text) const {
    if (log) {
        log(true, text);
    } else {
        pitlune::QZLogUtil::LogError(kLogSectionName, text);
    }
}

void Commentary::Route(pitlune::EventValue code, const pitlune::EventParameter& payload) const {
    m_router.RouteEvent(code, payload);
}

// Null without a race, so callers test the car and not the race.
ClientCar* Commentary::PlayerCar(int32_t driver) const {
    return m_race ? m_race->Cars.GetLocalPlayerCar(driver) : nullptr;
}

CommentaryContent CommentaryContent::Read(std::string_view text, std::string_view documentName) {
    return base::ReadJson<CommentaryContent>(text, documentName);
}

// Every rule is copied into its own shared object. A line on screen is held by its slot and so
// survives a change of content.
void Commentary::SetContent(const CommentaryContent& content) {
    Feedback.clear();
    for (const DriverFeedback& rule : content.Feedback) Feedback.push_back(std::make_shared<const DriverFeedback>(rule));
    Comments.clear();
    for (const CommentaryComment& line : content.Comments) Comments.push_back(std::make_shared<const CommentaryComment>(line));
    RemainingTyreLapsFeedbackThreshold = content.RemainingTyreLapsFeedbackThreshold;
}

// Both driver keys must exist, because CanPlayFeedback and PlayFeedbackLine log an error for a
// driver without a list. Bans from the last race end here.
void Commentary::StartRace() {
    feedbacksToNotPlay = {{0, {}}, {1, {}}};
    Driver1CurrentFeedback.reset();
    Driver2CurrentFeedback.reset();
}

// The timers run whether or not a line is showing. A feedback timer therefore measures the time
// since the last line started, which the repeat interval needs after that line has gone.
void Commentary::Update(float deltaTime) {
    if (!m_race || m_race->GetRaceMode() == RaceMode::None) return;
    TimerFeedback1 += deltaTime;
    TimerFeedback2 += deltaTime;
    TimerCommentary += deltaTime;
    UpdateFeedback(0);
    UpdateFeedback(1);
    if (CurrentComment && TimerCommentary > CurrentComment->Duration) StopCurrentCommentary();
}

void Commentary::UpdateFeedback(int32_t driver) {
    // Holds its own reference, since StopCurrentFeedback empties the slot.
    const FeedbackPtr line = CurrentSlot(driver);
    if (!line) return;
    const ClientCar* car = PlayerCar(driver);
    // A line with Duration 4 still shows at exactly 4 and ends at the first update past it. A
    // finished car ends its line at once.
    if (Timer(driver) > line->Duration || (car && car->FinishedRace())) {
        StopCurrentFeedback(driver);
        return;
    }
    if (!car) return;
    // The fuel lines last only while the driving style they speak about is in use: LowFuel ends
    // once the car leaves Attack, TooMuchFuel once it leaves Conserve.
    if ((line->FeedbackId == EFeedbackId::LowFuel && car->DrivingStyle != pitlune::EDrivingStyle::Attack) ||
        (line->FeedbackId == EFeedbackId::TooMuchFuel && car->DrivingStyle != pitlune::EDrivingStyle::Conserve))
        StopCurrentFeedback(driver);
}

// The loop runs to the end, so the last rule with this id wins. A rule without a message counts as
// not defined.
Commentary::FeedbackPtr Commentary::GetFeedbackById(EFeedbackId id) const {
    FeedbackPtr found;
    for (const auto& rule : Feedback)
        if (rule && rule->FeedbackId == id && IsSet(rule->Message)) found = rule;
    return found;
}

// The checks run before the test for a missing rule, so an undefined id is logged only at a moment
// when a line could have played.
bool Commentary::PlayFeedback(EFeedbackId id, int32_t driverIndex) {
    const FeedbackPtr rule = GetFeedbackById(id);
    if (!CanPlayFeedback(rule, driverIndex)) return false;
    if (!rule) {
        Log(base::Format("Ignoring feedback {0} as it has not been defined", pitlune::ToString(id)));
        return false;
    }
    return PlayFeedbackLine(driverIndex, id);
}

// `rule` may be null; the tests that depend on it are then skipped and only the state of the race
// and the car decides.
bool Commentary::CanPlayFeedback(const FeedbackPtr& rule, int32_t driver) {
    if (!m_race) return false;
    const RaceMode mode = m_race->GetRaceMode();
    if (mode != RaceMode::Race && mode != RaceMode::FeatureRace) return false;
    // A hook that is not set counts as a hidden race screen, so no feedback plays until one is
    // provided.
    if (!isRaceScreenShown || !isRaceScreenShown()) return false;
    if (m_race->RaceTime < k_minimumRaceTime) return false;
    if (rule) {
        const auto list = feedbacksToNotPlay.find(driver);
        if (list == feedbacksToNotPlay.end()) {
            LogError(base::Format("CanPlayFeedback :: Invalid driver index {0}", driver));
        } else if (Contains(list->second, rule->FeedbackId)) {
            return false;
        }
    }
    const ClientCar* car = PlayerCar(driver);
    if (!car || car->Retired() || car->FinishedRace()) return false;
    // A running line is never replaced by a new one; the new request is refused until the slot is
    // free.
    if (driver == 0 && Driver1CurrentFeedback) return false;
    if (driver == 1 && Driver2CurrentFeedback) return false;
    // Laps count from 0 here, so CurrentLap 0 is the first lap.
    if (rule && !rule->CanAppearOnFirstLap && car->CurrentLap == 0) return false;
    if (rule && !rule->CanAppearOnFinalLap && m_race->IsFinalLap()) return false;
    return true;
}

bool Commentary::PlayFeedbackLine(int32_t driver, EFeedbackId id) {
    const FeedbackPtr rule = GetFeedbackById(id);
    if (!rule) return false;
    const FeedbackPtr& previous = PreviousSlot(driver);
    // Interval runs from the line's start, not its end. With Duration 5 and Interval 30, the line
    // leaves after 5 and is refused again until its timer has passed 30. Only the last line shown
    // is held back: once another line has played, the first may return at once.
    if (previous && previous->FeedbackId == id && Timer(driver) <= previous->Interval) return false;
    Timer(driver) = 0.0f;
    if (rule->Duration <= 0.0f) return false;
    PreviousSlot(driver) = CurrentSlot(driver);
    CurrentSlot(driver) = rule;
    const auto list = feedbacksToNotPlay.find(driver);
    if (list == feedbacksToNotPlay.end()) {
        // Once the tank is empty, advice on fuel use has no point, so both fuel lines are banned
        // until StartRace.
        LogError(base::Format("Dictionary does not contain a key for {0}", driver));
    } else if (id == EFeedbackId::OutOfFuel) {
        list->second.push_back(EFeedbackId::LowFuel);
        list->second.push_back(EFeedbackId::TooMuchFuel);
    }
    const ClientCar* car = PlayerCar(driver);
    // For a car about to pit, only lines marked for it are shown, and a rain warning is dropped
    // when wet tyres are already chosen.
    if (car && car->PittingThisLap() &&
        (!rule->CanAppearIfPitting || (id == EFeedbackId::RainWarning && car->NextPitTyres == pitlune::ETyreType::Wet)))
        return false;
    Route(MultiplayerEventCode::ShowDriverFeedback, DriverFeedbackEventData{rule, driver});
    return true;
}

// Needs a line in the slot: with an empty one, the previous line would be overwritten and its
// repeat interval lost. The callers here check first.
void Commentary::StopCurrentFeedback(int32_t driver) {
    PreviousSlot(driver) = CurrentSlot(driver);
    CurrentSlot(driver).reset();
    Route(MultiplayerEventCode::EndDriverFeedback, driver);
}

void Commentary::DismissCurrentFeedback(int32_t driverIndex) {
    const FeedbackPtr line = CurrentSlot(driverIndex);
    if (!line) {
        LogError(base::Format("Trying to dismiss feedback for driver {0} but there is none active", driverIndex));
        return;
    }
    // OnlyIfConfirmed lets a line return only after it was accepted, so dismissing it bans it for
    // this driver until StartRace. Never bans it either way.
    if (line->Reappearance == EFeedbackReappearanceType::OnlyIfConfirmed ||
        line->Reappearance == EFeedbackReappearanceType::Never)
        feedbacksToNotPlay[driverIndex].push_back(line->FeedbackId);
    StopCurrentFeedback(driverIndex);
}

void Commentary::AcceptCurrentFeedback(int32_t driverIndex) {
    const FeedbackPtr line = CurrentSlot(driverIndex);
    if (!line) {
        LogError(base::Format("Trying to accept feedback for driver {0} but there is none active", driverIndex));
        return;
    }
    // The mirror of the dismiss case: OnlyIfDismissed is banned by accepting.
    if (line->Reappearance == EFeedbackReappearanceType::OnlyIfDismissed ||
        line->Reappearance == EFeedbackReappearanceType::Never)
        feedbacksToNotPlay[driverIndex].push_back(line->FeedbackId);
    StopCurrentFeedback(driverIndex);
}

Commentary::FeedbackPtr Commentary::CurrentFeedback(int32_t driverIndex) const {
    return driverIndex == 0 ? Driver1CurrentFeedback : Driver2CurrentFeedback;
}

// The payload is not read. Both drivers are checked against the state of their cars, so a car that
// is not pitting this lap keeps its line.
void Commentary::HideFeedbackWhenPitStopConfirmed(const pitlune::EventParameter& payload) {
    (void)payload;
    for (int32_t driver = 0; driver < 2; ++driver) {
        const ClientCar* car = PlayerCar(driver);
        const FeedbackPtr line = CurrentSlot(driver);
        if (!car || !line || !car->PittingThisLap()) continue;
        // The first flag ends the line for any tyre choice, the second only when the next set is
        // Wet.
        if (line->CancelIfChangingTyresDuringPitStop ||
            (car->NextPitTyres == pitlune::ETyreType::Wet && line->CancelIfChangingToWetTyresDuringPitStop))
            StopCurrentFeedback(driver);
    }
}

void Commentary::PlayCommentary(pitlune::ECommentId id, const std::vector<std::string>& substitutionStrings) {
    if (!m_race) return;
    const RaceMode mode = m_race->GetRaceMode();
    if (mode != RaceMode::Race && mode != RaceMode::FeatureRace) return;
    const auto line = std::find_if(Comments.begin(), Comments.end(),
                                   [id](const CommentPtr& comment) { return comment && comment->CommentId == id; });
    if (line == Comments.end()) return;
    // Equal priority does not interrupt: while a line of priority 3 runs, another 3 is ignored and
    // a 4 takes over, without a hide event in between.
    if (CurrentComment && CurrentComment->Priority >= (*line)->Priority) return;
    PlayCommentaryLine(*line, substitutionStrings);
}

void Commentary::PlayCommentaryLine(const CommentPtr& line, const std::vector<std::string>& substitutions) {
    // Tested before anything is changed, so a comment already running keeps its place and its
    // timer.
    if (m_race && m_race->GetEmoteManager().EmoteUIActive) {
        Log(base::Format("Ignoring comment {0} as emote ui is active", pitlune::ToString(line->CommentId)));
        return;
    }
    CurrentComment = line;
    TimerCommentary = 0.0f;
    // Handlers read the payload by position, the line first and the substitutions second. std::any
    // needs the exact stored type in a cast, so changing either type here means changing the
    // handlers too.
    Route(MultiplayerEventCode::ShowCommentary, std::vector<std::any>{line, substitutions});
}

void Commentary::StopCurrentCommentary() {
    CurrentComment.reset();
    Route(MultiplayerEventCode::HideCommentary);
}

}  // namespace QZSimulation
