/*
 * Answers member requests from a map by id, calling back before the request returns, and turns to
 * the lookup only on a miss, storing the member it delivers.
 */
#include "features/club_chat/chat/ClubMemberCache.h"

namespace Quarn::Clubs::Chat {

MemberPtr ClubMemberCache::TryGetMember(const base::Guid& id) const {
    const auto it = m_members.find(id);
    return it == m_members.end() ? nullptr : it->second;
}

void ClubMemberCache::RequestClubMemberDetails(const base::Guid& id, const std::optional<std::string>& region,
                                               std::function<void(MemberPtr)> callback) {
    if (MemberPtr known = TryGetMember(id)) {
        if (callback) callback(known);
        return;
    }
    if (!m_lookup) {
        if (callback) callback(nullptr);
        return;
    }
    m_lookup(id, region, [this, callback = std::move(callback)](MemberPtr member) {
        // Passes a copy, since the callback still needs the pointer. A null reply is not stored,
        // so a later request asks the lookup again.
        CacheMember(member);
        if (callback) callback(std::move(member));
    });
}

void ClubMemberCache::CacheMember(MemberPtr member) {
    // std::move is only a cast here; the id is read before the assignment empties the pointer.
    if (member) m_members[member->QuarnId] = std::move(member);
}

}  // namespace Quarn::Clubs::Chat
