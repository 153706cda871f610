// The club tournament's entry and results screens over row 40, and the three screens' templates.

#include "features/progression/module/ClubTournamentAnalytics.h"
#include "features/progression/module/ClubTournamentEnrolmentPopup.h"
#include "features/progression/module/CollectionMilestonesEntry.h"
#include "features/progression/module/ObjectiveScreensRow.h"

#include "features/club_chat/module/ClubTournamentBoards.h"
#include "features/club_chat/module/ClubTournamentHelpPopup.h"
#include "features/home/profile/PlayerProfileRecord.h"

#include "features/home/module/FirstScreen.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/ClubEventCodes.h"
#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "app/game/GameNoticePopups.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "features/club_chat/module/ClubTournamentRow.h"
#include "features/clubs/module/ClubUiRow.h"
#include "features/clubs/game/ClubDivision.h"
#include "features/clubs/game/QZClubManager.h"
#include "foundation/EventRouter.h"
#include "foundation/QZCoroutineScheduler.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/UIInfoPopup.h"
#include "engine/ui/Selectable.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

namespace pitlune {

namespace {

using namespace QZ::ClubTournaments;

constexpr std::string_view kClubTournamentScreensSection = "ClubTournamentScreens";

// Null when the game's tournament manager is missing or of another type. Callers ask again each
// time they need it instead of keeping the pointer, so each of them has to handle null.
ClubTournamentManagerWrapper* Tournaments() {
    auto* row = dynamic_cast<ClubTournamentRow*>(Game::ClubTournamentManager());
    return row != nullptr ? &row->Manager() : nullptr;
}

// The aliasing constructor with an empty owner gives a shared_ptr that points at the object but
// never deletes it. It does not keep the object alive either: the object must outlive every copy
// of the pointer.
template <class T>
std::shared_ptr<T> Unowned(T& object) {
    return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

// Null without a game or a time provider. The pointer owns nothing, so the provider has to outlive
// the home button and the boards that receive it.
std::shared_ptr<const ICurrentTimeProvider> GameTime() {
    const Game* game = Game::Instance();
    ICurrentTimeProvider* time = game != nullptr ? game->TimeProvider() : nullptr;
    return time != nullptr ? Unowned<const ICurrentTimeProvider>(*time) : nullptr;
}

// Made on the first call and shared from then on by NextFrame, the home button and the boards, so
// a task started here does not depend on a screen to keep its scheduler.
std::shared_ptr<ICoroutineScheduler> Scheduler() {
    static const auto scheduler = std::make_shared<QZCoroutineScheduler>();
    return scheduler;
}

// An action at the start of the next frame: a screen never moves on from inside its own opening.
kiln::Task RunNextFrame(std::function<void()> action) {
    co_await kiln::WaitForNextFrame();
    // Calling an empty std::function would throw, so an empty action is passed over.
    if (action) action();
}

// The action runs after the caller has returned, and nothing here cancels it. One that captures a
// screen must first check that the screen is still showing, as OnEnrolmentClosed does with its
// flag.
void NextFrame(std::function<void()> action) { Scheduler()->Start(RunNextFrame(std::move(action))); }

void GoHomeNextFrame() {
    NextFrame([] { QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen); });
}

// Without a save, or with an id that does not parse, the result is the default id and not an
// absence, unlike PlayerClubId below, which returns an empty optional outside a club.
base::Guid PlayerId() {
    const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
    const auto id = save != nullptr ? base::Guid::TryParse(save->GetQuarnId()) : std::nullopt;
    return id.value_or(base::Guid());
}

std::optional<base::Guid> PlayerClubId() {
    const auto* clubs = dynamic_cast<const IClubStateProvider*>(Game::QZClubManager());
    if (clubs == nullptr || !clubs->IsUserInClub()) return std::nullopt;
    return clubs->ClubId();
}

// The player's club as the tournament's eligibility reads it: its members and its creation.
std::optional<ClubTournamentClubFacts> PlayerClub() {
    // The concrete manager is needed here, as the member count and creation date come from its
    // UserClub and not from the state provider that PlayerClubId uses.
    const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
    const auto club = clubs != nullptr ? clubs->UserClub() : nullptr;
    if (club == nullptr || club->Club == nullptr) return std::nullopt;
    ClubTournamentClubFacts facts;
    facts.NumMembers = club->Club->NumMembers;
    facts.CreatedAtDate = club->Club->CreatedAtDate;
    return facts;
}

// Without a flags manager the feature counts as off.
bool TournamentsOn() {
    const IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
    return flags != nullptr && flags->IsFeatureEnabled(FeatureFlagKey::ClubTournamentsEnabled);
}

// One function for both directions, so that it can be handed over as the home button's
// loadingPopup service as it is.
void Loading(bool open) {
    if (open) {
        QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
    } else {
        QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
    }
}

// What a results board's prize popup shows: the reward's text.
class ClubTournamentRewardPopupPayload final : public QuarnPopupData {
public:
    explicit ClubTournamentRewardPopupPayload(std::string shown) : text(std::move(shown)) {}
    std::string text;
};

// A single slot that carries a claim from Show to the results screen's next OnWillTransitionIn,
// which empties it. A second Show before then replaces the first claim, and its onClose with it.
std::optional<UIClubTournamentResultsScreen::Data>& PendingResults() {
    static std::optional<UIClubTournamentResultsScreen::Data> pending;
    return pending;
}

void OpenResults(const std::shared_ptr<ClubTournamentClaimPrizeInfoModel>& claim, std::function<void()> onClose) {
    // Stored before the screen change is asked for: the results screen takes the slot as it opens,
    // and finding it empty sends the player home.
    UIGameClubTournamentResultsScreen::Show(
        UIClubTournamentResultsScreen::Data(claim, QZ::ClubTournaments::ClubTournamentLeaderboardType::Clubs, std::move(onClose)));
    QuarnScreenManager::GoToScreen(ScreenNames::ClubTournamentResultsScreen);
}

using QZ::Clubs::QZClubManager;

QZClubManager* Clubs() { return dynamic_cast<QZClubManager*>(Game::QZClubManager()); }

void OpenClubProfile(std::shared_ptr<QZUserClub> club) {
    // std::any remembers the exact type put in, here shared_ptr<QZUserClub>. Passing another
    // pointer type, even a const one, would make an any_cast to this type fail.
    MakeGameClubUiServices().OpenPopup(clubs_ui::names::ClubProfilePopup, std::any(std::move(club)));
}

// The boards' club tap over the club manager of the moment (none: the tap finds every club
// gone, logged) and the game's popups.
ClubTapServices GameClubTapServices() {
    // None of these functions captures anything. Each looks the club manager up when it runs, so
    // the services hold no pointer that could go stale while the boards are open.
    ClubTapServices s;
    s.playerClubId = PlayerClubId;
    s.openOwnClubProfile = [] {
        if (QZClubManager* clubs = Clubs()) OpenClubProfile(clubs->UserClub());
    };
    s.isRecentlyDeleted = [](const base::Guid& id) {
        const QZClubManager* clubs = Clubs();
        return clubs != nullptr && clubs->IsClubIdInRecentlyDeletedList(id);
    };
    s.addToRecentlyDeleted = [](const base::Guid& id) {
        if (QZClubManager* clubs = Clubs()) clubs->AddClubIdToRecentlyDeletedList(id);
    };
    s.showClubNotFound = [] {
        const Game* game = Game::Instance();
        if (GameNoticePopups* notices = game != nullptr ? game->Notices() : nullptr) notices->ShowClubNotFoundPopup();
    };
    s.openLoadingPopup = [] { Loading(true); };
    s.closeLoadingPopup = [] { Loading(false); };
    s.searchClubById = [](const base::Guid& id) {
        if (QZClubManager* clubs = Clubs()) {
            clubs->NetworkSearchClubById(id, nullptr, nullptr);
        } else {
            // No club manager to answer: the failure the tap waits for.
            EventRouter::Global().RouteEvent(QZEventCode::ReceiveClubSearchListingsFailed);
        }
    };
    s.searchResultCount = [] {
        const QZClubManager* clubs = Clubs();
        return clubs != nullptr ? clubs->GetNumSearchResults() : 0;
    };
    s.openFirstSearchResultProfile = [] {
        const QZClubManager* clubs = Clubs();
        if (clubs == nullptr) return;
        // The profile popup takes a QZUserClub, so the bare search result is wrapped in a fresh
        // one. Index 0 is read with no count check here; the caller has to ask searchResultCount
        // first.
        auto found = std::make_shared<QZUserClub>();
        found->Club = clubs->GetSearchResult(0);
        OpenClubProfile(std::move(found));
    };
    s.resetSearchResults = [] {
        if (QZClubManager* clubs = Clubs()) clubs->ResetClubStoredSearchResults();
    };
    s.warning = [](const std::string& line) { QZLogUtil::LogWarning(kClubTournamentScreensSection, line); };
    s.error = [](const std::string& line) { QZLogUtil::LogError(kClubTournamentScreensSection, line); };
    return s;
}

// A popup the player reads, then home.
void PopupThenHome(PopupNames popup) {
    // The screen change is asked for at once and happens a frame later; it does not wait for the
    // popup to close.
    QuarnScreenManager::OpenPopup(popup);
    GoHomeNextFrame();
}

}  // namespace

// --- the entry ----------------------------------------------------------------------------------

void UIGameClubTournamentEntryScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    // Clears what an earlier showing left. It also sets that showing's flag to false, so callbacks
    // still waiting from it do nothing in the new one.
    Drop();
    // Each showing gets its own flag, shared with the callbacks it hands out. They hold the flag
    // as well as the screen's pointer, and must read the flag before they touch the screen.
    m_showing = std::make_shared<bool>(true);
    ClubTournamentManagerWrapper* manager = Tournaments();
    const auto model = manager != nullptr ? manager->EventModel() : nullptr;
    if (model == nullptr) {
        QZLogUtil::LogWarning(kClubTournamentScreensSection, "No club tournament to show: back home.");
        GoHomeNextFrame();
        return;
    }
    HomeButtonServices services;
    services.manager = manager;
    services.time = GameTime();
    services.scheduler = Scheduler();
    // The functions are passed, not their results, so the button sees the flag, club and player as
    // they are when it asks, even after a long wait for a reply.
    services.featureEnabled = TournamentsOn;
    services.playerClubId = PlayerClubId;
    services.playerClub = PlayerClub;
    services.playerId = PlayerId;
    services.loadingPopup = Loading;
    services.openResults = OpenResults;
    // The button's logic picks a route by name and this turns it into a screen. Whatever is not
    // one of the two named routes leads to the enrolment popup, and so does "LeaderboardScreen"
    // when the manager has gone; the popup then gets a null model and shows 0 members.
    services.open = [this](const std::string& route) {
        m_route = route;
        if (route == "LeaderboardScreen" && Tournaments() != nullptr) {
            ShowBoards();
        } else if (route == "AwaitingResultsPopup") {
            PopupThenHome(PopupNames::ClubTournamentAwaitingResultsPopup);
        } else {
            // The enrolment popup, with the event's model, over this screen: the home button's
            // logic syncs meanwhile, and the popup's closing decides where the player goes.
            auto showing = m_showing;
            auto movedOn = std::make_shared<bool>(false);
            // Registered before the popup opens, so its closing cannot be missed. The showing flag
            // is tested first: once Drop has cleared it, the screen is not touched, and a player
            // who went on to the clubs is not pulled home.
            WhenPopupCloses(PopupNames::ClubTournamentInfoPopup, [this, showing, movedOn] {
                if (*showing && !*movedOn) OnEnrolmentClosed();
            });
            OpenClubTournamentEnrolmentPopup(Tournaments() != nullptr ? Tournaments()->EventModel() : nullptr, movedOn);
            // Asked after the popup is open: the player reads while the sync runs, and its outcome
            // is looked at when the popup closes.
            AskEntryIfEligible();
        }
    };
    // Kept as a field because a claim's reply can come long after this method has returned. The
    // model is set before the press, which reads it to choose the route.
    m_button = std::make_unique<ClubTournamentHomeButton>(std::move(services));
    m_button->SetModel(model);
    // A claim moves on to the results screen when its reply arrives; this screen stays until then.
    m_button->OnButtonPressed();
}

void UIGameClubTournamentEntryScreen::OnWillTransitionOut() {
    // Drop runs here and again in OnDestroy, for a screen destroyed without leaving first. Calling
    // it twice does no harm, since each step either tests for null or resets something already
    // empty.
    Drop();
    QuarnScreenBase::OnWillTransitionOut();
}

void UIGameClubTournamentEntryScreen::OnDestroy() {
    Drop();
    QuarnScreenBase::OnDestroy();
}

// The two overloads serve the club board and the global board, whose rows are of different types.
// Without a tap helper, which exists while the boards do, the press is ignored.
void UIGameClubTournamentEntryScreen::OnClubPressed(const ClubTournamentClubLeaderboardEntryModel* row) {
    if (m_clubTap) m_clubTap->OnClubPressed(row);
}

void UIGameClubTournamentEntryScreen::OnClubPressed(const ClubTournamentGlobalLeaderboardEntryModel* row) {
    if (m_clubTap) m_clubTap->OnClubPressed(row);
}

void UIGameClubTournamentEntryScreen::Drop() {
    // A look-up's answer after the boards went reaches no tap; a popup closing later finds no showing.
    if (m_showing) *m_showing = false;
    m_showing.reset();
    m_clubTap.reset();
    // The boards are closed before they are destroyed, and the flag above is cleared before
    // either, so a callback set off on the way finds the showing over.
    if (m_boards) m_boards->Close();
    m_boards.reset();
    m_button.reset();
    m_shown.reset();
    m_drawn.clear();
    m_membersSubscription.reset();
    m_members.clear();
    if (kiln::GameObject* canvas = GetGameObject().FindChild("Canvas"))
        if (kiln::GameObject* boards = canvas->FindChild("Boards")) boards->GetEngine().Destroy(boards);
}

// A member of an eligible club who takes no part in the running event may have been entered
// since the last sync (the backend enters such members when asked): one sync at once, the
// player's own ask past the manager's cool-down; its model reaches the popup's closing.
void UIGameClubTournamentEntryScreen::AskEntryIfEligible() {
    ClubTournamentManagerWrapper* manager = Tournaments();
    const auto model = manager != nullptr ? manager->EventModel() : nullptr;
    // A sync is worth asking for only when the event runs, the player can take part and the model
    // holds no ClubTournamentData yet. For a player already entered, or one outside a club by the
    // test below, this returns and sends nothing.
    if (model == nullptr || !model->IsEventRunning() || !model->CanParticipate() || model->ClubTournamentData) return;
    const auto club = PlayerClub();
    if (!PlayerClubId() || !club || !model->IsClubEligibleToParticipate(&*club)) return;
    // No callbacks are passed: OnEnrolmentClosed reads the manager's model by itself, so an answer
    // that comes too late simply leaves the player on the way home.
    manager->CallImmediateSync(nullptr, nullptr);
}

// The enrolment popup closed by its Close (its create-or-join button goes on to the clubs by
// itself): a player the sync has entered meanwhile sees the boards; anyone else goes home.
void UIGameClubTournamentEntryScreen::OnEnrolmentClosed() {
    auto showing = m_showing;
    // The work waits a frame because this is called while the popup is closing. By then the screen
    // may have gone, so the copied flag, which can also be null, is tested before any field is
    // used.
    NextFrame([this, showing] {
        if (!showing || !*showing) return;
        ClubTournamentManagerWrapper* manager = Tournaments();
        const auto model = manager != nullptr ? manager->EventModel() : nullptr;
        if (model != nullptr && model->IsParticipating()) {
            // Set by hand, because this way to the boards does not pass through the button's open
            // service, which normally records the route.
            m_route = "LeaderboardScreen";
            ShowBoards();
        } else {
            QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        }
    });
}

void UIGameClubTournamentEntryScreen::ShowBoards() {
    ClubTournamentManagerWrapper* manager = Tournaments();
    if (manager == nullptr) return;
    // The boards and the drawing start from the same model. It may be null, in which case no view
    // is reported and DrawBoards returns at once.
    m_shown = manager->EventModel();
    LeaderboardsScreenServices boards{manager, GameTime(), Scheduler(), PlayerClubId, PlayerId};
    m_boards = std::make_unique<ClubTournamentLeaderboardsScreen>(std::move(boards), m_shown);
    if (m_shown != nullptr) LogClubTournamentScreenViewed(*m_shown, kClubTournamentLeaderboard);
    m_clubTap = std::make_unique<ClubTournamentClubTap>(GameClubTapServices());
    m_boards->Open();
    // The member rows name the club's members: while the club holds none (its socket has not
    // synced), the members look-up of the club is asked once; the rows are drawn again with its answer.
    if (QZClubManager* clubs = Clubs()) {
        const auto club = clubs->UserClub();
        // The subscription doubles as the mark that the look-up was asked: ShowBoards can run
        // again within one showing without a second request, and Drop resets it for the next
        // showing.
        if (club != nullptr && club->Club != nullptr && club->ClubMembers().empty() && !m_membersSubscription) {
            // Subscribed before GetMembers is called, so that an answer routed during the call
            // itself is not lost.
            m_membersSubscription.emplace(
                EventRouter::Global(),
                EventRouter::Handler2([this](EventValue, const EventParameter& payload) {
                    // The pointer form of any_cast gives null for a payload of another type
                    // instead of throwing, and the list held so far stays. The next Update draws
                    // the rows with the new members.
                    if (const auto* list = std::any_cast<std::vector<QZClubManager::MemberPtr>>(&payload)) m_members = *list;
                }),
                std::vector<EventValue>{ClubEventCode::OtherClub_MembersReceived});
            clubs->GetMembers(club->Club->ClubId, false);
        }
    }
    // An empty signature matches no drawn board, as a real one holds at least the tab and its
    // separators, so the call below draws in full.
    m_drawn.clear();
    DrawBoards();
}

namespace {

// The player's club's member of that id: the club's own, else the looked-up list's.
const ::QZClubMemberModel* ClubMemberOf(const base::Guid& id, const std::vector<QZClubManager::MemberPtr>& looked) {
    const QZClubManager* clubs = Clubs();
    const auto club = clubs != nullptr ? clubs->UserClub() : nullptr;
    if (club == nullptr) return nullptr;
    // The map is a copy: the member it holds lives on in the club's own.
    const auto members = club->ClubMembers();
    // The club's own member wins over a looked-up one with the same id. The result is a bare
    // pointer into one of the two sources, meant for use at once: it must not be kept across a
    // change of the club or of the looked-up list.
    if (const auto found = members.find(id); found != members.end()) return found->second.get();
    for (const auto& member : looked)
        if (member && member->QuarnId == id) return member.get();
    return nullptr;
}

TournamentBoardFacts BoardFacts(const std::vector<QZClubManager::MemberPtr>& looked) {
    TournamentBoardFacts facts;
    facts.playerClubId = PlayerClubId();
    facts.playerId = PlayerId();
    const QZClubManager* clubs = Clubs();
    facts.maxClubMembers = clubs != nullptr ? clubs->MaxClubMemberLimit() : 0;
    // Holds the list by reference, so the facts must not outlive it. Both callers pass m_members
    // and keep the facts no longer than their own call.
    facts.clubMember = [&looked](const base::Guid& id) { return ClubMemberOf(id, looked); };
    // The club profile popup is the clubs feature's: without its template a club's tap would open nothing.
    facts.clubProfileShown = [] { return ScreenTemplates::Popups().count(PopupNames::ClubProfilePopup) != 0; };
    facts.localise = [](std::string_view key) { return QuarnText::Localise(key); };
    facts.localiseWith = [](std::string_view key, std::string_view parameter) { return QuarnText::Localise(key, parameter); };
    return facts;
}

// The member board's profiles for the player profile popup, from the club's members where found.
void OpenMemberProfiles(const ClubTournamentInfoModel& model, int32_t dataIndex, const std::vector<QZClubManager::MemberPtr>& looked) {
    const QZClubManager* clubs = Clubs();
    const auto club = clubs != nullptr ? clubs->UserClub() : nullptr;
    if (club == nullptr || club->Club == nullptr) {
        QZLogUtil::Log(kClubTournamentScreensSection, "Can't show member profile, club member model is null");
        return;
    }
    // The larger of the two sources counts as the known members: with 0 in the club and 28 looked
    // up it is 28. A difference from the board's entries is logged and the popup still opens.
    const std::size_t known = std::max(club->ClubMembers().size(), looked.size());
    const std::string clubName = club->Club->Name.value_or("");
    if (known != model.MemberLeaderboardEntries.size())
        QZLogUtil::LogWarning(kClubTournamentScreensSection, "Club members count does not match leaderboard entries count");
    std::vector<PlayerProfileData> profiles;
    for (const auto& row : model.MemberLeaderboardEntries) {
        if (!row) continue;
        // A row with a known member takes the member's full record. Otherwise the profile is put
        // together from the row's own fields, so a member who has left the club still has a page
        // and the others keep their order.
        if (const ::QZClubMemberModel* member = ClubMemberOf(row->QuarnId, looked)) {
            profiles.emplace_back(*member, club->Club->ClubBadge, clubName);
        } else {
            QZLogUtil::LogError(kClubTournamentScreensSection, "Can't find club member model for leaderboard entry ID: " +
                                                                   row->QuarnId.ToString() + ", club: " + row->ClubId.ToString());
            profiles.emplace_back(row->QuarnId, row->SocialName, row->SocialId, row->ProfileFrame, row->Region,
                                  club->Club->ClubBadge, clubName, row->PitPassProId);
        }
    }
    QuarnScreenManager::OpenPopup(PopupNames::PlayerProfilePopup,
                                  std::make_shared<UIPlayerProfilePopupData>(dataIndex, std::move(profiles),
                                                                             PlayerProfilePopupState::OtherProfile));
}

}  // namespace

void UIGameClubTournamentEntryScreen::DrawBoards() {
    // Called on every Update, on a tab press and when the boards open, so it has to be cheap when
    // nothing has changed; the signature below sees to that.
    if (!m_boards || !m_shown) return;
    kiln::GameObject* canvas = GetGameObject().FindChild("Canvas");
    if (canvas == nullptr) return;
    const TournamentBoardFacts facts = BoardFacts(m_members);
    const auto tab = m_boards->ActiveTab();
    const std::vector<TournamentBoardRow> rows = TournamentBoardRows(*m_shown, tab, facts);
    // A negative division index is raised to 0 before the cast, so -1 is shown as the first
    // division instead of a value outside the enum.
    const std::string division = QuarnText::Localise(
        std::string_view("CLUB_TOURNAMENT_DIVISION"),
        ClubDivisionExtensions::LocalizedName(static_cast<ClubDivision>(std::max(m_shown->BucketDivisionIndex, 0)), facts.localise));
    const std::string description = TournamentTabDescription(*m_shown, tab, facts);
    // Joins the texts and marks the board shows into one string to compare with the last drawing.
    // When a row's points go from "120" to "130" the string differs and the board is rebuilt. A
    // new visible field has to be added here, or its change alone would not be drawn.
    std::string signature = std::to_string(static_cast<int32_t>(tab)) + "|" + division + "|" + description;
    for (const TournamentBoardRow& row : rows)
        signature += ";" + row.name + "|" + row.rank + "|" + row.title + "|" + row.members + "|" + row.points + "|" + row.role + "|" +
                     row.rewardRoot + row.rewardAmount + (row.highlighted ? "*" : "");
    // The child is looked for as well, because an equal signature says nothing about whether the
    // drawn objects still exist.
    if (signature == m_drawn && canvas->FindChild("Boards") != nullptr) return;
    m_drawn = signature;
    TournamentBoardTaps taps;
    taps.tab = [this](QZ::ClubTournaments::ClubTournamentLeaderboardType pressed) {
        if (!m_boards) return;
        // The tab is part of the signature, so changing it makes the call below rebuild the board
        // in the same frame.
        m_boards->OnTabPressed(pressed);
        DrawBoards();
    };
    taps.help = [this] {
        const QZClubManager* clubs = Clubs();
        if (m_shown) OpenClubTournamentHelpPopup(*m_shown, clubs != nullptr ? clubs->MaxClubMemberLimit() : 0);
    };
    taps.row = [this](const TournamentBoardRow& row) {
        // Negative indices are turned away before the cast to size_t, where -1 would become a huge
        // number.
        if (!m_shown || row.dataIndex < 0) return;
        const auto index = static_cast<std::size_t>(row.dataIndex);
        using Tap = TournamentBoardRow::Tap;
        // The entry is taken from the model shown at the time of the tap, which may have replaced
        // the one the row was drawn from, so the index is checked against the present size.
        if (row.tap == Tap::Club && index < m_shown->ClubLeaderboardEntries.size())
            OnClubPressed(m_shown->ClubLeaderboardEntries[index].get());
        if (row.tap == Tap::GlobalClub && index < m_shown->GlobalLeaderboardEntries.size())
            OnClubPressed(m_shown->GlobalLeaderboardEntries[index].get());
        if (row.tap == Tap::Member) OpenMemberProfiles(*m_shown, row.dataIndex, m_members);
    };
    DrawTournamentBoards(*canvas, tab, rows, division, description, taps);
}

void UIGameClubTournamentEntryScreen::Update() {
    QuarnScreenBase::Update();
    if (!m_boards || !m_shown) return;
    // A newer model of the same tournament (the boards' or the manager's own sync) replaces the shown one.
    ClubTournamentManagerWrapper* manager = Tournaments();
    const auto latest = manager != nullptr ? manager->EventModel() : nullptr;
    // Models are compared by address: a sync counts as news when the manager holds another object,
    // whatever its contents.
    if (latest != nullptr && latest != m_shown) {
        // The boards hear of every new model, but m_shown changes only when both models carry a
        // tournament with the same id. If the next tournament begins meanwhile, the rows and
        // countdown stay with the one the player opened.
        m_boards->OnModelChanged(latest);
        if (latest->ClubTournament && m_shown->ClubTournament && latest->ClubTournament->Id == m_shown->ClubTournament->Id)
            m_shown = latest;
    }
    DrawBoards();
    kiln::GameObject* canvas = GetGameObject().FindChild("Canvas");
    kiln::GameObject* boards = canvas != nullptr ? canvas->FindChild("Boards") : nullptr;
    kiln::GameObject* countdown = boards != nullptr ? boards->FindChild("Countdown") : nullptr;
    // The temporary shared_ptr ends with this line, but it owned nothing, so the bare pointer
    // stays good as long as the game's time provider does.
    const ICurrentTimeProvider* time = GameTime().get();
    // The countdown is written each frame directly into its label. It is left out of the signature
    // on purpose, as otherwise each tick would rebuild the whole board.
    if (countdown != nullptr && time != nullptr)
        if (auto* label = countdown->GetComponent<QuarnText>())
            label->SetText(TournamentCountdownText(*m_shown, time->Now(), BoardFacts(m_members)));
}

// --- the results --------------------------------------------------------------------------------

void UIGameClubTournamentResultsScreen::Show(UIClubTournamentResultsScreen::Data data) { PendingResults() = std::move(data); }

void UIGameClubTournamentResultsScreen::RefreshContent(const EventParameter& payload) {
    QuarnScreenBase::RefreshContent(payload);
    const auto boot = PayloadRecord<ClubTournamentResultsScreenData>(payload);
    // A payload of another kind, or one without a claim, leaves the pending slot as it was, so a
    // claim already stored by Show is kept.
    if (!boot || !boot->m_prizeInfo || !boot->m_prizeInfo->Claim) return;
    // Row 40 makes every prize info, its claim a claim model of the manager's.
    auto claim = std::const_pointer_cast<ClubTournamentClaimPrizeInfoModel>(
        std::static_pointer_cast<const ClubTournamentClaimPrizeInfoModel>(boot->m_prizeInfo->Claim));
    // The payload goes through the same slot as OpenResults, so it counts only if this runs before
    // the transition in. The board type passes from one enum to another by its number; the two
    // must keep the same values.
    Show(UIClubTournamentResultsScreen::Data(
        std::move(claim), static_cast<QZ::ClubTournaments::ClubTournamentLeaderboardType>(static_cast<int32_t>(boot->m_leaderboardType)),
        boot->m_onClose));
}

void UIGameClubTournamentResultsScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    Drop();
    // Takes the claim out and leaves the slot empty, so that opening the screen again later
    // without a new claim goes home instead of showing old results.
    std::optional<UIClubTournamentResultsScreen::Data> data = std::exchange(PendingResults(), std::nullopt);
    if (!data) {
        QZLogUtil::LogWarning(kClubTournamentScreensSection, "The results screen opened with no claim: back home.");
        GoHomeNextFrame();
        return;
    }
    ResultsScreenServices services;
    services.playerId = PlayerId;
    // The crate manager's crates by id are not reachable here: crate prizes show as plain rewards.
    services.hasCrate = [](const std::string&) { return false; };
    services.clubMemberPicture = [](const base::Guid&) -> std::optional<std::pair<std::string, std::string>> {
        return std::nullopt;
    };
    services.openNotEnoughRepPopup = [](std::function<void()> onClose) {
        // The close callback is set before the popup opens, because the results wait for it to go
        // on to the next leaderboard.
        WhenPopupCloses(PopupNames::ClubTournamentNotEnoughRepPopup, std::move(onClose));
        QuarnScreenManager::OpenPopup(PopupNames::ClubTournamentNotEnoughRepPopup);
    };
    services.openRewardClaimedPopup = [](RewardClaimedPopupData reward) {
        // The text is read from the reward before the next line moves the reward away; in the
        // other order it would read a moved-from value.
        auto shown = std::make_shared<ClubTournamentRewardPopupPayload>(reward.Reward ? client::RewardAmountText(*reward.Reward) : std::string());
        auto popup = std::make_shared<UIClubTournamentRewardClaimedPopup>(UIClubTournamentRewardClaimedPopup::Services{}, std::move(reward));
        // The lambda's copy of the pointer keeps the popup's logic alive until the popup closes;
        // nothing else here holds it once this service has returned.
        WhenPopupCloses(PopupNames::ClubTournamentRewardClaimedPopup, [popup] { popup->OnRewardDisplayFinished(); });
        QuarnScreenManager::OpenPopup(PopupNames::ClubTournamentRewardClaimedPopup, std::move(shown));
    };
    services.showTab = [this](QZ::ClubTournaments::ClubTournamentLeaderboardType, int32_t playerRow) {
        m_playerRow = playerRow;
        // A mark and not a draw, since this can be called before m_screen has finished changing
        // tab. Several calls within a frame still lead to one drawing.
        m_drawPending = true;  // the podium follows the tab: drawn in the next frame
    };
    services.goHome = GoHomeNextFrame;
    services.screenViewed = [](const IClubTournamentInfoAnalyticsProvider* result, ClubTournamentScreenName name) {
        if (result != nullptr) LogClubTournamentScreenViewed(*result, ClubTournamentScreenNameText(name));
    };
    // Clubs come before Members in the list of boards. The object is stored in m_screen before its
    // transition starts, as the services it calls work on this screen's fields.
    m_screen = std::make_unique<UIClubTournamentResultsScreen>(
        std::move(services), std::vector<QZ::ClubTournaments::ClubTournamentLeaderboardType>{QZ::ClubTournaments::ClubTournamentLeaderboardType::Clubs,
                                                                        QZ::ClubTournaments::ClubTournamentLeaderboardType::Members});
    m_screen->OnBeforeTransitionIn(std::move(*data));
}

void UIGameClubTournamentResultsScreen::OnWillTransitionOut() {
    // The logic hears of the leaving while it still exists; Drop destroys it on the next line.
    if (m_screen) m_screen->OnBeforeTransitionOut();
    Drop();
    QuarnScreenBase::OnWillTransitionOut();
}

void UIGameClubTournamentResultsScreen::OnDestroy() {
    Drop();
    QuarnScreenBase::OnDestroy();
}

void UIGameClubTournamentResultsScreen::Drop() {
    m_screen.reset();
    // Cleared together with the logic, so that a drawing asked for in the last frame does not
    // carry over into the next showing.
    m_drawPending = false;
}

void UIGameClubTournamentResultsScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_continue);
}

void UIGameClubTournamentResultsScreen::Awake() {
    QuarnScreenBase::Awake();
    // The listener is added once and stays with the button, while m_screen lives for a single
    // showing, hence the test at each tap.
    if (m_continue != nullptr) m_continue->onClick.AddListener([this] {
        if (m_screen) m_screen->OnContinueButtonTapped();
    });
}

void UIGameClubTournamentResultsScreen::Update() {
    QuarnScreenBase::Update();
    if (!m_drawPending) return;
    // Cleared before drawing, so a request made during the drawing is kept for the next frame.
    m_drawPending = false;
    DrawResults();
}

void UIGameClubTournamentResultsScreen::DrawResults() {
    kiln::GameObject* canvas = GetGameObject().FindChild("Canvas");
    // The active tab is an optional: until the logic has chosen a board there is nothing to draw.
    if (canvas == nullptr || !m_screen || !m_screen->ActiveTab()) return;
    namespace tb = template_boxes;
    using Type = QZ::ClubTournaments::ClubTournamentLeaderboardType;
    const bool clubs = *m_screen->ActiveTab() == Type::Clubs;
    // The old objects go at once and not at the end of the frame, because the new ones below take
    // the same names and are later found by name.
    for (const char* drawn : {"Title", "Podium", "Rows"})
        if (kiln::GameObject* old = canvas->FindChild(drawn)) GetEngine().DestroyImmediate(old);
    tb::WhiteLabel(*canvas, "Title", {0.1f, 0.88f, 0.8f, 0.06f}).SetCustomKey(clubs ? "CLUB_TOURNAMENT_RESULTS_CLUBS" : "CLUB_TOURNAMENT_RESULTS_MEMBERS");
    // Each row's texts, from the claim's board.
    struct Drawn {
        bool divider = false;
        std::string rank, name, points;
    };
    std::vector<Drawn> rows;
    // One generic lambda serves both boards, with the way to read the name passed in. An item
    // without a model becomes a divider; one with DataIndex 6 and a score of 250 becomes the rank
    // "7" with the points "250".
    const auto add = [&rows](const auto& items, const auto& name) {
        for (const auto& item : items) {
            if (item.Model == nullptr) {
                rows.push_back({true, {}, {}, {}});
                continue;
            }
            rows.push_back({false, std::to_string(item.DataIndex + 1), name(*item.Model), std::to_string(item.Model->Score())});
        }
    };
    if (clubs) {
        add(m_screen->ClubRows().Items, [](const ClubTournamentClubLeaderboardEntryModel& row) { return row.ClubProperties.ClubName; });
    } else {
        add(m_screen->MemberRows().Items, [](const ClubTournamentMemberLeaderboardEntryModel& row) { return row.SocialName; });
    }
    kiln::GameObject& podium = tb::Box(*canvas, "Podium", {0.1f, 0.74f, 0.8f, 0.12f});
    const auto& places = m_screen->Podium();
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (!places[i].Visible) continue;
        // Places share the width equally, with a gap of 0.01 on either side. With three places
        // each gets 0.333, so the second starts at 0.343 and is 0.313 wide. Hidden places keep
        // their share, so the others do not shift.
        const float width = 1.0f / static_cast<float>(places.size());
        kiln::GameObject& place = tb::Panel(podium, "Place" + std::to_string(i), {width * static_cast<float>(i) + 0.01f, 0.0f, width - 0.02f, 1.0f},
                                            kiln::Color{0.55f, 0.45f, 0.12f, 1.0f});
        std::string name;
        // The name is found by comparing rank texts: place 0 looks for the rank "1". If the board
        // holds no such row the name stays empty and the label reads "1. ".
        for (const Drawn& row : rows)
            if (!row.divider && row.rank == std::to_string(i + 1)) name = row.name;
        tb::LiteralWhiteLabel(place, "Name", {0.05f, 0.1f, 0.9f, 0.8f}).SetText(std::to_string(i + 1) + ". " + name);
    }
    kiln::GameObject& list = tb::Box(*canvas, "Rows", {0.1f, 0.16f, 0.8f, 0.56f});
    // At most 12 rows are drawn, dividers included; later ones are left out, as the list does not
    // scroll.
    constexpr std::size_t kShownRows = 12;
    const float height = 1.0f / static_cast<float>(kShownRows);
    for (std::size_t position = 0; position < rows.size() && position < kShownRows; ++position) {
        const Drawn& row = rows[position];
        // m_playerRow is compared with the position in the list, dividers counted, and not with
        // the rank: a player ranked 50th can stand at position 8.
        const bool player = static_cast<int32_t>(position) == m_playerRow;
        // Heights run upwards, so this is the lower edge of the row's slot. Position 0 gives
        // 0.917, and its panel fills 0.922 to 0.995; position 11 gives 0, the bottom of the list.
        const float top = 1.0f - height * static_cast<float>(position + 1);
        kiln::GameObject& drawn = tb::Panel(list, "Row" + std::to_string(position), {0.0f, top + 0.005f, 1.0f, height - 0.01f},
                                            row.divider ? kiln::Color{0.6f, 0.6f, 0.6f, 1.0f}
                                            : player    ? kiln::Color{0.18f, 0.46f, 0.30f, 1.0f}
                                                        : kiln::Color{0.16f, 0.18f, 0.26f, 1.0f});
        if (row.divider) continue;
        tb::LiteralWhiteLabel(drawn, "Rank", {0.02f, 0.0f, 0.1f, 1.0f}).SetText(row.rank);
        tb::LiteralWhiteLabel(drawn, "Name", {0.14f, 0.0f, 0.56f, 1.0f}).SetText(player ? row.name + " (" + QuarnText::Localise(std::string_view("CLUB_TOURNAMENT_RESULTS_YOU")) + ")" : row.name);
        tb::LiteralWhiteLabel(drawn, "Points", {0.74f, 0.0f, 0.24f, 1.0f}).SetText(row.points);
    }
}

// --- the templates ------------------------------------------------------------------------------

namespace {

// The screen root as every screen of the client has it, with one canvas; `T` is the screen.
template <class T>
void BuildScreenTemplate(kiln::GameObject& root, ScreenNames name) {
    // Comes first because the screens look for a child named "Canvas" when they draw, and the
    // results template adds its button to it right after this call.
    TemplateCanvas(root);
    auto& screen = root.AddComponent<T>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(name);
}

template <class T>
void Use(ScreenNames name) {
    // The name is captured by value, since the builder is kept and run after this call has
    // returned.
    ScreenTemplates::UseScreen(name, [name](kiln::GameObject& root) { BuildScreenTemplate<T>(root, name); });
}

// The results screen: its boards drawn over the canvas as it shows them, and the continue button.
void BuildResultsScreenTemplate(kiln::GameObject& root) {
    // Gives the root its canvas and its screen component; the lines below use both without a null
    // test, so this has to stay the first step.
    BuildScreenTemplate<UIGameClubTournamentResultsScreen>(root, ScreenNames::ClubTournamentResultsScreen);
    kiln::Button& button = template_boxes::ButtonPanel(*root.FindChild("Canvas"), "ContinueButton", {0.35f, 0.04f, 0.3f, 0.08f},
                                                       kiln::Color{0.15f, 0.60f, 0.25f, 1.0f});
    template_boxes::Caption(button, "CLUB_TOURNAMENT_RESULTS_CONTINUE");
    // Awake adds the tap listener only if this field is set, and the results move on through this
    // button.
    root.GetComponent<UIGameClubTournamentResultsScreen>()->m_continue = &button;
}

// The prize a results board won; its claim button closes it, which moves the results on.
class UIGameClubTournamentRewardClaimedPopup final : public QuarnPopupBase<QuarnPopupData> {
public:
    UIGameClubTournamentRewardClaimedPopup() = default;
    // Copies the pointers as they are; RemapReferences then points them at the copy's own widgets,
    // so a new widget field belongs in both.
    UIGameClubTournamentRewardClaimedPopup(const UIGameClubTournamentRewardClaimedPopup& other)
        : QuarnPopupBase(other), m_reward(other.m_reward), m_claim(other.m_claim) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        QuarnPopupBase::RemapReferences(remap);
        remap(m_reward);
        remap(m_claim);
    }
    void Awake() override {
        QuarnPopupBase::Awake();
        // Closing is all the button does. The close callback set by openRewardClaimedPopup then
        // tells the results that the reward has been shown.
        if (m_claim != nullptr) m_claim->onClick.AddListener([this] { Close(); });
    }
    void RefreshContent(const EventParameter& payload) override {
        QuarnPopupBase::RefreshContent(payload);
        // A payload of another type leaves the text unchanged. Closing does not depend on it, so
        // the player can go on either way.
        if (const auto shown = PayloadRecord<ClubTournamentRewardPopupPayload>(payload); shown && m_reward != nullptr) m_reward->SetText(shown->text);
    }

    QuarnText* m_reward = nullptr;
    kiln::Button* m_claim = nullptr;
};

void BuildRewardClaimedPopupTemplate(kiln::GameObject& root) {
    namespace tb = template_boxes;
    kiln::GameObject& canvas = TemplateCanvas(root);
    tb::Panel(canvas, "Blocker", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.6f});
    tb::Panel(canvas, "Backdrop", {0.2f, 0.25f, 0.6f, 0.5f}, kiln::Color{0.14f, 0.12f, 0.24f, 1.0f});
    auto& popup = root.AddComponent<UIGameClubTournamentRewardClaimedPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::ClubTournamentRewardClaimedPopup);
    tb::WhiteLabel(canvas, "Title", {0.25f, 0.62f, 0.5f, 0.08f}).SetCustomKey("CLUB_TOURNAMENT_REWARD_CLAIMED_TITLE");
    // A literal label, because RewardAmountText has already made the finished text and it is not a
    // key to look up.
    popup.m_reward = &tb::LiteralWhiteLabel(canvas, "Reward", {0.25f, 0.48f, 0.5f, 0.1f});
    popup.m_claim = &tb::ButtonPanel(canvas, "ClaimButton", {0.4f, 0.3f, 0.2f, 0.08f}, kiln::Color{0.15f, 0.60f, 0.25f, 1.0f});
    tb::Caption(*popup.m_claim, "CLUB_TOURNAMENT_REWARD_CLAIM");
}

}  // namespace

// Registers the templates of the objectives screen, the two tournament screens and their popups.
// It has to run before any of them is opened. The name given to each registration must match the
// one its builder sets on the component, since opening and closing go by that name.
void UseObjectiveScreenTemplates() {
    Use<UIGameObjectivesScreen>(ScreenNames::ObjectivesScreen);
    Use<UIGameClubTournamentEntryScreen>(ScreenNames::ClubTournamentLeaderboardScreen);
    ScreenTemplates::UseScreen(ScreenNames::ClubTournamentResultsScreen, BuildResultsScreenTemplate);
    ScreenTemplates::UsePopup(PopupNames::ClubTournamentRewardClaimedPopup, BuildRewardClaimedPopupTemplate);
    // The home button's notice while an ended tournament's results are counted.
    ScreenTemplates::UsePopup(PopupNames::ClubTournamentAwaitingResultsPopup, [](kiln::GameObject& root) {
        BuildInfoPopup(root, PopupNames::ClubTournamentAwaitingResultsPopup, "CLUB_TOURNAMENT_AWAITING_RESULTS_TITLE",
                       "CLUB_TOURNAMENT_AWAITING_RESULTS_BODY", kiln::Color{0.14f, 0.12f, 0.24f, 1.0f});
    });
    UseClubTournamentEnrolmentPopup();
    UseClubTournamentHelpPopup();
    // The results screen's notice that the club's reputation is below the prize's minimum: its
    // close moves the results to the next leaderboard.
    ScreenTemplates::UsePopup(PopupNames::ClubTournamentNotEnoughRepPopup, [](kiln::GameObject& root) {
        BuildInfoPopup(root, PopupNames::ClubTournamentNotEnoughRepPopup, "CLUB_TOURNAMENT_NOT_ENOUGH_REP_TITLE",
                       "CLUB_TOURNAMENT_NOT_ENOUGH_REP_BODY", kiln::Color{0.14f, 0.12f, 0.24f, 1.0f});
    });
}

}  // namespace pitlune
