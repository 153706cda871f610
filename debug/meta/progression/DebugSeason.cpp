/*
 * Shows how the server's season, the account's season and the season this build supports relate,
 * and offers buttons to change each of them. The server requests write their answer straight into
 * the shared season schedule, and the blocks read that schedule again at each draw, so a reply
 * appears without further wiring. The stage, the popup marks and the game restart go through the
 * calculator, the save and callbacks supplied as services. Most of these are tested before use, so
 * the section still draws when they are absent.
 */
#include "debug/meta/progression/DebugSeason.h"

#include "backend/request/EndPoints.h"
#include "backend/request/RequestHandlerOrGlobal.h"
#include "base/Format.h"
#include "debug/meta/progression/ProgressionText.h"

namespace pitlune {
namespace {

// One schedule shared by the sections that were given none, so that m_requests has an object to
// write to and the drawing code one to read. Being static, it outlasts the requests whose
// callbacks hold its address.
SeasonSchedule& NoSchedule() {
    static SeasonSchedule schedule;
    return schedule;
}

// Indexed by the value of SeasonStage, so the order here must follow the enum's.
constexpr const char* k_stageNames[] = {"InProgress", "NextSeasonAnnounced", "ScoreHubOpen"};

// A stage beyond the table is shown as its number. The unsigned cast covers negative values too:
// -1 becomes a huge index, fails the range test and prints as "-1".
std::string StageName(SeasonStage stage) {
    const auto i = static_cast<size_t>(stage);
    return i < std::size(k_stageNames) ? k_stageNames[i] : std::to_string(static_cast<int32_t>(stage));
}

}  // namespace

// The callbacks capture the schedule's address and a copy of the logger instead of this object, so
// the schedule is what has to outlive the request.
void SeasonScheduleDebugRequests::RefreshTestingSeason() {
    SeasonSchedule* schedule = &m_schedule;
    auto log = m_logError;
    Request<SeasonRefreshResponse>::Builder(EndPoints::k_refreshSeason)
        .WithSuccessCallback([schedule](const std::shared_ptr<SeasonRefreshResponse>& reply) {
            // A successful reply without a season resets the schedule to k_nullSeason instead of
            // keeping the old number. A failure only logs and leaves the season as it was.
            schedule->CurrentSeason = reply && reply->season ? *reply->season : SeasonSchedule::k_nullSeason;
        })
        .WithFailureCallback([log](int32_t code, const std::string& message) {
            if (log) log(k_logSectionName, base::Format("Season refresh failed. Error code: {0}. Description: {1}.", code, message));
        })
        .Build()
        ->Execute(RequestHandlerOrGlobal(m_handler));
}

void SeasonScheduleDebugRequests::SendOverride(std::optional<int32_t> season) {
    Payload payload = Payload::object();
    // An empty optional is sent as an explicit null, not left out: 5 gives {"season": 5}, and no
    // value gives {"season": null}.
    payload["season"] = season ? Payload(*season) : Payload(nullptr);
    SeasonSchedule* schedule = &m_schedule;
    auto log = m_logError;
    Request<SeasonRefreshResponse>::Builder(EndPoints::k_setTestingSeason)
        .WithPayload(std::move(payload))
        .WithSuccessCallback([schedule](const std::shared_ptr<SeasonRefreshResponse>& reply) {
            schedule->CurrentSeason = reply && reply->season ? *reply->season : SeasonSchedule::k_nullSeason;
        })
        .WithFailureCallback([log](int32_t code, const std::string& message) {
            if (log) log(k_logSectionName, base::Format("Setting the testing season failed. Error code: {0}. Description: {1}.", code, message));
        })
        .Build()
        ->Execute(RequestHandlerOrGlobal(m_handler));
}

// m_requests takes its arguments from m_services because the parameter has already been moved
// from, so m_services has to be initialised first.
DebugSeason::DebugSeason(DebugGui& gui, DebugSeasonServices services)
    : DebugSectionBehaviour(gui),
      m_services(std::move(services)),
      m_requests(m_services.schedule ? *m_services.schedule : NoSchedule(), m_services.requestHandler,
                 m_services.logError) {
    m_sectionTitle = "Season Change";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SubFeatures);
}

// Moves the figure that DrawBuildBlock compares with the server's season, so both of its
// consequence texts can be brought up without another build.
void DebugSeason::incrementSupportedSeason() {
    if (auto* c = m_services.calculator) c->SetHighestSupportedSeason(c->HighestSupportedSeason() + 1);
}

void DebugSeason::decrementSupportedSeason() {
    if (auto* c = m_services.calculator) c->SetHighestSupportedSeason(c->HighestSupportedSeason() - 1);
}

// A service per press: it lives as long as its request (it keeps itself alive until it has
// raised one of its outcomes), so nothing is made on the passes nobody presses a button.
void DebugSeason::ForceSeasonRefresh(int32_t /*percentage*/) {
    auto service = std::make_shared<SeasonTransitionService>(
        SeasonTransitionService::Services{m_services.requestHandler, m_services.logException});
    // Copied so that the callback can run without reaching back into this section.
    auto handle = m_services.handleSeasonRefresh;
    service->OnSeasonRefreshed = [handle](const nlohmann::ordered_json& progress, const nlohmann::ordered_json& rewards) {
        if (handle) handle(progress, rewards);
    };
    // Started only after OnSeasonRefreshed is set, so that no outcome can arrive before there is a
    // handler for it.
    service->RefreshSeason();
}

// The restart callback is copied into the coroutine before the wait, and nothing after the wait
// reads a member. Keep it so: the task is run by the game's object and may resume when this
// section is gone.
kiln::Task DebugSeason::DelayedRestartGame() {
    auto restart = m_services.restartGame;
    co_await kiln::WaitForNextFrame{};
    DebugPanel::Close();
    if (restart) restart();
}

void DebugSeason::draw() {
    DrawServerBlock();
    DrawBuildBlock();
    m_gui.Space(30);
    DrawStageBlock();
    DrawPopupBlock();
    DrawMilestoneBlock();
    Section("Misc", [this] {
        button("Equip 2019 loadout", [this] {
            if (m_services.equipTestLoadout) m_services.equipTestLoadout();
        });
    });
}

void DebugSeason::DrawServerBlock() {
    Section("Season config on server", [this] {
        const SeasonSchedule& schedule = m_services.schedule ? *m_services.schedule : NoSchedule();
        m_gui.Label(base::Format("Server season: {0}", schedule.CurrentSeason));
        m_gui.SameLine();
        m_gui.Label(base::Format("New season begins: {0:G}", schedule.NextSeasonStart));
        m_gui.SameLine();
        button("Refresh", [this] { m_requests.RefreshTestingSeason(); });
        m_gui.Label("Ask the server to set a special testing season just for your account: ");
        // This pair and Remove ask the server for a testing season through m_requests; the second
        // pair further down changes the account's own season through a service callback.
        button("+", [this] { m_requests.IncrementUserTestingSeason(); });
        m_gui.SameLine();
        button("-", [this] { m_requests.DecrementUserTestingSeason(); });
        m_gui.SameLine();
        button("Remove", [this] { m_requests.RemoveUserTestingSeason(); });
        const int32_t account = m_services.userSeason ? m_services.userSeason() : 0;
        // Only equality counts as up to date: with the server in season 5, an account in 4 and one
        // in 6 both read as needing a refresh.
        m_gui.Label(base::Format("Your account is in season: {0}", account) +
                    (account == schedule.CurrentSeason ? " (up to date)" : " (needs to be refreshed)"));
        m_gui.SameLine();
        button("+", [this] { if (m_services.changeUserSeason) m_services.changeUserSeason(1); });
        m_gui.SameLine();
        button("-", [this] { if (m_services.changeUserSeason) m_services.changeUserSeason(-1); });
    });
}

void DebugSeason::DrawBuildBlock() {
    Section("Season config in this build", [this] {
        const int32_t supported = m_services.calculator ? m_services.calculator->HighestSupportedSeason() : 0;
        const int32_t server = m_services.schedule ? m_services.schedule->CurrentSeason : SeasonSchedule::k_nullSeason;
        // Equal seasons count as supported: supported 5 against server 5 gives the reset text, 4
        // against 5 gives the update text.
        const char* consequence =
            supported < server
                ? "Once the new season begins, this client will stop the player being able to play, and prompt them to grab an update"
                : "Once the new season begins, this client will reset the player's account and allow them to continue playing";
        m_gui.Label(base::Format("Max season supported by this build: {0}\n{1}", supported, consequence));
        m_gui.SameLine();
        button("+", [this] { incrementSupportedSeason(); });
        m_gui.SameLine();
        button("-", [this] { decrementSupportedSeason(); });
    });
}

void DebugSeason::DrawStageBlock() {
    Section("Season Stage", [this] {
        // Read once before the button, so the caption, its colour and the label below agree within
        // a pass even when the press toggles the setting.
        const bool debugStage = IsUsingDebugSeasonStage();
        const std::string caption = base::Format("Use Debug Season Stage: {0}", debugStage);
        if (m_gui.Button(caption, std::nullopt, debugStage ? 0x00FF00FFu : 0xFF0000FFu)) ToggleUseDebugSeasonStage();
        m_gui.Label(debugStage ? "Current DEBUG season stage: " : "Current season stage: ");
        m_gui.SameLine();
        const SeasonStage stage = m_services.calculator ? m_services.calculator->CurrentSeasonStage() : SeasonStage::InProgress;
        m_gui.Label("<b><size=14>" + StageName(stage) + "</size></b>");
        button("Next Stage", [this] { NextSeasonStage(); });
    });
}

// The member pointer lets one method serve both popup marks. A mark holds the season year the
// popup was last shown for, and counts as seen only when it equals the highest announced year:
// with 2021 announced, 2021 is seen and 2020 is not. Without a save it is not seen.
void DebugSeason::DrawPopupMark(const std::string& caption, int32_t Save::*mark) {
    Save* save = m_services.save ? m_services.save() : nullptr;
    const int32_t announced = m_services.calculator ? m_services.calculator->HighestAnnouncedSeasonYear() : 0;
    const bool seen = save && save->*mark == announced;
    m_gui.Label("<b><size=14>" + caption + "</size></b>");
    m_gui.SameLine();
    m_gui.Label(std::string("<b><size=14><color=") + (seen ? "#0000ffff>" : "#ff0000ff>") + debugtext::TrueFalse(seen) +
                "</color></size></b>");
    if (!seen) return;
    m_gui.SameLine();
    button("Clear", [this, mark] {
        // The save is fetched again at the press instead of capturing the pointer used for
        // drawing. The mark is changed before writeSave, so the write includes it.
        Save* current = m_services.save ? m_services.save() : nullptr;
        if (!current) return;
        current->*mark = 0;
        if (m_services.writeSave) m_services.writeSave();
    });
}

void DebugSeason::DrawPopupBlock() {
    Section("Season Score PopUps", [this] {
        DrawPopupMark("Has seen Season Announcement popup: ", &Save::m_seasonScoreAnnouncementShown);
        m_gui.Space(10);
        DrawPopupMark("Has seen Season Arrived popup: ", &Save::m_seasonScoreArrivedShown);
        button("Restart Game", [this] {
            // Set before the restart is queued, so the flag is already in place when the game
            // starts again.
            if (m_services.setHasJustLaunchedApp) m_services.setHasJustLaunchedApp();
            // On the Game's object: the restart destroys the panel's sections.
            if (m_services.startOnGame) m_services.startOnGame(DelayedRestartGame());
        });
    });
}

void DebugSeason::DrawMilestoneBlock() {
    Section("Test milestone score", [this] {
        for (int32_t percent = 0; percent <= 100; percent += 10) {
            // Starts a new row at 0 and at 50, giving 0 to 40 on the first row and 50 to 100 on
            // the second. The handler captures percent by value, so each button keeps its own
            // step.
            if (percent != 0 && percent != 50) m_gui.SameLine();
            button(base::Format("{0}%", percent), [this, percent] { ForceSeasonRefresh(percent); });
        }
    });
}

}  // namespace pitlune
