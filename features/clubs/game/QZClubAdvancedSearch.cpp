/*
 * Holds the player's search choices, steps them within their bounds and turns them into filters on
 * a ClubSearchBuilder. The stepping methods keep the member range and the division consistent as
 * the player changes them. CreateAdvancedSearchBuilder reads the choices and the services at the
 * time of the call and adds the filters for members, location, division, activity and joining
 * before those for the search term. The term is trimmed first, then checked as a short code and
 * split into words.
 */
#include "features/clubs/game/QZClubAdvancedSearch.h"

#include "base/AsciiCase.h"
#include "base/Utf16.h"
#include "foundation/CodeUnitClasses.h"

#include <algorithm>
#include <cctype>

using Quarn::Clubs::ClubSearchBuilder;
using Quarn::Clubs::ClubSearchFilterField;
using Quarn::Clubs::ClubSearchFilterMatch;
using Quarn::Clubs::ClubSearchFilterRange;
using Quarn::Clubs::ClubSearchFilterWildcard;
using QZ::Clubs::QZClubSearchFilterField;
using Op = ClubSearchFilterRange::Operator;

namespace {

constexpr int32_t kHighestOfferedDivision = static_cast<int32_t>(pitlune::ClubDivision::SuperChampion);

// The field type is a template parameter because the filters take fields from two enums,
// ClubSearchFilterField and QZClubSearchFilterField.
template <class F, class... Args>
std::shared_ptr<ClubSearchFilterRange> Range(F field, Op op, Args&&... value) {
    auto filter = std::make_shared<ClubSearchFilterRange>();
    filter->AddFilterParam(field, op, std::forward<Args>(value)...);
    return filter;
}

template <class F>
std::shared_ptr<ClubSearchFilterMatch> Match(F field, const std::string& query) {
    auto filter = std::make_shared<ClubSearchFilterMatch>();
    filter->AddFilterParam(field, query);
    return filter;
}

}  // namespace

// m_memberRange keeps the bounds given here, while the public MinMembers and MaxMembers move with
// the player's steps.
QZClubAdvancedSearch::QZClubAdvancedSearch(int32_t minMembers, int32_t maxMembers, QZClubSearchServices services)
    : MinMembers(minMembers), MaxMembers(maxMembers), m_memberRange(minMembers, maxMembers),
      m_services(std::move(services)) {}

int32_t QZClubAdvancedSearch::Limit() const {
    return m_services.maxClubMemberLimit ? m_services.maxClubMemberLimit() : 0;
}

void QZClubAdvancedSearch::IncreaseMinMembers() {
    MinMembers = std::min(MinMembers + 1, m_memberRange.second);
    // Pushes the upper end along so that the range does not turn inside out: with both at 10 and
    // an upper bound of 50, one step gives 11 and 11.
    if (MaxMembers < MinMembers) MaxMembers = MinMembers;
}

void QZClubAdvancedSearch::DecreaseMinMembers() { MinMembers = std::max(MinMembers - 1, m_memberRange.first); }

void QZClubAdvancedSearch::IncreaseMaxMembers() { MaxMembers = std::min(MaxMembers + 1, Limit()); }

void QZClubAdvancedSearch::DecreaseMaxMembers() {
    MaxMembers = std::max(MaxMembers - 1, 1);
    // The mirror of IncreaseMinMembers: with both at 5, one step down gives 4 and 4.
    if (MinMembers > MaxMembers) MinMembers = MaxMembers;
}

void QZClubAdvancedSearch::NextDivision() {
    const int32_t next = static_cast<int32_t>(RequiredClubDivision) + 1;
    // Wraps around: the step after kHighestOfferedDivision lands on 0, and PrevDivision goes from
    // 0 back to the highest.
    RequiredClubDivision = static_cast<pitlune::ClubDivision>(next > kHighestOfferedDivision ? 0 : next);
}

void QZClubAdvancedSearch::PrevDivision() {
    const int32_t prev = static_cast<int32_t>(RequiredClubDivision) - 1;
    RequiredClubDivision = static_cast<pitlune::ClubDivision>(prev < 0 ? kHighestOfferedDivision : prev);
}

void QZClubAdvancedSearch::Reset() {
    ClubSearchTerm = std::string();
    Location = pitlune::ClubLocation::WORLD;
    RequiredClubDivision = pitlune::ClubDivision::Rookie;
    MinMembers = 1;
    MaxMembers = Limit();
    IncludeInviteOnly = false;
    IncludeInactive = false;
    ExcludeNonJoinable = true;
}

std::string QZClubAdvancedSearch::Trim(const std::string& term) {
    const std::u16string units = base::ToUtf16(term);
    size_t begin = 0;
    size_t end = units.size();
    while (begin < end && pitlune::CodeUnitClasses::IsWhiteSpace(units[begin])) ++begin;
    while (end > begin && pitlune::CodeUnitClasses::IsWhiteSpace(units[end - 1])) --end;
    // Text with nothing to cut is returned as it came, without a round trip through UTF-16. A term
    // of white space alone leaves begin equal to end and gives an empty string.
    if (begin == 0 && end == units.size()) return term;
    return base::ToUtf8(std::u16string_view(units).substr(begin, end - begin));
}

bool QZClubAdvancedSearch::CheckIfPossibleShortCode(const std::string& trimmedTerm) {
    // Expects a trimmed term, since a blank at either end would rule it out. "ABCD1234" passes;
    // "ABC 1234" also has eight units but fails on its space.
    return trimmedTerm.find(' ') == std::string::npos && base::Utf16Length(trimmedTerm) == kShortCodeLength;
}

std::shared_ptr<ClubSearchBuilder> QZClubAdvancedSearch::CreateAdvancedSearchBuilder() {
    const bool noTerm = !ClubSearchTerm || ClubSearchTerm->empty();
    std::optional<std::string> language = m_services.systemLanguage ? m_services.systemLanguage() : std::nullopt;
    if (language) *language = base::AsciiLowered(*language);
    auto builder = std::make_shared<ClubSearchBuilder>(language, 0, kMaxResults, noTerm);

    auto members = std::make_shared<ClubSearchFilterRange>();
    members->AddFilterParam(ClubSearchFilterField::numMembers, Op::gte, MinMembers);
    members->AddFilterParam(ClubSearchFilterField::numMembers, Op::lte, MaxMembers);
    builder->AddMustIncludeFilter(members);
    if (Location != pitlune::ClubLocation::WORLD) {
        builder->AddMustIncludeFilter(
            Match(QZClubSearchFilterField::location, std::string(pitlune::ClubLocationExtensions::Name(Location))));
    }
    builder->AddMustIncludeFilter(
        Range(QZClubSearchFilterField::clubDivision, Op::gte, static_cast<int32_t>(RequiredClubDivision)));
    // This filter excludes instead of requiring: clubs last active at or before the bound drop
    // out, and IncludeInactive simply leaves it off.
    if (!IncludeInactive) {
        builder->AddMustNotIncludeFilter(Range(ClubSearchFilterField::lastActive, Op::lte, std::string("now-7d/d")));
    }
    if (ExcludeNonJoinable) {
        // Applies on top of the member range above, and both must hold. With a limit of 50, a club
        // of 49 passes and a full one does not.
        builder->AddMustIncludeFilter(Range(ClubSearchFilterField::numMembers, Op::lt, Limit()));
        const int32_t division = m_services.currentDivision ? m_services.currentDivision() : 0;
        // Keeps clubs whose required division is no higher than the player's own; without a
        // division service the player counts as division 0.
        builder->AddMustIncludeFilter(Range(QZClubSearchFilterField::minWeeklyLeagueDivision, Op::lte, division));
    }
    // The switch widens the range instead of swapping it: joinType up to 0 when off, up to 1 when
    // on.
    builder->AddMustIncludeFilter(Range(QZClubSearchFilterField::joinType, Op::lte, IncludeInviteOnly ? 1 : 0));
    if (noTerm) return builder;

    const std::string term = Trim(*ClubSearchTerm);
    DidSearchForShortcode = CheckIfPossibleShortCode(term);
    if (DidSearchForShortcode) builder->AddShouldIncludeFilter(Match(QZClubSearchFilterField::shortcode, term));
    std::vector<std::string> parts;
    // Splits at single spaces, and the last part is the one with no space after it, so there is at
    // least one part. A double space leaves an empty part: "red  star" gives "red", "" and "star".
    for (size_t start = 0;;) {
        const size_t space = term.find(' ', start);
        parts.push_back(term.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    // With several words each non-empty one must match the name, so "red star" adds two required
    // filters. The short code filter is absent here, because a term with a space fails that check.
    if (parts.size() > 1) {
        for (const auto& part : parts) {
            if (!part.empty()) builder->AddMustIncludeFilter(Match(ClubSearchFilterField::name, part));
        }
        return builder;
    }
    // A single word goes in as optional filters, so a club can be found by name, by wildcard or by
    // short code. "ABCD1234" gets all three, and requiring each would demand that the name match
    // the code as well.
    builder->AddShouldIncludeFilter(Match(ClubSearchFilterField::name, term));
    auto wildcard = std::make_shared<ClubSearchFilterWildcard>();
    wildcard->AddFilterParam(ClubSearchFilterField::name, term);
    builder->AddShouldIncludeFilter(wildcard);
    return builder;
}
