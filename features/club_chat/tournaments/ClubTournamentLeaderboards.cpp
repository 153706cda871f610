/*
 * Runs the leaderboards screen without its view: it builds rows with a reward divider, tracks the
 * active tab and keeps the data fresh while open. Open activates a tab and starts a start-up
 * delay, after which a sync loop reschedules itself on each answer until a check refuses or the
 * screen closes. Viewing the club or member tab updates the manager's last-seen reputation, and
 * Close saves it. Delayed callbacks reach the screen through m_alive, nulled on destruction.
 */
#include "features/club_chat/tournaments/ClubTournamentLeaderboards.h"

#include "foundation/logging/QZLogUtil.h"

namespace QZ::ClubTournaments {

namespace {
constexpr const char* kClubTournamentLeaderboardsSection = "UIClubTournamentLeaderboardsScreen";

// An overdue delay, zero or negative, becomes a wait of one frame.
kiln::Task DelayedAction(float seconds, std::function<void()> action) {
    if (seconds > 0.0f) co_await kiln::WaitForSeconds(seconds);
    else co_await kiln::WaitForNextFrame();
    action();
}

// Finds where the rows split at the minimum reputation for a reward, using the club or the member
// threshold of the current division's prize. Empty rows or a missing prize are logged and give the
// undefined index, so the rows can still be spawned without a divider.
template <class Row>
int32_t Divider(const ClubTournamentInfoModel& model, const std::vector<std::shared_ptr<Row>>& rows, bool club) {
    const char* kind = club ? "club" : "member";
    if (rows.empty()) {
        QZLogUtil::LogError(kClubTournamentLeaderboardsSection, std::string("Can't get ") + kind + " leaderboard divider index, " + kind +
                                          " leaderboard is null or empty");
        return ClubTournamentLeaderboardHelper::UndefinedDividerIndex;
    }
    DivisionPrizePtr prize;
    if (!model.TryGetCurrentDivisionPrizeModel(prize)) {
        QZLogUtil::LogError(kClubTournamentLeaderboardsSection, std::string("Can't get ") + kind + " leaderboard divider index, can't find prize definition");
        return ClubTournamentLeaderboardHelper::UndefinedDividerIndex;
    }
    return ClubTournamentLeaderboardHelper::CalculateDividerIndex(
        rows, club ? prize->MinClubRewardReputation : prize->MinMemberRewardReputation);
}
}  // namespace

LeaderboardTabRows<ClubTournamentClubLeaderboardEntryModel> SpawnClubRows(const ClubTournamentInfoModel& model) {
    return SpawnTabRows(model.ClubLeaderboardEntries, Divider(model, model.ClubLeaderboardEntries, true));
}
LeaderboardTabRows<ClubTournamentMemberLeaderboardEntryModel> SpawnMemberRows(const ClubTournamentInfoModel& model) {
    return SpawnTabRows(model.MemberLeaderboardEntries, Divider(model, model.MemberLeaderboardEntries, false));
}
// The global board has no reward threshold here, so it asks for no divider and logs nothing when
// empty.
LeaderboardTabRows<ClubTournamentGlobalLeaderboardEntryModel> SpawnGlobalRows(const ClubTournamentInfoModel& model) {
    return SpawnTabRows(model.GlobalLeaderboardEntries, ClubTournamentLeaderboardHelper::UndefinedDividerIndex);
}

ClubTournamentLeaderboardsScreen::ClubTournamentLeaderboardsScreen(LeaderboardsScreenServices services,
                                                                   std::shared_ptr<ClubTournamentInfoModel> model)
    : m_services(std::move(services)), m_alive(std::make_shared<ClubTournamentLeaderboardsScreen*>(this)),
      m_model(std::move(model)) {}

// A sync already sent can still be answered after this; its callback checks the nulled cell and
// returns.
ClubTournamentLeaderboardsScreen::~ClubTournamentLeaderboardsScreen() {
    Cancel(m_startUpRoutine);
    Cancel(m_syncRoutine);
    *m_alive = nullptr;
}

void ClubTournamentLeaderboardsScreen::Cancel(std::optional<kiln::Coroutine>& handle) {
    if (handle && m_services.scheduler) m_services.scheduler->Stop(*handle);
    handle.reset();
}

// Calls MakeTabActive directly, since OnTabPressed would ignore a first tab equal to the stored
// one and skip its divider and last-seen update.
void ClubTournamentLeaderboardsScreen::Open(ClubTournamentLeaderboardType firstTab) {
    m_open = true;
    MakeTabActive(firstTab);
    RestartScreenRefreshRoutine();
}

void ClubTournamentLeaderboardsScreen::OnTabPressed(ClubTournamentLeaderboardType tab) {
    if (tab != m_activeTab) MakeTabActive(tab);
}

void ClubTournamentLeaderboardsScreen::MakeTabActive(ClubTournamentLeaderboardType tab) {
    m_activeTab = tab;
    // Reset first, so the global tab or a missing model does not keep the divider of the tab
    // before it.
    m_activeDivider = ClubTournamentLeaderboardHelper::UndefinedDividerIndex;
    if (m_model && tab == ClubTournamentLeaderboardType::Clubs) m_activeDivider = SpawnClubRows(*m_model).DividerIndex;
    if (m_model && tab == ClubTournamentLeaderboardType::Members) m_activeDivider = SpawnMemberRows(*m_model).DividerIndex;
    MarkSeen(tab);
}

// Writes to the manager's persistent model at once but leaves saving to Close. The home button
// compares the same club value, so a reputation seen here is not counted up there again.
void ClubTournamentLeaderboardsScreen::MarkSeen(ClubTournamentLeaderboardType tab) {
    if (!m_model || !m_services.manager || tab == ClubTournamentLeaderboardType::Global) return;
    auto saved = m_services.manager->PersistentModel();
    if (!saved) return;
    if (tab == ClubTournamentLeaderboardType::Clubs) {
        const auto club = m_services.playerClubId ? m_services.playerClubId() : std::nullopt;
        const int64_t reputation = club ? m_model->GetPlayerClubReputation(*club) : 0;
        // An unchanged value returns early and leaves m_dirty alone, so merely looking at a tab
        // causes no save.
        if (reputation == saved->LastSeenClubReputation) return;
        saved->LastSeenClubReputation = reputation;
    } else {
        const int64_t reputation = m_services.playerId ? m_model->GetPlayerMemberReputation(m_services.playerId()) : 0;
        if (reputation == saved->LastSeenMemberReputation) return;
        saved->LastSeenMemberReputation = reputation;
    }
    m_services.manager->SetPersistentModel(saved);
    m_dirty = true;
}

// Ignored while closed. Otherwise the same tab is activated again, because its divider and
// last-seen value depend on the model; a null model just clears the divider.
void ClubTournamentLeaderboardsScreen::OnModelChanged(std::shared_ptr<ClubTournamentInfoModel> model) {
    if (!m_open) return;
    m_model = std::move(model);
    MakeTabActive(m_activeTab);
    RestartScreenRefreshRoutine();
}

void ClubTournamentLeaderboardsScreen::RestartScreenRefreshRoutine() {
    // A pending start-up delay is left to run, so frequent model changes cannot keep postponing
    // the first sync.
    if (!m_model || !m_model->IsEventRunning() || m_startUpRoutine || !m_services.scheduler) return;
    auto alive = m_alive;
    // When the delay ends the handle is emptied before the sync starts, which lets a later model
    // change start a new delay.
    m_startUpRoutine = m_services.scheduler->Start(DelayedAction(static_cast<float>(InitialDelay()), [alive] {
        if (!*alive) return;
        (*alive)->m_startUpRoutine.reset();
        (*alive)->StartDelayedSyncCoroutine();
    }));
}

void ClubTournamentLeaderboardsScreen::StartDelayedSyncCoroutine() {
    Cancel(m_syncRoutine);
    const bool inClub = m_services.playerClubId && m_services.playerClubId();
    // The first matching reason is the one logged. The order matters: the null check on the model
    // comes before the bucket index is read from it.
    const char* refusal = !m_open                              ? "Can't start sync coroutine, screen is not open"
                          : !inClub                            ? "Can't start sync coroutine, user is not in a club"
                          : !m_model || !m_model->IsEventRunning() ? "Can't start sync coroutine, event is not running"
                          : !m_model->IsBucketIndexValid()     ? "Can't start sync coroutine, bucket index is invalid"
                                                               : nullptr;
    if (refusal) {
        QZLogUtil::Log(kClubTournamentLeaderboardsSection, refusal);
        return;
    }
    // The time left until the next sync is due: with an interval of 30 seconds and a last sync 40
    // seconds ago this is -10, and the sync runs on the next frame.
    const float delay =
        static_cast<float>((m_lastSyncTimestamp.AddSeconds(Interval()) - m_services.time->Now()).TotalSeconds());
    auto alive = m_alive;
    m_syncRoutine = m_services.scheduler->Start(DelayedAction(delay, [alive] {
        ClubTournamentLeaderboardsScreen* self = *alive;
        if (!self || !self->m_services.manager) return;
        // Serves success and failure alike, so a failed sync also waits a full interval before the
        // next try. The timestamp is set before rescheduling because the new delay is computed
        // from it.
        auto done = [alive] {
            ClubTournamentLeaderboardsScreen* screen = *alive;
            if (!screen) return;
            screen->m_lastSyncTimestamp = screen->m_services.time->Now();
            if (screen->m_open) screen->StartDelayedSyncCoroutine();
        };
        self->m_services.manager->CallSync(done, done);
    }));
}

// Clearing m_open keeps the answer to a sync already sent from restarting the loop. The persistent
// model is saved only if a last-seen value changed.
void ClubTournamentLeaderboardsScreen::Close() {
    Cancel(m_startUpRoutine);
    Cancel(m_syncRoutine);
    m_open = false;
    if (m_dirty && m_services.manager) m_services.manager->SavePersistentModel();
}

}  // namespace QZ::ClubTournaments
