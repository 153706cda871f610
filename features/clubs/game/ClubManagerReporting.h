#pragma once
// Reports of clubs (and, in the interface only, of players) and the small file that remembers
// which were reported and when, so that one club is reported again only after 48 hours.
// Main thread only; the file is read at construction and replaced whole (temporary file and
// rename) after each new report, so a crash mid-write keeps the previous reports.

#include "backend/request/Request.h"
#include "base/DateTime.h"
#include "base/Guid.h"
#include "foundation/EventRouter.h"
#include "wire/clubs/ClubReportRecords.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Quarn::Clubs::Reporting {

enum class ClubReportingEventCode : int32_t { None = -1, Club_Reported = 0, Player_Reported = 1 };

struct ClubReportSave {
    base::Guid ClubId;
    base::DateTime ReportDate;
};

struct PlayerReportSave {
    base::Guid PlayerId;
    base::DateTime ReportDate;
};

// The save file's content: {"ClubsReported":[{"ClubId","ReportDate"}],"PlayersReported":[...]},
// ids as lower-case hyphenated text, dates in UTC with seven fraction digits and "Z".
struct ClubReportingSaveData {
    std::unordered_map<base::Guid, ClubReportSave> ClubsReported;
    std::unordered_map<base::Guid, PlayerReportSave> PlayersReported;

    std::string ToJson() const;
    // None (with the reason in `error`) for text that is not such an object or an entry whose
    // id or date cannot be read; a missing or null array counts as empty; a later entry of one
    // id replaces an earlier one.
    static std::optional<ClubReportingSaveData> FromJson(std::string_view text, std::string* error = nullptr);
};

class ClubManagerReporting {
public:
    static constexpr float kReportAgainTime = 172800.0f;  // seconds: 48 hours
    static constexpr const char* kSaveDataFilePath = "/clubReportingSaveData.dat";
    static constexpr const char* kReportPath = "api/game/clubs/report";

    using ServerTime = std::function<base::DateTime()>;

    ClubManagerReporting(std::string saveDataFolder, ServerTime getServerTime,
                         pitlune::IRequestHandler* networkRequestHandler,
                         pitlune::EventRouter& router = pitlune::EventRouter::Global());

    bool IsClubReported(const base::Guid& clubId) const { return m_data.ClubsReported.contains(clubId); }
    bool IsPlayerReported(const base::Guid& playerId) const { return m_data.PlayersReported.contains(playerId); }
    bool CanReportClub(const base::Guid& clubId) const;
    bool CanReportPlayer(const base::Guid& playerId) const;
    // When the club may be reported again (its last report plus kReportAgainTime); none when
    // it was never reported. The club profile names it beside its greyed report button.
    std::optional<base::DateTime> ClubReportableAgainAt(const base::Guid& clubId) const;
    void AddClubReported(const base::Guid& clubId);
    void AddPlayerReported(const base::Guid& playerId);

    // Sends the report; on an accepted reply records the club the reply names (the id sent
    // when the reply names none) and routes Club_Reported with the outcome as a bool. A failed
    // request routes nothing: the backend client's central error handling reports it.
    void ReportClub(const base::Guid& clubId, DTOs::ClubReportType reason);
    // Sends nothing and records nothing: the backend takes no player reports.
    void ReportPlayer(const base::Guid& playerId, DTOs::PlayerReportType reason) {}
    // Deletes the file; what is in memory stays known until the component is made again.
    void DestroyReportingSaveData();

    std::string SavePath() const { return m_saveDataFolder + kSaveDataFilePath; }
    // What the program's wiring dump tells of it.
    std::size_t ClubsReportedCount() const { return m_data.ClubsReported.size(); }
    std::size_t PlayersReportedCount() const { return m_data.PlayersReported.size(); }
    bool SendsReports() const { return m_networkRequestHandler != nullptr; }

private:
    void Load();
    void Save() const;
    bool ReportedLongAgo(const base::DateTime& reportDate) const;
    void OnReportReply(const base::Guid& sentId,
                       const std::shared_ptr<ServerResponses::ClubReportResponse>& reply);

    std::string m_saveDataFolder;
    ServerTime m_getServerTime;
    pitlune::IRequestHandler* m_networkRequestHandler;
    pitlune::EventRouter& m_router;
    ClubReportingSaveData m_data;
};

}  // namespace Quarn::Clubs::Reporting
