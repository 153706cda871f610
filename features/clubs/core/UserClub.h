#pragma once
// The player's club as the club manager keeps it: the club's model, its members' models by
// member id and the club's points total, with the rules for member lists, online states and
// points; the generic club and member models and the factories that make them from the
// wire records. Main thread only.

#include "base/Guid.h"
#include "wire/clubs/ClubMemberRecords.h"
#include "wire/core/messages/SyncClubRecords.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace Quarn::Clubs {

using DTOs::ClubJoinType;
using DTOs::ClubMemberOnlineStateObject;

class IClubModel {
public:
    virtual ~IClubModel() = default;
    base::Guid ClubId;
    base::Guid OwnerId;
    std::optional<std::string> Name;
    std::optional<std::string> Description;
    int32_t NumMembers = 0;
    ClubJoinType JoinType = ClubJoinType::Open;
    // Read: an empty locale takes the device's default first (and keeps it).
    virtual std::string Locale();
    virtual void SetLocale(std::optional<std::string> locale) { m_locale = std::move(locale); }

protected:
    std::optional<std::string> m_locale;
};

class ClubModel : public IClubModel {
public:
    static constexpr const char* k_localeSeparator = "-";
    static constexpr char k_localeSeparatorChar = '-';
    // The device's language in lower case, cut before the first "-"; empty without a platform core.
    static std::string GetDefaultLocale();
};

class IClubMemberModel {
public:
    virtual ~IClubMemberModel() = default;
    base::Guid QuarnId;
    std::optional<std::string> DisplayName;
    std::optional<std::string> SocialId;
    std::optional<std::string> Region;
    int32_t Role = 0;
    int64_t Points = 0;
    ClubMemberOnlineStateObject OnlineState = ClubMemberOnlineStateObject::Unknown;
};

class ClubMemberModel : public IClubMemberModel {};

template <typename TClubModel, typename TClubMemberModel>
class UserClub {
public:
    using MemberMap = std::unordered_map<base::Guid, std::shared_ptr<TClubMemberModel>>;

    virtual ~UserClub() = default;

    std::shared_ptr<TClubModel> Club;
    int64_t TotalPoints = 0;

    // Never none: a new empty map when none is held (not kept).
    MemberMap ClubMembers() const { return m_clubMembers ? *m_clubMembers : MemberMap(); }
    void SetClubMembers(std::optional<MemberMap> members) {
        if (members) {
            m_clubMembers = std::make_shared<MemberMap>(std::move(*members));
        } else {
            m_clubMembers.reset();
        }
    }
    std::vector<std::shared_ptr<TClubMemberModel>> ClubMembersList() const {
        std::vector<std::shared_ptr<TClubMemberModel>> list;
        if (m_clubMembers) {
            for (const auto& [id, member] : *m_clubMembers) list.push_back(member);
        }
        return list;
    }
    std::shared_ptr<TClubMemberModel> Member(const base::Guid& id) const {
        if (!m_clubMembers) return nullptr;
        const auto it = m_clubMembers->find(id);
        return it == m_clubMembers->end() ? nullptr : it->second;
    }

    void AddMember(std::shared_ptr<TClubMemberModel> newMemberModel) {
        if (!newMemberModel) return;
        Members()[newMemberModel->QuarnId] = std::move(newMemberModel);
        if (Club) Club->NumMembers = static_cast<int32_t>(Members().size());
    }

    void RemoveMember(const base::Guid& memberId) {
        if (Members().erase(memberId) == 0) return;
        if (Club) Club->NumMembers = static_cast<int32_t>(Members().size());
    }

    void UpdateMembers(const std::optional<std::vector<std::shared_ptr<TClubMemberModel>>>& newMemberModels) {
        if (!newMemberModels) return;
        Members().clear();
        for (const auto& member : *newMemberModels) {
            if (member) Members()[member->QuarnId] = member;
        }
    }

    void UpdateMembersStatus(const base::WireRecordArray<DTOs::ClubMemberStatusObject>& memberStatuses) {
        if (!memberStatuses) return;
        for (const auto& status : *memberStatuses) {
            if (!status) continue;
            if (auto member = Member(status->quarnId)) member->OnlineState = status->onlineState;
        }
    }

    void UpdateMembersLeaderboard(const base::WireRecordArray<DTOs::ClubLeaderboardEntryObject>& entries) {
        if (!entries) return;
        TotalPoints = 0;
        for (const auto& entry : *entries) {
            if (!entry) continue;
            TotalPoints += entry->clubPoints;
            if (auto member = Member(entry->quarnId)) member->Points = std::max<int64_t>(member->Points, entry->clubPoints);
        }
    }

    void UpdateMembersLeaderboardDeltas(const std::optional<std::vector<base::Guid>>& quarnIds,
                                        const std::optional<std::vector<int64_t>>& scoreDeltas, bool isInitialUpdate) {
        if (isInitialUpdate) {
            InitialUpdateMembersLeaderboardDeltas(quarnIds, scoreDeltas);
        } else {
            UpdateMembersLeaderboardDeltas(quarnIds, scoreDeltas);
        }
    }

    // Each score is the member's new score (never lowering it); the rises go to the total.
    void UpdateMembersLeaderboardDeltas(const std::optional<std::vector<base::Guid>>& quarnIds,
                                        const std::optional<std::vector<int64_t>>& scoreDeltas) {
        if (!Usable(quarnIds, scoreDeltas)) return;
        for (std::size_t i = 0; i < quarnIds->size(); ++i) {
            auto member = Member((*quarnIds)[i]);
            if (!member) continue;
            const int64_t before = member->Points;
            member->Points = std::max(before, (*scoreDeltas)[i]);
            TotalPoints += member->Points - before;
        }
    }

    // The whole leaderboard: the total is counted afresh (0 also when the arrays are rejected).
    void InitialUpdateMembersLeaderboardDeltas(const std::optional<std::vector<base::Guid>>& quarnIds,
                                               const std::optional<std::vector<int64_t>>& scoreDeltas) {
        TotalPoints = 0;
        if (!Usable(quarnIds, scoreDeltas)) return;
        for (std::size_t i = 0; i < quarnIds->size(); ++i) {
            if (auto member = Member((*quarnIds)[i])) {
                member->Points = std::max(member->Points, (*scoreDeltas)[i]);
                TotalPoints += member->Points;
            } else {
                TotalPoints += (*scoreDeltas)[i];
            }
        }
    }

private:
    static bool Usable(const std::optional<std::vector<base::Guid>>& ids, const std::optional<std::vector<int64_t>>& scores) {
        return ids && scores && ids->size() == scores->size() && !ids->empty();
    }
    MemberMap& Members() {
        if (!m_clubMembers) m_clubMembers = std::make_shared<MemberMap>();
        return *m_clubMembers;
    }

    std::shared_ptr<MemberMap> m_clubMembers = std::make_shared<MemberMap>();
};

// Models from wire records: a new model on every call.
std::shared_ptr<ClubModel> MakeClubModel(const DTOs::Club& dto);
std::shared_ptr<ClubMemberModel> MakeClubMemberModel(const DTOs::ClubMember& dto);

namespace Utils {
// The value of a 32-bit enumeration; -1 (with an error line) for any other width.
template <typename E>
    requires std::is_enum_v<E>
int32_t CastToInt(E targetEnum);
void LogCastFailure(const char* typeName);
template <typename E>
    requires std::is_enum_v<E>
int32_t CastToInt(E targetEnum) {
    if constexpr (sizeof(std::underlying_type_t<E>) == 4) {
        return static_cast<int32_t>(targetEnum);
    } else {
        LogCastFailure(typeid(E).name());
        return -1;
    }
}
}  // namespace Utils

}  // namespace Quarn::Clubs
