/*
 * Builds club models from wire records and turns a search reply into the list the player sees.
 * Filter first picks the candidates, then removes the player's own club, and sorts only when the
 * active search has no term. The sort ranks by member count, then by Activity, then by
 * GetClubPoints, all measured against the one time held in the context. Inputs are left unchanged;
 * the returned lists share the same club objects.
 */
#include "features/clubs/game/QZClubModel.h"

#include "base/TimeSpan.h"
#include "features/clubs/game/QZClubAdvancedSearch.h"

#include <algorithm>

int32_t QZClubModel::Activity(const base::DateTime& now) const {
    // The longest gap is tested first, since a club idle for eight days passes all three tests.
    // Two days idle fails the first two and gives 67; exactly one day idle still gives 100.
    if (LastActive < now - base::TimeSpan::FromDays(7)) return 0;
    if (LastActive < now - base::TimeSpan::FromDays(3)) return 33;
    if (LastActive < now - base::TimeSpan::FromDays(1)) return 67;
    return 100;
}

std::shared_ptr<QZClubModel> QZClubModel::MakeFromDTO(const QZ::Clubs::QZClub& record) {
    auto model = std::make_shared<QZClubModel>();
    model->ClubId = record.clubId;
    model->OwnerId = record.ownerId;
    model->Name = record.name;
    model->Description = record.description;
    // The locale goes through the setter, while the other fields are assigned directly.
    model->SetLocale(record.locale);
    model->NumMembers = record.numMembers;
    model->JoinType = record.joinType;
    model->CreatedAtDate = record.createdAtDate;
    model->ClubReputation = record.clubRep;
    model->LastActive = record.lastActive;
    model->Region = record.region;
    model->Location = record.location;
    model->ShortCode = record.shortcode;
    model->IsHidden = record.hidden;
    model->ClubBadge = record.clubBadge;
    model->MinWeeklyLeagueDivision = record.minWeeklyLeagueDivision;
    model->ClubDivision = record.clubDivision;
    return model;
}

int64_t QZClubSearchResults::GetClubPoints(const QZClubModel* club, const QZClubSearchContext& context) {
    if (club == nullptr) return 0;
    // For the player's own club the total comes from the context and not from the listing's
    // reputation.
    if (context.userClubId && club->ClubId == *context.userClubId) return context.userClubTotalPoints;
    return club->ClubReputation;
}

std::vector<QZClubSearchResults::Listing> QZClubSearchResults::Filter(const std::vector<Listing>& listings,
                                                                      const QZClubSearchContext& context) {
    // Dereferences the listing, so callers must rule out null first.
    const auto deleted = [&](const Listing& l) {
        return std::find(context.recentlyDeleted.begin(), context.recentlyDeleted.end(), l->ClubId) !=
               context.recentlyDeleted.end();
    };
    std::vector<Listing> candidates;
    const QZClubAdvancedSearch* search = context.activeSearch;
    if (!listings.empty() && search != nullptr && search->DidSearchForShortcode) {
        const auto exact = std::find_if(listings.begin(), listings.end(), [&](const Listing& l) {
            // The comparison is exact, including letter case, and needs both the code and the term
            // to be set.
            return l && l->ShortCode && search->ClubSearchTerm && *l->ShortCode == *search->ClubSearchTerm;
        });
        if (exact != listings.end()) candidates.push_back(*exact);
    }
    // Also reached when a short-code search found no exact match, so it then falls back to the
    // ordinary listings. Null entries are dropped here, which the later steps rely on.
    if (candidates.empty()) {
        for (const auto& l : listings) {
            if (l && !deleted(l)) candidates.push_back(l);
        }
    }
    if (context.userClubId) {
        // Runs after the fallback above, so a short-code search that matches the player's own club
        // ends with an empty list and not with the other listings.
        std::erase_if(candidates, [&](const Listing& l) { return l->ClubId == *context.userClubId; });
    }
    // Without an active search the candidates keep their incoming order.
    if (search != nullptr && (!search->ClubSearchTerm || search->ClubSearchTerm->empty())) {
        return GetSearchResultsSortedByRep(candidates, context);
    }
    return candidates;
}

std::vector<QZClubSearchResults::Listing> QZClubSearchResults::GetSearchResultsSortedByRep(
    const std::vector<Listing>& results, const QZClubSearchContext& context) {
    std::vector<Listing> sorted = results;
    // Stable, because full ties must keep their incoming order. With 30 members each, a club of
    // activity 100 and 50 points comes before one of activity 67 and 900 points; a club with 29
    // members follows both.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Listing& a, const Listing& b) {
        if (a->NumMembers != b->NumMembers) return a->NumMembers > b->NumMembers;
        const int32_t activityA = a->Activity(context.now);
        const int32_t activityB = b->Activity(context.now);
        if (activityA != activityB) return activityA > activityB;
        return GetClubPoints(a.get(), context) > GetClubPoints(b.get(), context);
    });
    return sorted;
}
