// The game club manager's searches and their stored results, the reputation caches the
// activity update screen reads, the series-win reputation and the clubmate gift claim.
#include "app/QZEventCode.h"
#include "base/AsciiCase.h"
#include "features/clubs/game/QZClubManager.h"

#include <stdexcept>

namespace QZ::Clubs {

namespace {
using pitlune::ClubEventCode;
using pitlune::QZClubEventCode;
using pitlune::QZEventCode;
using Quarn::Clubs::ClubSearchBuilder;
using Quarn::Clubs::ClubSearchFilterRange;
using Quarn::Clubs::ClubSearchFilterField;
using Op = ClubSearchFilterRange::Operator;

// An unset value stays unset, so callers can tell "no language" from an empty one.
std::optional<std::string> Lower(std::optional<std::string> text) {
    if (text) *text = base::AsciiLowered(*text);
    return text;
}
}  // namespace

// Used for recommended and ordinary searches alike, with the flag passed through. If the language
// service isn't set, or returns nothing, the builder gets no language.
ClubSearchBuilder QZClubManager::CreateSearchBuilder(bool showRecommended) const {
    return ClubSearchBuilder(Lower(m_services.systemLanguage ? m_services.systemLanguage() : std::nullopt), 0,
                             k_numSearchResults, showRecommended);
}

void QZClubManager::ClubSearch(const ClubSearchBuilder& builder) {
    // Dropped before the request goes out, so until a reply is stored GetSearchResult returns null
    // and not a club from the previous search.
    m_searchResults.reset();
    NetworkSearchClubs(builder);
}

// Builds a search from three conditions a club must meet and one it must not, then sends it
// through ClubSearch, so earlier results are dropped here too.
void QZClubManager::RecommendedClubSearch() {
    ClubSearchBuilder builder = CreateSearchBuilder(true);
    const int32_t division = m_services.currentDivision ? m_services.currentDivision() : 0;
    // The lambda is generic because the fields come from two enums and the bounds are numbers or
    // text. Each call makes its own filter holding one condition.
    auto range = [](auto field, Op op, auto bound) {
        auto filter = std::make_shared<ClubSearchFilterRange>();
        filter->AddFilterParam(field, op, bound);
        return filter;
    };
    builder.AddMustIncludeFilter(range(ClubSearchFilterField::numMembers, Op::lt, MaxClubMemberLimit()));
    // A club matches when its minimum division is at or below the player's: with division 3, a
    // minimum of 3 matches and 4 does not. Without a division service the bound is 0.
    builder.AddMustIncludeFilter(range(QZClubSearchFilterField::minWeeklyLeagueDivision, Op::lte, division));
    builder.AddMustIncludeFilter(range(QZClubSearchFilterField::joinType, Op::lt, 1));
    // The bound travels as a text expression relative to now, so no date is computed here. Being a
    // must-not filter, it excludes the clubs that satisfy it.
    builder.AddMustNotIncludeFilter(range(ClubSearchFilterField::lastActive, Op::lte, std::string("now-7d/d")));
    ClubSearch(builder);
}

void QZClubManager::ResetClubStoredSearchResults() { DropStoredResults(); }

// Having no stored results is an expected state and gives null with a log entry, while a bad index
// throws. An empty result list counts as stored, so every index into it throws.
std::shared_ptr<QZClubModel> QZClubManager::GetSearchResult(int32_t index) const {
    if (!m_searchResults) {
        Quarn::Clubs::LogClubManagerError("No search results ready to show");
        return nullptr;
    }
    // The negative check comes before the cast to size_t, which would turn -1 into a huge index.
    // With three results, 0 to 2 are valid.
    if (index < 0 || index >= static_cast<int32_t>(m_searchResults->size())) {
        throw std::out_of_range(std::to_string(index) + " is not a valid index in search results of length " +
                                std::to_string(m_searchResults->size()));
    }
    return (*m_searchResults)[static_cast<std::size_t>(index)];
}

// An unset optional means the search failed and leaves the stored results untouched; an empty list
// is a successful search with no hits.
void QZClubManager::ReceiveClubSearchListings(const std::optional<Listing>& listings) {
    if (!listings) {
        Route(QZEventCode::ReceiveClubSearchListingsFailed);
        return;
    }
    QZClubSearchContext context;
    context.activeSearch = m_activeSearch.get();
    // Left unset outside a club, which makes Filter skip the step that removes the player's own
    // club.
    if (IsUserInClub()) context.userClubId = m_userClub->Club->ClubId;
    context.userClubTotalPoints = m_userClub ? m_userClub->TotalPoints : 0;
    context.recentlyDeleted = m_clubIDsThatWereRecentlyDeleted;
    context.now = CurrentServerTime();
    // Stored before the event is routed, so a listener that calls GetSearchResult while handling
    // it finds the new results. The event itself carries the unfiltered listings, so its indexes
    // need not match the stored ones.
    m_searchResults = QZClubSearchResults::Filter(*listings, context);
    m_hasStoredSearchResults = true;
    Route(ClubEventCode::Club_SearchReceived, *listings);
}

// --- reputation -------------------------------------------------------------------------------

std::vector<std::shared_ptr<Quarn::Clubs::ClubMemberModel>> QZClubManager::GetRepDiffData() const {
    // Without a cache or a user club there is nothing to compare, and the result is empty, which
    // IsAnyRepDiff reports as no difference.
    const auto cache = m_services.readInformationCache ? m_services.readInformationCache() : std::nullopt;
    if (!cache || !m_userClub) return {};
    std::vector<std::shared_ptr<Quarn::Clubs::ClubMemberModel>> members;
    for (const auto& member : m_userClub->ClubMembersList()) members.push_back(member);
    // The qualified name selects the namespace function; unqualified, the name would find this
    // method. Both pointers refer to locals.
    return pitlune::GetRepDiffData(&*cache, &members);
}

// Replaces the caller's list whatever the outcome, so one call gives both the answer and the
// members behind it.
bool QZClubManager::IsAnyRepDiff(std::vector<std::shared_ptr<Quarn::Clubs::ClubMemberModel>>& list) const {
    list = GetRepDiffData();
    return !list.empty();
}

void QZClubManager::SaveCurrentPlayerRepToCache() {
    if (!m_userClub || !m_services.writeInformationCache) return;
    // Starts from the stored cache so that writing it back keeps the division and ranking saved by
    // SaveCurrentClubLeaderboardDataToCache.
    auto cache = (m_services.readInformationCache ? m_services.readInformationCache() : std::nullopt)
                     .value_or(pitlune::ClubInformationCache());
    std::map<base::Guid, int64_t> reputation;
    for (const auto& member : m_userClub->ClubMembersList()) reputation[member->QuarnId] = member->Points;
    cache.UpdateMemberRepData(std::move(reputation));
    m_services.writeInformationCache(cache);
}

bool QZClubManager::HasClubLeaderboardDataChanged() const {
    const auto cache = m_services.readInformationCache ? m_services.readInformationCache() : std::nullopt;
    if (!cache || !IsUserInClub()) return false;
    const int32_t position = UserClubPosition();
    // A position of zero or less is not compared, so it never counts as a change.
    if (position <= 0) return false;
    // Either value is enough: cached division 2 and rank 5 against a current division 2 and rank 4
    // gives true.
    return cache->m_clubDivisionIndex != m_userClub->Club->ClubDivision || cache->m_clubLeaderboardRanking != position;
}

void QZClubManager::SaveCurrentClubLeaderboardDataToCache() {
    if (!IsUserInClub() || !m_services.writeInformationCache) return;
    // Read, change and write back, as in SaveCurrentPlayerRepToCache, so the member reputation
    // already cached is carried along.
    auto cache = (m_services.readInformationCache ? m_services.readInformationCache() : std::nullopt)
                     .value_or(pitlune::ClubInformationCache());
    cache.UpdateDivisionIndex(m_userClub->Club->ClubDivision);
    cache.UpdateLeaderboardRanking(UserClubPosition());
    m_services.writeInformationCache(cache);
}

// Feeds a locally built leaderboard message into the event that carries leaderboard deltas, so its
// listeners handle the win like any other such message. Does nothing unless clubs are enabled, the
// player is in a club, an exhibition is running and the member entry exists.
void QZClubManager::PostReputationUpdateMessageForSeriesWin() {
    const bool enabled = m_services.clubsEnabled && m_services.clubsEnabled();
    if (!enabled || !IsUserInClub() || !IsExhibitionRunning()) return;
    const MemberPtr self = UserClubMemberData();
    if (!self) return;
    const int32_t gained = m_services.seriesWinReputation ? m_services.seriesWinReputation() : 0;
    const int32_t base = m_services.withoutReputationPowerUp ? m_services.withoutReputationPowerUp(gained) : gained;
    auto deltas = std::make_shared<Quarn::Clubs::ServerResponses::ClubLeaderboardDeltasMessage>();
    deltas->clubId = m_userClub->Club->ClubId;
    deltas->quarnIds = std::vector<base::Guid>{self->QuarnId};
    // The score is the new total and not the gain: 120 points and a gain of 30 send 150.
    deltas->scores = std::vector<int64_t>{self->Points + gained};
    Route(ClubEventCode::Network_ReceivedClubLeaderboardDeltas, deltas);
    const int32_t series = m_services.currentSeriesIndex ? m_services.currentSeriesIndex() : 0;
    // The third argument is the power-up's share: a gain of 30 that is 20 without the power-up
    // reports 10, and 0 when no such service is set. The series index is zero-based, so index 0 is
    // reported as Series_1.
    if (m_analytics.reputationGained) m_analytics.reputationGained(gained, "Duels", gained - base, "Series_" + std::to_string(series + 1));
}

// --- gifts ------------------------------------------------------------------------------------

void QZClubManager::NetworkClaimClubmateGift(const base::Guid& giftId, const std::string& clubName) {
    if (giftId.IsEmpty() || !CheckNetworkRequestHandler()) return;
    ClaimClubmateGift(*RequestHandler(), giftId, clubName);
}

void QZClubManager::ClaimClubmateGift(Quarn::Clubs::INetworkRequestHandler& road, const base::Guid& giftId,
                                      const std::string& clubName) {
    // Checked again because this overload takes its handler from the caller and can be reached
    // without NetworkClaimClubmateGift.
    if (giftId.IsEmpty()) return;
    pitlune::Payload payload = pitlune::Payload::object();
    payload["giftId"] = giftId.ToString();
    // A transport failure routes the failure too, so the claiming row's loading popup closes.
    road.NetworkRequest<QZClaimClubmateGiftResponse>(
        k_claimClubmateGiftPath, std::move(payload), Quarn::Clubs::ClubRequestReasons{k_clubGiftRewardSource, clubName},
        [](const std::shared_ptr<QZClaimClubmateGiftResponse>& reply) {
            // A reply that arrives but is null counts as a failure. Neither callback captures
            // anything, so they don't depend on this manager still existing.
            if (reply) {
                Route(QZClubEventCode::NetworkClaimClubmateGiftSuccess, reply);
            } else {
                Route(QZClubEventCode::NetworkClaimClubmateGiftFailed);
            }
        },
        [](int32_t, const std::string&) { Route(QZClubEventCode::NetworkClaimClubmateGiftFailed); }, false);
}

}  // namespace QZ::Clubs
