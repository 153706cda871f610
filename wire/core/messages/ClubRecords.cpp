/*
 * Turns club locations into names and prefixed keys, turns names back into locations, and gives
 * numbered access to the five parts of a club badge. One name table serves both directions: Name
 * indexes it by enum value and Parse searches it, so its order must match the enum's. Badge reads
 * and writes by element both go through Slot, which decides which element numbers are valid.
 */
#include "wire/core/messages/ClubRecords.h"

#include "base/Exceptions.h"
#include "sim/race/PlayerMatchmakingData.h"

#include <cctype>

namespace pitlune {

namespace {

// Indexed by enum value: US is 7 in both, so an entry inserted in only one of them shifts the name
// of every later location. Too few entries would leave empty names at the end, which Parse would
// then match to an empty text.
constexpr std::array<std::string_view, ClubLocationExtensions::kCount> kLocationNames = {
    "WORLD", "CONTINENT_AF", "CONTINENT_NA", "CONTINENT_OC", "CONTINENT_AS", "CONTINENT_EU", "CONTINENT_SA", "US", "GB", "AF", "AX", "AL",
    "DZ", "AS", "AD", "AO", "AI", "AQ", "AG", "AR", "AM", "AW", "AU", "AT",
    "AZ", "BS", "BH", "BD", "BB", "BY", "BE", "BZ", "BJ", "BM", "BT", "BO",
    "BA", "BW", "BV", "BR", "IO", "BN", "BG", "BF", "BI", "KH", "CM", "CA",
    "IC", "CV", "AN", "KY", "CF", "EA", "TD", "CL", "CN", "CX", "CC", "CO",
    "KM", "CG", "CD", "CK", "CR", "CI", "HR", "CU", "CW", "CY", "CZ", "DK",
    "DG", "DJ", "DM", "DO", "EC", "EG", "SV", "GQ", "ER", "EE", "ET", "FK",
    "FO", "FJ", "FI", "FR", "GF", "PF", "TF", "GA", "GM", "GE", "DE", "GH",
    "GI", "GR", "GL", "GD", "GP", "GU", "GT", "GG", "GN", "GW", "GY", "HT",
    "HM", "VA", "HN", "HK", "HU", "IS", "IN", "ID", "IR", "IQ", "IE", "IM",
    "IL", "IT", "JM", "JP", "JE", "JO", "KZ", "KE", "KI", "KP", "KR", "XK",
    "KW", "KG", "LA", "LV", "LB", "LS", "LR", "LY", "LI", "LT", "LU", "MO",
    "MK", "MG", "MW", "MY", "MV", "ML", "MT", "MH", "MQ", "MR", "MU", "YT",
    "MX", "FM", "MD", "MC", "MN", "ME", "MS", "MA", "MZ", "MM", "NA", "NR",
    "NP", "NL", "NC", "NZ", "NI", "NE", "NG", "NU", "NF", "MP", "NO", "OM",
    "PK", "PW", "PS", "PA", "PG", "PY", "PE", "PH", "PN", "PL", "PT", "PR",
    "QA", "RE", "RO", "RU", "RW", "BL", "SH", "KN", "LC", "MF", "PM", "VC",
    "WS", "SM", "ST", "SA", "SN", "RS", "SC", "SL", "SG", "SX", "SK", "SI",
    "SB", "SO", "ZA", "SS", "ES", "LK", "SD", "SR", "SJ", "SZ", "SE", "CH",
    "SY", "TW", "TJ", "TZ", "TH", "TL", "TG", "TK", "TO", "TT", "TN", "TR",
    "TM", "TC", "TV", "UG", "UA", "AE", "UM", "UY", "UZ", "VU", "VE", "VN",
    "VG", "VI", "WF", "EH", "YE", "ZM", "ZW"};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // toupper is undefined for negative values other than EOF, and a plain char may be
        // negative, hence the casts.
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

}  // namespace

std::string_view ClubLocationExtensions::Name(ClubLocation location) {
    // A negative number becomes a huge unsigned index, so the single test below rejects both ends
    // of the range.
    const auto index = static_cast<std::size_t>(location);
    return index < kCount ? kLocationNames[index] : std::string_view();
}

std::string ClubLocationExtensions::GetLocKey(ClubLocation location) {
    return "CLUBREGION_" + std::string(Name(location));
}

ClubLocation ClubLocationExtensions::Parse(std::string_view value) {
    for (std::size_t i = 0; i < kCount; ++i) {
        if (SameIgnoringCase(kLocationNames[i], value)) return static_cast<ClubLocation>(i);
    }
    // Empty and unknown texts end here, so a caller cannot tell them from a real "WORLD".
    return ClubLocation::WORLD;
}

}  // namespace pitlune

namespace QZ::Clubs {

int32_t* QZClubBadge::Slot(Element element) {
    switch (element) {
    case Element::ForegroundIcon: return &foregroundIcon;
    case Element::ForegroundColor: return &foregroundColor;
    case Element::BackgroundIcon: return &backgroundIcon;
    case Element::BackgroundColor: return &backgroundColor;
    case Element::OutlineColor: return &outlineColor;
    }
    // The switch has no default, so a number cast to Element without an enumerator, such as 5,
    // reaches this throw.
    throw base::ArgumentOutOfRangeException("element");
}

int32_t QZClubBadge::GetIndexOfElement(Element element) const {
    // Slot is not const, but its pointer is only read through here, so the badge stays unchanged.
    return *const_cast<QZClubBadge*>(this)->Slot(element);
}

// Slot throws before the assignment, so a bad element leaves the badge as it was. The index itself
// is not checked.
void QZClubBadge::SetElement(Element element, int32_t index) {
    *Slot(element) = index;
}

QZClubBadge QZClubBadge::FromClubData(const pitlune::PlayerMatchmakingClub& clubData) {
    return QZClubBadge(clubData.ForegroundIcon, clubData.ForegroundColor, clubData.BackgroundIcon,
                       clubData.BackgroundColor, clubData.OutlineColor);
}

}  // namespace QZ::Clubs
