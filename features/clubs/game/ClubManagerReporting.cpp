/*
 * Keeps a record of when clubs and players were reported, answers whether an id may be reported
 * again, and posts club reports to the backend. The constructor loads the record from the save
 * file; the two Add methods change it in memory and write the whole of it back. ReportClub only
 * sends: the reply comes in through OnReportReply, which records an accepted report first and
 * routes the event second. Standard exceptions from reading or writing the file are logged and do
 * not reach the caller.
 */
#include "features/clubs/game/ClubManagerReporting.h"

#include "base/DurableFile.h"
#include "foundation/logging/QZLogUtil.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <stdexcept>

namespace Quarn::Clubs::Reporting {

using pitlune::QZLogUtil;

namespace {

constexpr const char* kLogSection = "ClubManagerReporting";

// Marks the date as UTC before formatting, whatever kind it carried, so that ReadEntries can read
// it back as a UTC time.
std::string DateText(const base::DateTime& date) {
    return base::DateTime::SpecifyKind(date, base::DateTimeKind::Utc).ToString("o");
}

template <class Save, class Map>
void WriteEntries(nlohmann::ordered_json& out, const char* idKey, const Map& map) {
    // Set to an array first so that an empty map is written as [] and not as null. Entries follow
    // the unordered map's iteration order, so their order in the file carries no meaning.
    out = nlohmann::ordered_json::array();
    for (const auto& [id, save] : map) {
        out.push_back({{idKey, id.ToString()}, {"ReportDate", DateText(save.ReportDate)}});
    }
}

// Reads one array of entries; throws on an entry whose id or date cannot be read.
template <class Save, class Map, class Assign>
void ReadEntries(const nlohmann::json& object, const char* key, const char* idKey, Map& map, Assign assign) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return;
    if (!it->is_array()) throw std::runtime_error(std::string(key) + " is not an array");
    for (const auto& entry : *it) {
        // Both lookups fall back to entry.end() for an entry that is not an object, and the test
        // below checks is_object() first, so neither iterator is dereferenced unless it points at
        // a member.
        const auto id = entry.is_object() ? entry.find(idKey) : entry.end();
        const auto date = entry.is_object() ? entry.find("ReportDate") : entry.end();
        if (!entry.is_object() || id == entry.end() || !id->is_string() || date == entry.end() || !date->is_string()) {
            throw std::runtime_error(std::string("An entry of ") + key + " has no id or date");
        }
        const auto guid = base::Guid::TryParse(id->get<std::string>());
        const auto when = base::DateTime::TryParseIso(date->get<std::string>());
        // One bad id or date gives up the whole text instead of skipping the entry: FromJson turns
        // the throw into nullopt, and the entries read so far go with its local data.
        if (!guid || !when) throw std::runtime_error(std::string("An entry of ") + key + " has an unreadable id or date");
        Save save;
        // The caller's lambda fills the record because the two save types name their id field
        // differently.
        assign(save, *guid, when->ToUniversalTime());
        map[*guid] = save;
    }
}

}  // namespace

std::string ClubReportingSaveData::ToJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    WriteEntries<ClubReportSave>(out["ClubsReported"], "ClubId", ClubsReported);
    WriteEntries<PlayerReportSave>(out["PlayersReported"], "PlayerId", PlayersReported);
    return out.dump();
}

std::optional<ClubReportingSaveData> ClubReportingSaveData::FromJson(std::string_view text, std::string* error) {
    // With exceptions turned off, malformed text gives a discarded value. That is not an object,
    // so the check below rejects it just as it rejects valid JSON of another kind, such as [].
    const auto parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    try {
        if (!parsed.is_object()) throw std::runtime_error("The reporting save file is not a JSON object");
        ClubReportingSaveData data;
        ReadEntries<ClubReportSave>(parsed, "ClubsReported", "ClubId", data.ClubsReported,
                                    [](ClubReportSave& s, const base::Guid& id, base::DateTime date) {
                                        s.ClubId = id;
                                        s.ReportDate = date;
                                    });
        ReadEntries<PlayerReportSave>(parsed, "PlayersReported", "PlayerId", data.PlayersReported,
                                      [](PlayerReportSave& s, const base::Guid& id, base::DateTime date) {
                                          s.PlayerId = id;
                                          s.ReportDate = date;
                                      });
        return data;
    } catch (const std::exception& e) {
        if (error != nullptr) *error = e.what();
        return std::nullopt;
    }
}

ClubManagerReporting::ClubManagerReporting(std::string saveDataFolder, ServerTime getServerTime,
                                           pitlune::IRequestHandler* networkRequestHandler,
                                           pitlune::EventRouter& router)
    : m_saveDataFolder(std::move(saveDataFolder)),
      m_getServerTime(std::move(getServerTime)),
      m_networkRequestHandler(networkRequestHandler),
      m_router(router) {
    Load();
}

// The boundary itself counts as long enough: 172800 seconds are 48 hours, so a report made on 1
// March at 10:00:00 blocks the id until 3 March, and exactly 10:00:00 on that day gives true.
bool ClubManagerReporting::ReportedLongAgo(const base::DateTime& reportDate) const {
    const base::DateTime now = base::DateTime::SpecifyKind(m_getServerTime(), base::DateTimeKind::Utc);
    const base::DateTime again = base::DateTime::SpecifyKind(reportDate, base::DateTimeKind::Utc)
                                     .AddSeconds(static_cast<double>(kReportAgainTime));
    return now >= again;
}

bool ClubManagerReporting::CanReportClub(const base::Guid& clubId) const {
    const auto it = m_data.ClubsReported.find(clubId);
    // An id without a record may be reported; the end test has to come first because it guards the
    // dereference.
    return it == m_data.ClubsReported.end() || ReportedLongAgo(it->second.ReportDate);
}

bool ClubManagerReporting::CanReportPlayer(const base::Guid& playerId) const {
    const auto it = m_data.PlayersReported.find(playerId);
    return it == m_data.PlayersReported.end() || ReportedLongAgo(it->second.ReportDate);
}

std::optional<base::DateTime> ClubManagerReporting::ClubReportableAgainAt(const base::Guid& clubId) const {
    const auto it = m_data.ClubsReported.find(clubId);
    if (it == m_data.ClubsReported.end()) return std::nullopt;
    // The same sum as in ReportedLongAgo, so this is the first moment at which CanReportClub gives
    // true; the two have to change together. The time may lie in the past, since old records are
    // not removed.
    return base::DateTime::SpecifyKind(it->second.ReportDate, base::DateTimeKind::Utc).AddSeconds(static_cast<double>(kReportAgainTime));
}

void ClubManagerReporting::AddClubReported(const base::Guid& clubId) {
    // Replaces an earlier record of the same club, so a new report starts the 48 hours again.
    // Memory changes before Save and keeps the report even when the write fails.
    m_data.ClubsReported[clubId] = ClubReportSave{clubId, m_getServerTime()};
    Save();
}

void ClubManagerReporting::AddPlayerReported(const base::Guid& playerId) {
    m_data.PlayersReported[playerId] = PlayerReportSave{playerId, m_getServerTime()};
    Save();
}

void ClubManagerReporting::ReportClub(const base::Guid& clubId, DTOs::ClubReportType reason) {
    pitlune::Payload payload = pitlune::Payload::object();
    payload["clubId"] = clubId.ToString();
    payload["reasonReported"] = static_cast<int32_t>(reason);
    pitlune::Request<ServerResponses::ClubReportResponse>::Builder(pitlune::PostEndpoint(kReportPath))
        .WithPayload(std::move(payload))
        .WithSuccessCallback([this, clubId](const auto& reply) { OnReportReply(clubId, reply); })
        .WithQuietRequest(false)
        .Build()
        ->Execute(m_networkRequestHandler);
}

void ClubManagerReporting::OnReportReply(const base::Guid& sentId,
                                         const std::shared_ptr<ServerResponses::ClubReportResponse>& reply) {
    // A null reply or a nonzero result counts as refused: nothing is recorded, and the event below
    // still goes out, with false.
    const bool success = reply != nullptr && reply->result == 0;
    // A reply that names no club still reports the club sent: recording the empty GUID would
    // leave that club reportable at once.
    if (success) AddClubReported(reply->clubId.value_or(sentId));
    // Routed after the record is made, so a listener that calls CanReportClub during the event
    // already gets the new answer.
    m_router.RouteEvent(ClubReportingEventCode::Club_Reported, pitlune::EventParameter(success));
}

void ClubManagerReporting::DestroyReportingSaveData() {
    std::error_code ignored;
    // The error_code overload reports file system errors without throwing, and a file that does
    // not exist is no error. A later Add call writes the file again with everything still in
    // memory.
    std::filesystem::remove(SavePath(), ignored);
}

void ClubManagerReporting::Load() {
    try {
        const auto text = base::ReadWholeFile(SavePath());
        if (!text) return;
        std::string error;
        auto data = ClubReportingSaveData::FromJson(*text, &error);
        if (!data) throw std::runtime_error("Unreadable club reporting save data: " + error);
        m_data = std::move(*data);
    } catch (const std::exception& e) {
        QZLogUtil::LogException(kLogSection, e);
        // The record starts empty after an unreadable file, and the next Save replaces that file's
        // content.
        m_data = {};
    }
}

void ClubManagerReporting::Save() const {
    try {
        base::WriteFileDurably(SavePath(), m_data.ToJson());
    } catch (const std::exception& e) {
        // The caller carries on after a failed write. Each Save writes the full record, so the
        // next one that succeeds also covers what this one missed.
        QZLogUtil::LogException(kLogSection, e);
    }
}

}  // namespace Quarn::Clubs::Reporting
