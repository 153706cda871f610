#pragma once
// The fixture backend's club tournament debug paths and the chat's availability and rules
// paths, per player, served while the game side is on (FixtureGame::RegisterDebugClubRoutes):
//   "debug/api/game/clubtournaments/register"         "eventId" and "clubId" as GUID text (else
//       400); without "bypassRegistrationCriteria" true the club is refused (NotEnoughMembers);
//       the first registration of an event answers Success with the event, the club's data and
//       one-row leaderboards, a later one AlreadyRegistered;
//   "debug/api/game/clubtournaments/addpendingresult" a pending result of the last event the
//       player registered to (400 when none), its club and member prizes the crates of the
//       sample content at "clubPrizeIndex" and "memberPrizeIndex" (400 when out of range);
//   "api/game/chat/availability"                       available, the rules last changed at
//       kFixtureChatRulesUpdated, accepted once the player accepted them;
//   "api/game/chat/termsandconditions"                 the rules' localisation key;
//   "api/game/chat/accepttermsandconditions"           the rules accepted now.
// Builds without the debug tools serve the chat's paths only.


#include <cstdint>

namespace pitlune::testing {

struct FixtureDebugClubPaths {
    static constexpr const char* kRegister = "debug/api/game/clubtournaments/register";
    static constexpr const char* kAddPendingResult = "debug/api/game/clubtournaments/addpendingresult";
    static constexpr const char* kChatAvailability = "api/game/chat/availability";
    static constexpr const char* kChatTerms = "api/game/chat/termsandconditions";
    static constexpr const char* kChatAcceptTerms = "api/game/chat/accepttermsandconditions";
};

inline constexpr const char* kFixtureChatRulesKey = "CLUB_CHAT_RULES_TEXT";
inline constexpr const char* kFixtureChatRulesUpdated = "2024-01-01T00:00:00Z";
// A shared loadout travels as one chat message: eight card ids, gzip and Base64, some 290 to
// 310 characters (its sixteen bytes a card do not compress); the limit lets one through.
inline constexpr int32_t kFixtureChatMaxMessageLength = 500;
// The crates of the sample content the pending prizes give, by prize index.
inline constexpr const char* kFixtureTournamentPrizeCrates[] = {"kerb-46142", "drs-70007", "drs-70890", "pit-86319",
                                                                "slick-86357"};

}  // namespace pitlune::testing
