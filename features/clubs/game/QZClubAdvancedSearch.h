#pragma once
// The game's club search model: what the search screens let the player choose (a name or short
// code, a location, a lowest division, a member-count range, three switches), turned into the
// club search document. The club manager holds an advanced and a basic one.

#include "features/clubs/core/ClubSearchBuilder.h"
#include "features/clubs/game/ClubDivision.h"
#include "wire/core/messages/ClubRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

// What the model reads of the game when it steps or builds: the clubs configuration's member
// limit (0 before it arrives), the device language and the player's current division.
struct QZClubSearchServices {
    std::function<int32_t()> maxClubMemberLimit;
    std::function<std::optional<std::string>()> systemLanguage;
    std::function<int32_t()> currentDivision;
};

class QZClubAdvancedSearch {
public:
    static constexpr int32_t kMaxResults = 30;
    static constexpr int32_t kShortCodeLength = 8;  // UTF-16 units

    QZClubAdvancedSearch(int32_t minMembers, int32_t maxMembers, QZClubSearchServices services = {});

    std::optional<std::string> ClubSearchTerm;
    pitlune::ClubLocation Location = pitlune::ClubLocation::WORLD;
    pitlune::ClubDivision RequiredClubDivision = pitlune::ClubDivision::Rookie;
    int32_t MinMembers;
    int32_t MaxMembers;
    bool IncludeInviteOnly = false;
    bool IncludeInactive = false;
    bool ExcludeNonJoinable = true;
    bool DidSearchForShortcode = false;

    void IncreaseMinMembers();
    void DecreaseMinMembers();
    void IncreaseMaxMembers();
    void DecreaseMaxMembers();
    void NextDivision();
    void PrevDivision();
    void Reset();

    // A new document from the choices; sets DidSearchForShortcode.
    std::shared_ptr<Quarn::Clubs::ClubSearchBuilder> CreateAdvancedSearchBuilder();

    // Eight UTF-16 units and no blank: the term may be a club's short code.
    static bool CheckIfPossibleShortCode(const std::string& trimmedTerm);
    // White space cut from both ends, as the UTF-16 white-space class defines it.
    static std::string Trim(const std::string& term);

private:
    int32_t Limit() const;

    std::pair<int32_t, int32_t> m_memberRange;
    QZClubSearchServices m_services;
};
