#pragma once
// The game's club manager, the club chat's analytics and the profanity manager as rows of the
// composition root (rows 27, 29 and 30), and the maker of the club chat's row 28, which the club
// chat's module registers with row 40 (ClubChatModule.h). The objectives' row 44 is the
// progression module's (ObjectiveScreensRow.h); the sync receivers of all of them are connected here.
//
//     RegisterClubRows(factories, ClubRowsSettings{endpointsFile, caFile});
//     ConnectClubSync(receivers);   // before every full sync
//
// Row 27 owns the websocket manager the club and chat sockets share; the chat reads the
// player's club from it and asks for its notification pages over the club socket. The clubs
// inbox and the club league are not handed to it yet.

#include "app/game/GameRows.h"
#include "backend/sync/SyncReceivers.h"
#include "wire/core/messages/ContentMessages.h"

#include <string>
#include <vector>

namespace Quarn::Clubs::Chat {
class IClubChatMessageTextFilter;
}
namespace Quarn::Clubs::Reporting {
class ClubManagerReporting;
}

namespace pitlune {

struct ClubRowsSettings {
    // The websocket endpoint table (data/client/game_sockets.json); empty: no endpoint, so no
    // socket is ever made.
    std::string socketEndpointsFile;
    // The certificates the socket servers' must chain to; empty: the system's.
    std::string caFile;
};

// Also puts the club screens' templates in place (UseGameClubScreens, ClubUiRow.h), with the
// badge palette "club_badge_palette.json" beside the endpoint table.
void RegisterClubRows(GameRowFactories& factories, ClubRowsSettings settings = {});

// Row 28, the club chat over the socket manager row 27 owns (its own one without row 27), with
// the endpoints of `settings`. Made here beside row 27, whose socket parts it shares.
std::shared_ptr<ClubChatGraph> MakeClubChatGraph(GameBuildContext& context, const ClubRowsSettings& settings);

// Points the sync's clubs, club chat, club tournament and objectives receivers at the rows of the
// current game; a receiver whose row is empty is left as it is. Call it again after a
// restart remade the rows.
void ConnectClubSync(SyncReceivers& receivers);

// The chat's text filter over row 30, the game's profanity manager (registered here: its word
// lists are the text resources "blacklist-eng", "whitelist-eng", "stopwords-eng" and those of the
// player's language): what the chat's composer runs typed text through. While the game has no
// such row, no text is profane.
const Quarn::Clubs::Chat::IClubChatMessageTextFilter& ClubChatTextFilter();

// The latest content's club divisions, for row 27's league (and the loadout slots of the
// player's division); nothing while the row is empty.
void TakeClubDivisionData(const base::WireRecordArray<ClubDivisionDataDTO>& divisions);

// The club reporting of row 27 (made with it: the player's save folder, the game's server time,
// the club manager's request road), which the club profile's report and the chat's player
// report use; null while the row is empty.
Quarn::Clubs::Reporting::ClubManagerReporting* GameClubReporting();

// The game's age rule for the club chat and clubmates' inbox messages: the consent flow's age
// restrictions (ConsentManagementExtensions::CanAccessClubChat). Before the flow chose them, or
// in a game without it, the strictest restrictions hold: no chat.
bool PlayerMayUseClubChat();

// The club screen's chat tab has opened: row 29's chat analytics log "Clubs.ChatOpen" with the
// player's count of sent messages. Nothing without the row.
void ClubChatOverlayOpened();

// "club rows: ..." (the rows made) and "club sync receivers: ..." (those ConnectClubSync filled).
std::vector<std::string> DescribeClubRows(const SyncReceivers& receivers);

}  // namespace pitlune
