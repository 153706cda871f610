#pragma once
// The game's club model (a search listing or the player's club) with the activity score the
// search orders by, and the search results' filtering and ordering the club manager applies
// to a search reply.

#include "base/DateTime.h"
#include "base/Guid.h"
#include "features/clubs/core/UserClub.h"
#include "wire/core/messages/SyncClubRecords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZClubAdvancedSearch;

class QZClubModel : public Quarn::Clubs::ClubModel {
public:
    std::optional<base::DateTime> CreatedAtDate;
    int32_t ClubReputation = 0;
    base::DateTime LastActive;
    std::optional<std::string> Region;
    std::optional<std::string> Location;
    std::optional<std::string> ShortCode;
    bool IsHidden = false;
    QZ::Clubs::QZClubBadge ClubBadge;
    int32_t MinWeeklyLeagueDivision = 0;
    int32_t ClubDivision = 0;

    // 100 when last active within a day of now, 67 within three days, 33 within seven, else 0
    // (each bound strictly earlier).
    int32_t Activity(const base::DateTime& now) const;

    static std::shared_ptr<QZClubModel> MakeFromDTO(const QZ::Clubs::QZClub& record);
};

// What the search results read of the club manager when a reply arrives.
struct QZClubSearchContext {
    const QZClubAdvancedSearch* activeSearch = nullptr;
    std::optional<base::Guid> userClubId;  // none outside a club
    int64_t userClubTotalPoints = 0;
    std::vector<base::Guid> recentlyDeleted;
    base::DateTime now;
};

struct QZClubSearchResults {
    using Listing = std::shared_ptr<QZClubModel>;

    // The user club's total for the player's own club, else the club's reputation; 0 for none.
    static int64_t GetClubPoints(const QZClubModel* club, const QZClubSearchContext& context);
    // A short-code search takes the exact short-code match alone (recently deleted or not);
    // else the listings not recently deleted. The player's own club is dropped; a search
    // without a term is ordered by GetSearchResultsSortedByRep, any other keeps the server's order.
    static std::vector<Listing> Filter(const std::vector<Listing>& listings, const QZClubSearchContext& context);
    // Groups by (members, activity), both descending; inside a group by points descending,
    // equal points in the server's order.
    static std::vector<Listing> GetSearchResultsSortedByRep(const std::vector<Listing>& results,
                                                            const QZClubSearchContext& context);
};
