#pragma once
// The chat's club member cache: members by id, so that a line can name a member who has since
// left the club. A member not cached is fetched through the lookup the composition root gives
// (the club manager's member details request); without one the callback hears none.

#include "base/Guid.h"
#include "features/clubs/core/UserClub.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace Quarn::Clubs::Chat {

using MemberPtr = std::shared_ptr<IClubMemberModel>;

class IClubMemberProvider {
public:
    virtual ~IClubMemberProvider() = default;
    virtual MemberPtr TryGetMember(const base::Guid& id) const = 0;
    virtual void RequestClubMemberDetails(const base::Guid& id, const std::optional<std::string>& region,
                                          std::function<void(MemberPtr)> callback) = 0;
    virtual void CacheMember(MemberPtr member) = 0;
};

class ClubMemberCache final : public IClubMemberProvider {
public:
    using Lookup = std::function<void(const base::Guid&, const std::optional<std::string>&, std::function<void(MemberPtr)>)>;

    explicit ClubMemberCache(Lookup lookup = {}) : m_lookup(std::move(lookup)) {}

    MemberPtr TryGetMember(const base::Guid& id) const override;
    // A fetched member is cached before the callback runs.
    void RequestClubMemberDetails(const base::Guid& id, const std::optional<std::string>& region,
                                  std::function<void(MemberPtr)> callback) override;
    void CacheMember(MemberPtr member) override;

private:
    Lookup m_lookup;
    std::unordered_map<base::Guid, MemberPtr> m_members;
};

}  // namespace Quarn::Clubs::Chat
