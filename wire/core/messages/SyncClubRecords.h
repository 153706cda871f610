#pragma once
// The club records the full sync carries: the clubs configuration, the player's club and the
// player's chat state. Only read; the club managers take them from the sync.

#include "base/DateTime.h"
#include "base/Guid.h"
#include "base/JsonWire.h"
#include "base/Record.h"
#include "wire/core/messages/ClubRecords.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quarn::Clubs::DTOs {

enum class ClubJoinType : int32_t { Open = 0, InviteOnly = 1, Closed = 2 };
BASE_WIRE_ENUM(ClubJoinType, Open, InviteOnly, Closed)

class Club {
public:
    // Where a new club's "locale" comes from: the device's language as the platform core gives
    // it, or no text while there is no platform core. The platform core installs it when it is
    // made and clears it when it goes; a reply's "locale" replaces the default unchanged.
    using DeviceLanguageSource = std::optional<std::string> (*)();
    static void SetDeviceLanguageSource(DeviceLanguageSource source);
    // The default "locale" for a device language: lower case, cut before the first "-".
    static std::optional<std::string> LocaleOfLanguage(const std::optional<std::string>& language);

    Club();
    Club(const Club&) = default;
    Club& operator=(const Club&) = default;
    virtual ~Club() = default;

    // A member-by-member copy of the same dynamic type; nested records and texts are copied
    // as values (they are not shared objects here).
    virtual std::shared_ptr<Club> Clone() const { return std::make_shared<Club>(*this); }

    base::Guid clubId;
    base::Guid ownerId;  // the quarnId of the owner
    base::WireText name;
    base::WireText description;
    base::WireText locale;  // the club's language code
    int32_t numMembers = 0;
    ClubJoinType joinType = ClubJoinType::Open;

    BASE_WIRE(Club, void, ReceiveOnly, (clubId, ownerId, name, description, locale, numMembers, joinType), ())
    // The socket bodies' reader (wire/clubs/SocketBodyReader.h) takes the same keys.
    BASE_RECORD(Club, clubId, ownerId, name, description, locale, numMembers, joinType)
};

}  // namespace Quarn::Clubs::DTOs

namespace Quarn::Clubs::Chat::DTOs {

class ClubChatPlayerDataObject {
public:
    base::Guid quarnId;
    base::WireText appId;
    base::DateTime rulesAccepted;
    base::DateTime blocked;  // the end of the player's chat block
    int32_t numChatBans = 0;
    base::WireArray<base::Guid> gameWideMessageIds;
    base::WireArray<base::Guid> mutedPlayers;  // kept in the order received
    base::Guid lastMessageSeen;

    BASE_WIRE(ClubChatPlayerDataObject, void, ReceiveOnly,
              (quarnId, appId, rulesAccepted, blocked, numChatBans, gameWideMessageIds, mutedPlayers, lastMessageSeen),
              ())
};

}  // namespace Quarn::Clubs::Chat::DTOs

namespace QZ::Clubs {

// The game's club: its own ten keys come before the seven of the generic club.
class QZClub : public Quarn::Clubs::DTOs::Club {
public:
    int32_t minWeeklyLeagueDivision = 0;
    int32_t clubDivision = 0;
    int32_t clubRep = 0;
    base::DateTime lastActive;
    base::WireText region;
    base::WireText location;  // a ClubLocation name
    base::WireText shortcode;
    bool hidden = false;
    QZClubBadge clubBadge;
    std::optional<base::DateTime> createdAtDate;

    std::shared_ptr<Quarn::Clubs::DTOs::Club> Clone() const override { return std::make_shared<QZClub>(*this); }

    BASE_RECORD_DERIVED(QZClub, Quarn::Clubs::DTOs::Club, minWeeklyLeagueDivision, clubDivision, clubRep, lastActive,
                        region, location, shortcode, hidden, clubBadge, createdAtDate)
    BASE_WIRE(QZClub, Quarn::Clubs::DTOs::Club, ReceiveOnly,
              (minWeeklyLeagueDivision, clubDivision, clubRep, lastActive, region, location, shortcode, hidden,
               clubBadge, createdAtDate),
              ())
};

class ClubsConfigObject {
public:
    int32_t clubActivityUpdateIntervalMins = 0;
    int32_t clubCreationCost = 0;
    int32_t clubMaxMembers = 0;
    int32_t clubsLeaderboardBroadcastIntervalSecs = 0;
    int32_t clubsLeaderboardCacheRefreshBatchSize = 0;
    int32_t clubsLeaderboardCacheRefreshIntervalSecs = 0;
    int32_t clubsUpdateProcessorTickSeconds = 0;
    base::WireText cohort;
    int32_t maxDescLength = 0;
    int32_t maxIndexToBeReturnedInSearch = 0;
    int32_t maxNameLength = 0;
    int32_t minsBeforeSearchIngestIsAssumedCrashed = 0;
    int32_t minsBetweenScheduledSearchIngests = 0;
    int32_t numberOfReportsForAutoHide = 0;
    int32_t searchMaxMaxResults = 0;
    int32_t searchMaxQueries = 0;
    int32_t searchMaxQueryLength = 0;

    BASE_WIRE(ClubsConfigObject, void, ReceiveOnly,
              (clubActivityUpdateIntervalMins, clubCreationCost, clubMaxMembers, clubsLeaderboardBroadcastIntervalSecs,
               clubsLeaderboardCacheRefreshBatchSize, clubsLeaderboardCacheRefreshIntervalSecs,
               clubsUpdateProcessorTickSeconds, cohort, maxDescLength, maxIndexToBeReturnedInSearch, maxNameLength,
               minsBeforeSearchIngestIsAssumedCrashed, minsBetweenScheduledSearchIngests, numberOfReportsForAutoHide,
               searchMaxMaxResults, searchMaxQueries, searchMaxQueryLength),
              ())
    BASE_RECORD(ClubsConfigObject, clubActivityUpdateIntervalMins, clubCreationCost, clubMaxMembers,
                clubsLeaderboardBroadcastIntervalSecs, clubsLeaderboardCacheRefreshBatchSize,
                clubsLeaderboardCacheRefreshIntervalSecs, clubsUpdateProcessorTickSeconds, cohort, maxDescLength,
                maxIndexToBeReturnedInSearch, maxNameLength, minsBeforeSearchIngestIsAssumedCrashed,
                minsBetweenScheduledSearchIngests, numberOfReportsForAutoHide, searchMaxMaxResults, searchMaxQueries,
                searchMaxQueryLength)
};

}  // namespace QZ::Clubs

// The records of this file: their wire reader and writer are compiled once, in SyncClubRecordsWire.cpp,
// and the tests' helpers in SyncClubRecordsWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_SYNC_CLUB_RECORDS \
    Quarn::Clubs::DTOs::Club, \
    Quarn::Clubs::Chat::DTOs::ClubChatPlayerDataObject, \
    QZ::Clubs::QZClub, \
    QZ::Clubs::ClubsConfigObject
BASE_WIRE_EXTERN(PITLUNE_WIRE_SYNC_CLUB_RECORDS)
