// The club tournament's entry and results screens over row 40, and the three screens' templates.

#include "features/progression/module/ClubTournamentEnrolmentPopup.h"
#include "features/progression/module/ObjectiveScreensRow.h"

#include "features/home/module/FirstScreen.h"
#include "app/compose/ScreenTemplates.h"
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
#include "features/clubs/game/QZClubManager.h"
#include "foundation/EventRouter.h"
#include "foundation/QZCoroutineScheduler.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/UIInfoPopup.h"

namespace pitlune {

namespace {

using namespace QZ::ClubTournaments;

constexpr std::string_view kClubTournamentScreensSection = "ClubTournamentScreens";

ClubTournamentManagerWrapper* Tournaments() {
    auto* row = dynamic_cast<ClubTournamentRow*>(Game::ClubTournamentManager());
    return row != nullptr ? &row->Manager() : nullptr;
}

template <class T>
std::shared_ptr<T> Unowned(T& object) {
    return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

std::shared_ptr<const ICurrentTimeProvider> GameTime() {
    const Game* game = Game::Instance();
    ICurrentTimeProvider* time = game != nullptr ? game->TimeProvider() : nullptr;
    return time != nullptr ? Unowned<const ICurrentTimeProvider>(*time) : nullptr;
}

std::shared_ptr<ICoroutineScheduler> Scheduler() {
    static const auto scheduler = std::make_shared<QZCoroutineScheduler>();
    return scheduler;
}

// An action at the start of the next frame: a screen never moves on from inside its own opening.
kiln::Task RunNextFrame(std::function<void()> action) {
    co_await kiln::WaitForNextFrame();
    if (action) action();
}

void NextFrame(std::function<void()> action) { Scheduler()->Start(RunNextFrame(std::move(action))); }

void GoHomeNextFrame() {
    NextFrame([] { QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen); });
}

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

bool TournamentsOn() {
    const IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
    return flags != nullptr && flags->IsFeatureEnabled(FeatureFlagKey::ClubTournamentsEnabled);
}

void Loading(bool open) {
    if (open) {
        QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
    } else {
        QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
    }
}

std::optional<UIClubTournamentResultsScreen::Data>& PendingResults() {
    static std::optional<UIClubTournamentResultsScreen::Data> pending;
    return pending;
}

void OpenResults(const std::shared_ptr<ClubTournamentClaimPrizeInfoModel>& claim, std::function<void()> onClose) {
    UIGameClubTournamentResultsScreen::Show(
        UIClubTournamentResultsScreen::Data(claim, QZ::ClubTournaments::ClubTournamentLeaderboardType::Clubs, std::move(onClose)));
    QuarnScreenManager::GoToScreen(ScreenNames::ClubTournamentResultsScreen);
}

using QZ::Clubs::QZClubManager;

QZClubManager* Clubs() { return dynamic_cast<QZClubManager*>(Game::QZClubManager()); }

void OpenClubProfile(std::shared_ptr<QZUserClub> club) {
    MakeGameClubUiServices().OpenPopup(clubs_ui::names::ClubProfilePopup, std::any(std::move(club)));
}

// The boards' club tap over the club manager of the moment (none: the tap finds every club
// gone, logged) and the game's popups.
ClubTapServices GameClubTapServices() {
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
    QuarnScreenManager::OpenPopup(popup);
    GoHomeNextFrame();
}

}  // namespace

// --- the entry ----------------------------------------------------------------------------------

void UIGameClubTournamentEntryScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    Drop();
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
    services.featureEnabled = TournamentsOn;
    services.playerClubId = PlayerClubId;
    services.playerId = PlayerId;
    services.loadingPopup = Loading;
    services.openResults = OpenResults;
    services.open = [this](const std::string& route) {
        m_route = route;
        if (route == "LeaderboardScreen" && Tournaments() != nullptr) {
            LeaderboardsScreenServices boards{Tournaments(), GameTime(), Scheduler(), PlayerClubId, PlayerId};
            m_boards = std::make_unique<ClubTournamentLeaderboardsScreen>(std::move(boards), Tournaments()->EventModel());
            m_clubTap = std::make_unique<ClubTournamentClubTap>(GameClubTapServices());
            m_boards->Open();
        } else if (route == "AwaitingResultsPopup") {
            PopupThenHome(PopupNames::ClubTournamentAwaitingResultsPopup);
        } else {
            // The enrolment popup, with the event's model, over home.
            OpenClubTournamentEnrolmentPopup(Tournaments() != nullptr ? Tournaments()->EventModel() : nullptr);
            GoHomeNextFrame();
        }
    };
    m_button = std::make_unique<ClubTournamentHomeButton>(std::move(services));
    m_button->SetModel(model);
    // A claim moves on to the results screen when its reply arrives; this screen stays until then.
    m_button->OnButtonPressed();
}

void UIGameClubTournamentEntryScreen::OnWillTransitionOut() {
    Drop();
    QuarnScreenBase::OnWillTransitionOut();
}

void UIGameClubTournamentEntryScreen::OnDestroy() {
    Drop();
    QuarnScreenBase::OnDestroy();
}

void UIGameClubTournamentEntryScreen::OnClubPressed(const ClubTournamentClubLeaderboardEntryModel* row) {
    if (m_clubTap) m_clubTap->OnClubPressed(row);
}

void UIGameClubTournamentEntryScreen::OnClubPressed(const ClubTournamentGlobalLeaderboardEntryModel* row) {
    if (m_clubTap) m_clubTap->OnClubPressed(row);
}

void UIGameClubTournamentEntryScreen::Drop() {
    // A look-up's answer after the boards went reaches no tap.
    m_clubTap.reset();
    if (m_boards) m_boards->Close();
    m_boards.reset();
    m_button.reset();
}

// --- the results --------------------------------------------------------------------------------

void UIGameClubTournamentResultsScreen::Show(UIClubTournamentResultsScreen::Data data) { PendingResults() = std::move(data); }

void UIGameClubTournamentResultsScreen::RefreshContent(const EventParameter& payload) {
    QuarnScreenBase::RefreshContent(payload);
    const auto boot = PayloadRecord<ClubTournamentResultsScreenData>(payload);
    if (!boot || !boot->m_prizeInfo || !boot->m_prizeInfo->Claim) return;
    // Row 40 makes every prize info, its claim a claim model of the manager's.
    auto claim = std::const_pointer_cast<ClubTournamentClaimPrizeInfoModel>(
        std::static_pointer_cast<const ClubTournamentClaimPrizeInfoModel>(boot->m_prizeInfo->Claim));
    Show(UIClubTournamentResultsScreen::Data(
        std::move(claim), static_cast<QZ::ClubTournaments::ClubTournamentLeaderboardType>(static_cast<int32_t>(boot->m_leaderboardType)),
        boot->m_onClose));
}

void UIGameClubTournamentResultsScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    Drop();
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
        WhenPopupCloses(PopupNames::ClubTournamentNotEnoughRepPopup, std::move(onClose));
        QuarnScreenManager::OpenPopup(PopupNames::ClubTournamentNotEnoughRepPopup);
    };
    services.openRewardClaimedPopup = [](RewardClaimedPopupData reward) {
        auto popup = std::make_shared<UIClubTournamentRewardClaimedPopup>(UIClubTournamentRewardClaimedPopup::Services{}, reward);
        WhenPopupCloses(PopupNames::ClubTournamentRewardClaimedPopup, [popup] { popup->OnRewardDisplayFinished(); });
        QuarnScreenManager::OpenPopup(PopupNames::ClubTournamentRewardClaimedPopup);
    };
    services.goHome = GoHomeNextFrame;
    services.screenViewed = [](const IClubTournamentInfoAnalyticsProvider*, ClubTournamentScreenName name) {
        QZLogUtil::Log(kClubTournamentScreensSection, "results screen viewed: " + std::to_string(static_cast<int32_t>(name)));
    };
    m_screen = std::make_unique<UIClubTournamentResultsScreen>(
        std::move(services), std::vector<QZ::ClubTournaments::ClubTournamentLeaderboardType>{QZ::ClubTournaments::ClubTournamentLeaderboardType::Clubs,
                                                                        QZ::ClubTournaments::ClubTournamentLeaderboardType::Members});
    m_screen->OnBeforeTransitionIn(std::move(*data));
}

void UIGameClubTournamentResultsScreen::OnWillTransitionOut() {
    if (m_screen) m_screen->OnBeforeTransitionOut();
    Drop();
    QuarnScreenBase::OnWillTransitionOut();
}

void UIGameClubTournamentResultsScreen::OnDestroy() {
    Drop();
    QuarnScreenBase::OnDestroy();
}

void UIGameClubTournamentResultsScreen::Drop() { m_screen.reset(); }

// --- the templates ------------------------------------------------------------------------------

namespace {

// The screen root as every screen of the client has it, with one canvas; `T` is the screen.
template <class T>
void BuildScreenTemplate(kiln::GameObject& root, ScreenNames name) {
    TemplateCanvas(root);
    auto& screen = root.AddComponent<T>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(name);
}

template <class T>
void Use(ScreenNames name) {
    ScreenTemplates::UseScreen(name, [name](kiln::GameObject& root) { BuildScreenTemplate<T>(root, name); });
}

}  // namespace

void UseObjectiveScreenTemplates() {
    Use<UIGameObjectivesScreen>(ScreenNames::ObjectivesScreen);
    Use<UIGameClubTournamentEntryScreen>(ScreenNames::ClubTournamentLeaderboardScreen);
    Use<UIGameClubTournamentResultsScreen>(ScreenNames::ClubTournamentResultsScreen);
    UseClubTournamentEnrolmentPopup();
    // The results screen's notice that the club's reputation is below the prize's minimum: its
    // close moves the results to the next leaderboard.
    ScreenTemplates::UsePopup(PopupNames::ClubTournamentNotEnoughRepPopup, [](kiln::GameObject& root) {
        BuildInfoPopup(root, PopupNames::ClubTournamentNotEnoughRepPopup, "CLUB_TOURNAMENT_NOT_ENOUGH_REP_TITLE",
                       "CLUB_TOURNAMENT_NOT_ENOUGH_REP_BODY", kiln::Color{0.14f, 0.12f, 0.24f, 1.0f});
    });
}

}  // namespace pitlune
