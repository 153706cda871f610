// The club cheats (debug/race/progression): clubs, the clubs inbox, club tournaments and the
// chat, over row 27 (the game's club manager with the inbox and league it owns), row 28 (the
// club chat) and row 40 (the club tournaments). Each member looks its row up at each call, so a
// restart's new rows are used without recomposing; a row the game lacks leaves it doing nothing.

#include "app/core/NativeUtilities.h"
#include "debug/composition/DebugComposition.h"
#include "features/home/deeplinks/DeepLinkProcessor.h"
#include "debug/composition/GameNeighbours.h"
#include "debug/race/progression/DebugChats.h"
#include "debug/race/progression/DebugClubTournament.h"
#include "debug/race/progression/DebugClubs.h"
#include "debug/race/progression/DebugClubsInbox.h"
#include "features/club_chat/chat/ClubChatManager.h"
#include "features/club_chat/module/ClubTournamentHelpPopup.h"
#include "features/club_chat/module/ClubTournamentRow.h"
#include "features/club_chat/tournaments/ClubTournamentResultsScreen.h"
#include "features/clubs/module/ClubUiRow.h"
#include "features/clubs/ui/ClubBadgePalette.h"
#include "features/progression/module/ClubTournamentEnrolmentPopup.h"
#include "features/progression/module/ObjectiveScreensRow.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/game/QZClubPermissions.h"
#include "features/clubs/inbox/ClubsInboxManager.h"
#include "features/collection/cards/CardManager.h"
#include "features/race/module/MatchMakingRow.h"
#include "features/season/LeaderboardManager.h"

#include <optional>
#include <random>

namespace pitlune {

using namespace debug_neighbours;

namespace {

using QZ::Clubs::QZClubExtensions;
using QZ::Clubs::QZClubManager;

// Null while the game has no such manager, so the callers below test the result before using it.
QZClubManager* Clubs() { return As<QZClubManager>(Game::QZClubManager()); }

// Null stands for three cases alike: no manager, a player outside a club, and a club whose model
// is not there. The services' isUserInClub is built on this, so it is false in the last case too,
// while the member list asks the manager itself.
std::shared_ptr<QZClubModel> UserClubModel() {
    QZClubManager* clubs = Clubs();
    return clubs != nullptr && clubs->IsUserInClub() ? clubs->UserClub()->Club : nullptr;
}

// None covers both a missing manager and a player without member data, so the permission checks
// for invites and messages can be asked without testing for a club first.
QZ::Clubs::QZClubRole OwnRole() {
    QZClubManager* clubs = Clubs();
    const auto self = clubs != nullptr ? clubs->UserClubMemberData() : nullptr;
    return self ? self->ClubRole() : QZ::Clubs::QZClubRole::None;
}

// Zero when there is no leaderboard manager.
int32_t CurrentDivision() {
    auto* boards = As<LeaderboardManager>(Game::LeaderboardManager());
    return boards != nullptr ? static_cast<int32_t>(boards->CurrentDivision()) : 0;
}

// The save keeps the club information cache as JSON text; the section edits this copy, read
// from the save at each look-up and written back by writeSave.
struct InformationCacheCopy {
    // Empty when there is no save or the save's text gives no cache. The pointers and references
    // handed out below lead into this one object.
    std::optional<ClubInformationCache> cache;

    // Reads the save anew and replaces the copy. Edits not yet stored by Write() are lost at the
    // next look-up, and a pointer from an earlier call must not be kept across it.
    ClubInformationCache* Read() {
        const Save* save = CurrentSave();
        cache = save != nullptr ? ClubInformationCache::FromSave(save->m_clubInformationCache) : std::nullopt;
        return cache ? &*cache : nullptr;
    }
    // Starts an empty cache when the save has none, so the caller gets something to edit in either
    // case. The save itself does not change until Write().
    ClubInformationCache& ForWrite() {
        if (!Read()) cache.emplace();
        return *cache;
    }
    // Without a copy the save's cache text is left as it is, but the save is still written.
    // Without a save nothing happens.
    void Write() {
        Save* save = CurrentSave();
        if (save == nullptr) return;
        if (cache) ClubInformationCache::StoreInSave(save->m_clubInformationCache, *cache);
        WriteSave();
    }
};

DebugClubsServices ClubsServices() {
    DebugClubsServices s;
    // Shared by the cache, cacheForWrite and writeSave members below. They must hold the same
    // object, or writeSave would store a copy that the section had not edited. The lambdas keep it
    // alive after this function returns.
    auto copy = std::make_shared<InformationCacheCopy>();
    s.featureEnabled = [] { return FeatureEnabled(FeatureFlagKey::ClubsEnabled); };
    s.managerPresent = [] { return Clubs() != nullptr; };
    s.currentDivision = CurrentDivision;
    s.isUserInClub = [] { return UserClubModel() != nullptr; };
    s.club = UserClubModel;
    // The manager keeps members by id; the section gets the values alone. The list is empty
    // without a manager or a club.
    s.members = [] {
        DebugClubsServices::Members members;
        QZClubManager* clubs = Clubs();
        if (clubs == nullptr || !clubs->IsUserInClub()) return members;
        for (const auto& [id, member] : clubs->UserClub()->ClubMembers()) members.push_back(member);
        return members;
    };
    s.canSendInvites = [] { return QZClubExtensions::CanSendInvites(OwnRole()); };
    s.cache = [copy] { return copy->Read(); };
    s.cacheForWrite = [copy]() -> ClubInformationCache& { return copy->ForWrite(); };
    s.writeSave = [copy] { copy->Write(); };
    // Announces the members the manager already holds, with no request to the backend, so
    // listeners refresh from the current list.
    s.routeMembersReceived = [] {
        if (QZClubManager* clubs = Clubs(); clubs != nullptr && clubs->IsUserInClub()) {
            EventRouter::Global().RouteEvent(ClubEventCode::Club_MembersReceived, clubs->UserClub()->ClubMembers());
        }
    };
    s.localise = Localise;
    s.leaveClub = [] {
        if (QZClubManager* clubs = Clubs()) clubs->NetworkLeaveClub(nullptr, nullptr);
    };
    // The model is passed on by reference, so a null one has to be turned away first.
    s.createClub = [](std::shared_ptr<QZClubModel> model, const std::string& currency) {
        if (QZClubManager* clubs = Clubs(); clubs != nullptr && model) clubs->NetworkCreateClub(*model, currency);
    };
    s.joinClub = [](base::Guid id) {
        if (QZClubManager* clubs = Clubs()) clubs->NetworkJoinClub(id);
    };
    s.invitePlayer = [](base::Guid id) {
        if (QZClubManager* clubs = Clubs()) clubs->NetworkInvitePlayerToClub(id);
    };
    s.searchClubById = [](base::Guid id) {
        if (QZClubManager* clubs = Clubs()) clubs->NetworkSearchClubById(id, nullptr, nullptr);
    };
    s.saveCurrentRepToCache = [] {
        if (QZClubManager* clubs = Clubs()) clubs->SaveCurrentPlayerRepToCache();
    };
    // The league manager belongs to the club manager, so both have to be there; if either is null
    // the call does nothing.
    s.fakeExhibitionResults = [] {
        QZClubManager* clubs = Clubs();
        if (ClubLeaderboardManager* league = clubs != nullptr ? clubs->LeaguesManager() : nullptr) {
            league->GetFakeExhibitionResults();
        }
    };
    s.randomRange = RandomRange;
    // The platform share sheet with the club's share link in the player's language's text.
    s.shareClub = [](const std::shared_ptr<QZClubModel>& club) {
        if (!club) return;
        // The club's name is optional; a club without one is shared under an empty name.
        const deeplinks::ShareSheetCall sheet = deeplinks::ShareClub(club->ClubId, club->Name.value_or(""), Localise("CLUBS_SHARE_TEXT"),
                                                                     deeplinks::GameClubShareSettings());
        core::NativeUtilities::Get().ShareIntent({.subject = sheet.subject, .text = sheet.message, .imageUrl = "", .filePath = ""});
    };
    return s;
}

DebugClubsInboxServices InboxServices() {
    DebugClubsInboxServices s;
    s.syncInbox = [] {
        QZClubManager* clubs = Clubs();
        // The interface is enough to ask for a sync. The routing below needs the concrete inbox
        // type, because it reads the gift fields from it.
        if (pitlune::IClubsInboxManager* inbox = clubs != nullptr ? clubs->ClubsInboxManager() : nullptr) inbox->SyncInbox();
    };
    s.club = UserClubModel;
    s.canSendMessages = [] { return QZClubExtensions::CanSendMessages(OwnRole()); };
    s.playerId = PlayerGuid;
    s.serverTime = ServerTime;
    // The game's inbox reads a sync reply: the messages go in one, with the gift state it holds.
    s.routeUnparsedMessages = [](std::vector<std::shared_ptr<QZ::Clubs::QZClubInboxMessage>> messages) {
        QZClubManager* clubs = Clubs();
        const QZ::Clubs::QZClubsInboxManager* inbox = clubs != nullptr ? QZ::Clubs::InboxManager(*clubs) : nullptr;
        auto reply = std::make_shared<::QZInboxSyncResponse>();
        reply->messages = std::move(messages);
        // An empty list of gifts that is present, as opposed to no list at all. The claimed gifts
        // and the payout are then copied from the live inbox, so that a reply made for its
        // messages carries the same gift state. Without an inbox those two keep their defaults.
        reply->pitPassActivationGifts.emplace();
        if (inbox != nullptr) {
            reply->pitPassActivationClaimed = inbox->CurrentClaimedGifts;
            reply->pitPassActivationPayout = inbox->PitPassActivationPayout;
        }
        EventRouter::Global().RouteEvent(QuarnClubsInbox::ClubInboxEventCode::UnParsedMessagesUpdated,
                                         EventParameter(reply));
    };
    s.sendMessage = [](const std::string& title, const std::string& text) {
        if (QZClubManager* clubs = Clubs()) clubs->NetworkSendMessage(title, text);
    };
    // The cooldown is a static of the class, not a field of one inbox, so it can be set with no
    // inbox present and holds for one created later.
    s.setMessageCooldownHours = [](double hours) { QZ::Clubs::QZClubsInboxManager::MessageCooldownTimeHours = hours; };
    return s;
}

// The game's clock, read through the game current at each call.
class GameClock final : public ICurrentTimeProvider {
public:
    // Asks the game at each call and keeps no time of its own, so one instance can be shared by
    // the fakes for as long as they live.
    base::DateTime Now() const override { return Game::ServerTime(); }
};

DebugClubTournamentServices TournamentServices() {
    DebugClubTournamentServices s;
    // Set when the row exists and otherwise left null, which ComposeClubSections reads to report
    // the service as unfilled.
    if (auto* row = As<ClubTournamentRow>(Game::ClubTournamentManager())) s.manager = &row->Manager();
    s.featureEnabled = [] { return FeatureEnabled(FeatureFlagKey::ClubTournamentsEnabled); };
    s.isUserInClub = [] { return UserClubModel() != nullptr; };
    // A default id stands for a player without a club.
    s.clubId = [] {
        const auto club = UserClubModel();
        return club ? club->ClubId : base::Guid();
    };
    s.routeEventInfoModelChanged = [](const DebugClubTournamentServices::InfoPtr& model) {
        EventRouter::Global().RouteEvent(QZ::ClubTournaments::ClubTournamentEventCode::EventInfoModelChanged,
                                         EventParameter(model));
    };
    s.goToHomeScreen = [] { GoToScreen(ScreenNames::HomeScreen); };
    // The tournament's screens and popups as the feature opens them.
    s.openEventInfoPopup = [](const DebugClubTournamentServices::InfoPtr& model) {
        OpenClubTournamentEnrolmentPopup(model, std::make_shared<bool>(false));
    };
    // The leaderboards show the manager's model (the section routes its fake one first).
    s.goToLeaderboardScreen = [](const DebugClubTournamentServices::InfoPtr&) { GoToScreen(ScreenNames::ClubTournamentLeaderboardScreen); };
    s.openHelpPopup = [](int32_t minMembers, int32_t maxMembers, int32_t minReputation) {
        QuarnScreenManager::OpenPopup(PopupNames::ClubTournamentHelpPopup,
                                      std::make_shared<ClubTournamentHelpPayload>(minMembers, maxMembers, minReputation));
    };
    // The claim and the leaderboard type are handed over before the screen change, so the screen
    // has its data when it opens.
    s.goToResultsScreen = [](std::shared_ptr<QZ::ClubTournaments::ClubTournamentClaimPrizeInfoModel> claim,
                             QZ::ClubTournaments::ClubTournamentLeaderboardType type) {
        UIGameClubTournamentResultsScreen::Show(QZ::ClubTournaments::UIClubTournamentResultsScreen::Data(std::move(claim), type));
        GoToScreen(ScreenNames::ClubTournamentResultsScreen);
    };
    // The callback is registered before the popup opens, so the close cannot come before anyone
    // waits for it.
    s.openNotEnoughRepPopup = [](std::function<void()> onClose) {
        WhenPopupCloses(PopupNames::ClubTournamentNotEnoughRepPopup, std::move(onClose));
        OpenPopup(PopupNames::ClubTournamentNotEnoughRepPopup);
    };
    // An empty badge when the game has no palette.
    s.fakes.randomBadge = [] {
        const clubs_ui::ClubBadgePalette* palette = GameClubBadgePalette();
        return palette != nullptr ? palette->CreateRandomBadge([](int32_t n) { return RandomRange(0, n); }) : QZ::Clubs::QZClubBadge();
    };
    // The fakes get two clocks: this one is the device's UTC time, while the time provider below
    // follows the game's server time. The two can differ.
    s.fakes.utcNow = [] { return base::DateTime::UtcNow(); };
    s.fakes.randomRange = RandomRange;
    s.fakes.newGuid = [] { return base::Guid::NewGuid(); };
    s.fakes.playerId = PlayerGuid;
    s.fakes.time = std::make_shared<GameClock>();
    return s;
}

}  // namespace

// The list given as the first argument of Add names the services that could not be filled. The
// tournament section is added even without its manager, with "manager" on that list, whereas the
// chat section is added when its manager exists and left out otherwise.
void ComposeClubSections(DebugComposition& composition) {
    composition.Add<DebugClubs>({}, ClubsServices());
    composition.Add<DebugClubsInbox>({}, InboxServices());

    DebugClubTournamentServices tournaments = TournamentServices();
    std::vector<std::string> unfilled;
    // Has to be checked before the next statement, which moves the services into the section.
    if (tournaments.manager == nullptr) unfilled.insert(unfilled.begin(), "manager");
    composition.Add<DebugClubTournament>(std::move(unfilled), std::move(tournaments));

    if (auto* chat = As<Quarn::Clubs::Chat::ClubChatManager>(Game::ClubChatManager())) {
        DebugChatsServices chats = ChatServicesOf(*chat);
        // The game keeps one loadout: the one matchmaking races, made of the cards held.
        chats.firstLoadout = []() -> std::optional<TeamLoadoutData> {
            // No loadout without the card manager, since the held cards are what it is made of.
            const auto* cards = As<CardManager>(Game::CardManager());
            if (cards == nullptr) return std::nullopt;
            return rows::HeldCardsLoadout(*cards);
        };
        composition.Add<DebugChats>({}, std::move(chats));
    }
}

}  // namespace pitlune
