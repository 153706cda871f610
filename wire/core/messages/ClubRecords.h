#pragma once
// The club records every feature shows: where a club is, its badge and the short club card
// of a leaderboard row, and the club exhibition league.

#include "base/DateTime.h"
#include "base/Guid.h"
#include "base/JsonWire.h"
#include "wire/core/messages/QZUserAppProfile.h"
#include "wire/core/messages/QuarnResponse.h"
#include "wire/core/messages/ReplyTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

struct PlayerMatchmakingClub;
class ClubDivisionDataDTO;

// A club's place: the world, a continent or a country or territory by its two-letter code.
// On the wire a location is its member name.
enum class ClubLocation : int32_t {
    WORLD, CONTINENT_AF, CONTINENT_NA, CONTINENT_OC, CONTINENT_AS, CONTINENT_EU, CONTINENT_SA, US, GB, AF, AX, AL, DZ, AS, AD, AO,
    AI, AQ, AG, AR, AM, AW, AU, AT, AZ, BS, BH, BD, BB, BY, BE, BZ,
    BJ, BM, BT, BO, BA, BW, BV, BR, IO, BN, BG, BF, BI, KH, CM, CA,
    IC, CV, AN, KY, CF, EA, TD, CL, CN, CX, CC, CO, KM, CG, CD, CK,
    CR, CI, HR, CU, CW, CY, CZ, DK, DG, DJ, DM, DO, EC, EG, SV, GQ,
    ER, EE, ET, FK, FO, FJ, FI, FR, GF, PF, TF, GA, GM, GE, DE, GH,
    GI, GR, GL, GD, GP, GU, GT, GG, GN, GW, GY, HT, HM, VA, HN, HK,
    HU, IS, IN, ID, IR, IQ, IE, IM, IL, IT, JM, JP, JE, JO, KZ, KE,
    KI, KP, KR, XK, KW, KG, LA, LV, LB, LS, LR, LY, LI, LT, LU, MO,
    MK, MG, MW, MY, MV, ML, MT, MH, MQ, MR, MU, YT, MX, FM, MD, MC,
    MN, ME, MS, MA, MZ, MM, NA, NR, NP, NL, NC, NZ, NI, NE, NG, NU,
    NF, MP, NO, OM, PK, PW, PS, PA, PG, PY, PE, PH, PN, PL, PT, PR,
    QA, RE, RO, RU, RW, BL, SH, KN, LC, MF, PM, VC, WS, SM, ST, SA,
    SN, RS, SC, SL, SG, SX, SK, SI, SB, SO, ZA, SS, ES, LK, SD, SR,
    SJ, SZ, SE, CH, SY, TW, TJ, TZ, TH, TL, TG, TK, TO, TT, TN, TR,
    TM, TC, TV, UG, UA, AE, UM, UY, UZ, VU, VE, VN, VG, VI, WF, EH,
    YE, ZM, ZW,
};

struct ClubLocationExtensions {
    static constexpr std::size_t kCount = 259;
    static std::string_view Name(ClubLocation location);
    // "CLUBREGION_" followed by the member name.
    static std::string GetLocKey(ClubLocation location);
    // The member whose name equals value ignoring letter case; WORLD when there is none.
    static ClubLocation Parse(std::string_view value);
};

}  // namespace pitlune

namespace QZ::Clubs {

// A club's badge: the chosen index of each of its five parts. A value record: a JSON null in
// its place is an error.
class QZClubBadge {
public:
    enum class Element : int32_t {
        ForegroundIcon = 0,
        ForegroundColor = 1,
        BackgroundIcon = 2,
        BackgroundColor = 3,
        OutlineColor = 4,
    };

    QZClubBadge() = default;  // for the reader, which then calls the constructor below
    QZClubBadge(int32_t foregroundIcon, int32_t foregroundColor, int32_t backgroundIcon, int32_t backgroundColor,
                int32_t outlineColor)
        : foregroundIcon(foregroundIcon),
          foregroundColor(foregroundColor),
          backgroundIcon(backgroundIcon),
          backgroundColor(backgroundColor),
          outlineColor(outlineColor) {}

    int32_t foregroundIcon = 0;
    int32_t foregroundColor = 0;
    int32_t backgroundIcon = 0;
    int32_t backgroundColor = 0;
    int32_t outlineColor = 0;

    // Both fail with an ArgumentOutOfRangeException naming "element" outside 0 to 4.
    int32_t GetIndexOfElement(Element element) const;
    void SetElement(Element element, int32_t index);
    // The badge of a race participant's club: each badge byte as 0 to 255.
    static QZClubBadge FromClubData(const pitlune::PlayerMatchmakingClub& clubData);

    bool operator==(const QZClubBadge&) const = default;

    friend QZClubBadge WireConstruct(base::RecordTag<QZClubBadge>, const QZClubBadge& read) {
        return QZClubBadge(read.foregroundIcon, read.foregroundColor, read.backgroundIcon, read.backgroundColor,
                           read.outlineColor);
    }
    BASE_WIRE_VALUE_TYPE(QZClubBadge)
    BASE_WIRE(QZClubBadge, void, ReceiveOnly,
              (foregroundIcon, foregroundColor, backgroundIcon, backgroundColor, outlineColor), ())
    BASE_RECORD(QZClubBadge, foregroundIcon, foregroundColor, backgroundIcon, backgroundColor, outlineColor)

private:
    int32_t* Slot(Element element);
};

}  // namespace QZ::Clubs

namespace pitlune {

class QZClubProperties {
public:
    QZClubProperties() = default;
    QZClubProperties(base::Guid clubId, base::WireText clubName, QZ::Clubs::QZClubBadge clubBadge)
        : clubId(clubId), clubName(std::move(clubName)), clubBadge(clubBadge) {}

    std::optional<base::Guid> clubId;
    base::WireText clubName;
    QZ::Clubs::QZClubBadge clubBadge;

    base::Guid ClubId() const { return clubId.value_or(base::Guid()); }

    BASE_WIRE(QZClubProperties, void, ReceiveOnly, (clubId, clubName, clubBadge), ())
};

class QZExhibition {
public:
    base::WireText id;
    int32_t index = 0;
    base::DateTime startDate;
    base::DateTime endDate;
    base::WireText name;
    base::WireText description;
    int32_t bucketSize = 0;
    base::WireRecordArray<ClubDivisionDataDTO> prizeDefinitions;

    BASE_WIRE(QZExhibition, void, ReceiveOnly,
              (id, index, startDate, endDate, name, description, bucketSize, prizeDefinitions), ())
};

class QZExhibitionClubData {
public:
    base::WireText clubId;
    base::WireText exhibitionId;
    base::WireText bucketId;
    int32_t division = 0;

    BASE_WIRE(QZExhibitionClubData, void, ReceiveOnly, (clubId, exhibitionId, bucketId, division), ())
};

class QZExhibitionLeaderboardEntry {
public:
    base::WireText bucketId;
    base::WireText clubId;
    int64_t score = 0;
    std::shared_ptr<QZClubProperties> clubProperties;
    base::WireText location;  // a ClubLocation name
    int32_t numMembers = 0;
    int32_t rank = 0;

    ClubLocation GetLocation() const { return ClubLocationExtensions::Parse(location.value_or(std::string())); }

    BASE_WIRE(QZExhibitionLeaderboardEntry, void, ReceiveOnly,
              (bucketId, clubId, score, clubProperties, location, numMembers, rank), ())
};

class QZExhibitionUserResult {
public:
    base::WireText clubId;
    base::WireText quarnId;
    base::WireText exhibitionId;
    base::WireText clubName;
    int32_t index = 0;
    int32_t division = 0;
    int32_t newDivision = 0;
    int32_t rank = 0;
    base::WireRecordArray<QZExhibitionLeaderboardEntry> entries;
    int32_t exhibitionBucketCount = 0;

    BASE_WIRE(QZExhibitionUserResult, void, ReceiveOnly,
              (clubId, quarnId, exhibitionId, clubName, index, division, newDivision, rank, entries,
               exhibitionBucketCount),
              ())
};

class ClubLeagueSyncResponse : public Quarn::ServerResponses::QuarnResponse {
public:
    std::shared_ptr<QZExhibition> exhibition;
    std::shared_ptr<QZExhibitionClubData> clubData;
    std::shared_ptr<QZExhibitionUserResult> result;
    bool register_ = false;  // the club must register for the exhibition

    friend constexpr auto WireMembers(base::RecordTag<ClubLeagueSyncResponse>) {
        using T = ClubLeagueSyncResponse;
        return base::MakeWireTable<T, Quarn::ServerResponses::QuarnResponse, base::WireMode::ReceiveOnly>(
            base::Fields(), base::Fields(base::Field("exhibition", &T::exhibition), base::Field("clubData", &T::clubData),
                                         base::Field("result", &T::result), base::Field("register", &T::register_)));
    }
};
PITLUNE_REPLY_TYPE(ClubLeagueSyncResponse);

class ClubRegisterForExhibitionResponse : public Quarn::ServerResponses::BaseResponse<QZUserAppProfile> {
public:
    std::shared_ptr<QZExhibitionClubData> clubData;

    BASE_WIRE(ClubRegisterForExhibitionResponse, Quarn::ServerResponses::BaseResponse<QZUserAppProfile>, ReceiveOnly,
              (), (clubData))
};
PITLUNE_REPLY_TYPE(ClubRegisterForExhibitionResponse);

class ReceiveExhibitionLeaderboardResponse : public Quarn::ServerResponses::QuarnResponse {
public:
    base::WireRecordArray<QZExhibitionLeaderboardEntry> leaderboardEntries;

    BASE_WIRE(ReceiveExhibitionLeaderboardResponse, Quarn::ServerResponses::QuarnResponse, ReceiveOnly, (),
              (leaderboardEntries))
};
PITLUNE_REPLY_TYPE(ReceiveExhibitionLeaderboardResponse);

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in ClubRecordsWire.cpp,
// and the tests' helpers in ClubRecordsWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_CLUB_RECORDS \
    QZ::Clubs::QZClubBadge, \
    pitlune::QZClubProperties, \
    pitlune::QZExhibition, \
    pitlune::QZExhibitionClubData, \
    pitlune::QZExhibitionLeaderboardEntry, \
    pitlune::QZExhibitionUserResult, \
    pitlune::ClubLeagueSyncResponse, \
    pitlune::ClubRegisterForExhibitionResponse, \
    pitlune::ReceiveExhibitionLeaderboardResponse
BASE_WIRE_EXTERN(PITLUNE_WIRE_CLUB_RECORDS)
