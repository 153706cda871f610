#pragma once
// The backend's replies to a report of a club or a player, and the report records inside them.
// Only read: the request carries the reason as a number, the reply's record carries it by name.

#include "base/Guid.h"
#include "base/JsonWire.h"
#include "wire/core/messages/QZUserAppProfile.h"
#include "wire/core/messages/QuarnResponse.h"
#include "wire/core/messages/ReplyTypes.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace Quarn::Clubs::Reporting::DTOs {

enum class ClubReportType : int32_t { None = -1, Name = 0, Description = 1, Other = 2 };
BASE_WIRE_ENUM(ClubReportType, None, Name, Description, Other)

// No None member: the default is Name.
enum class PlayerReportType : int32_t { Name = 0, Avatar = 1, Other = 2 };
BASE_WIRE_ENUM(PlayerReportType, Name, Avatar, Other)

// An absent "ReasonReported" leaves Name (0), not None.
class ClubReport {
public:
    base::Guid reporter;
    ClubReportType ReasonReported = ClubReportType::Name;
    base::WireText details;

    BASE_WIRE(ClubReport, void, ReceiveOnly, (reporter, ReasonReported, details), ())
};

class PlayerReport {
public:
    base::Guid reporter;
    PlayerReportType ReasonReported = PlayerReportType::Name;
    base::WireText details;

    BASE_WIRE(PlayerReport, void, ReceiveOnly, (reporter, ReasonReported, details), ())
};

}  // namespace Quarn::Clubs::Reporting::DTOs

namespace Quarn::Clubs::Reporting::ServerResponses {

// "result" 0 is an accepted report. "clubId" stays none when the reply leaves it out, so the
// reporting can tell a missing id from the empty GUID.
class ClubReportResponse : public Quarn::ServerResponses::BaseResponse<pitlune::QZUserAppProfile> {
public:
    std::shared_ptr<DTOs::ClubReport> clubReport;
    int32_t result = 0;
    std::optional<base::Guid> clubId;
    int32_t timesReported = 0;

    BASE_WIRE(ClubReportResponse, Quarn::ServerResponses::BaseResponse<pitlune::QZUserAppProfile>, ReceiveOnly, (),
              (clubReport, result, clubId, timesReported))
};
PITLUNE_REPLY_TYPE(ClubReportResponse);

class PlayerReportResponse : public Quarn::ServerResponses::BaseResponse<pitlune::QZUserAppProfile> {
public:
    std::shared_ptr<DTOs::PlayerReport> playerReport;
    int32_t result = 0;
    std::optional<base::Guid> playerId;
    int32_t timesReported = 0;

    BASE_WIRE(PlayerReportResponse, Quarn::ServerResponses::BaseResponse<pitlune::QZUserAppProfile>, ReceiveOnly, (),
              (playerReport, result, playerId, timesReported))
};
PITLUNE_REPLY_TYPE(PlayerReportResponse);

}  // namespace Quarn::Clubs::Reporting::ServerResponses

// Compiled once in ClubReportRecordsWire.cpp, the tests' helpers in ClubReportRecordsWireTesting.cpp.
#define PITLUNE_WIRE_CLUB_REPORT_RECORDS \
    Quarn::Clubs::Reporting::DTOs::ClubReport, \
    Quarn::Clubs::Reporting::DTOs::PlayerReport, \
    Quarn::Clubs::Reporting::ServerResponses::ClubReportResponse, \
    Quarn::Clubs::Reporting::ServerResponses::PlayerReportResponse
BASE_WIRE_EXTERN(PITLUNE_WIRE_CLUB_REPORT_RECORDS)
