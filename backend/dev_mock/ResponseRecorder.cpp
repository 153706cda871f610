/*
 * Turns a text reply into a file plus a record that points to it. A reply passes from
 * ResponseRecorder to the repository, which checks whether recording is on, has the factory write
 * the file and adds the result to the shared context. Records keep paths relative to the data
 * folder, so Body needs that same folder to read them back. Failures go to the error log and are
 * not thrown by this code's own checks.
 */
#include "backend/dev_mock/ResponseRecorder.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace pitlune::dev_mock {
namespace {

bool IsBlank(const std::string& text) {
    // Empty text counts as blank too, since all_of is true for an empty range. The unsigned char
    // parameter matters: isspace is undefined for negative values.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Refuses blank arguments with the error line for the first one; true when all are given.
bool CheckArguments(const std::string& url, const std::string& method, const std::string& body, const ErrorLog& log) {
    if (IsBlank(url)) { log("Url is null or empty"); return false; }
    if (IsBlank(method)) { log("Method is null or empty"); return false; }
    if (IsBlank(body)) { log("Body is null or empty"); return false; }
    return true;
}

// The last four "/"-separated pieces of the URL joined with "." (all of them when fewer).
std::string ShortName(const std::string& url) {
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream in(url);
    while (std::getline(in, piece, '/')) pieces.push_back(piece);
    // getline yields no empty piece after a final slash, so it is added here: "a/b/" becomes
    // "a.b.".
    if (!url.empty() && url.back() == '/') pieces.emplace_back();
    const size_t from = pieces.size() > 4 ? pieces.size() - 4 : 0;
    std::string out;
    for (size_t i = from; i < pieces.size(); ++i) {
        if (i > from) out += '.';
        // Dots inside a piece become "_" as well, like "?" and "=", so a dot in the result always
        // marks a join.
        for (char c : pieces[i]) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') ? c : '_';
    }
    return out;
}

}  // namespace

std::string SerialisableResponseRecord::Body(const std::filesystem::path& dataFolder, const ErrorLog& log) const {
    std::ifstream file(dataFolder / _responseFilePath, std::ios::binary);
    if (!file) {
        log("Response file not found: " + _responseFilePath);
        return {};
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void SerialisableResponseRecorderContext::AddRecord(const std::optional<SerialisableResponseRecord>& record,
                                                    const ErrorLog& log) {
    if (!record) {
        log("Record is null");
        return;
    }
    _records.push_back(*record);
}

SerialisableResponseRecordFactory::SerialisableResponseRecordFactory(std::filesystem::path dataFolder,
                                                                     std::function<base::DateTime()> utcNow)
    : m_dataFolder(std::move(dataFolder)), m_utcNow(std::move(utcNow)) {
    if (!m_utcNow) m_utcNow = [] { return base::DateTime::UtcNow(); };
}

std::optional<SerialisableResponseRecord> SerialisableResponseRecordFactory::Make(const std::string& url,
                                                                                  const std::string& method,
                                                                                  int32_t statusCode,
                                                                                  const std::string& body,
                                                                                  const ErrorLog& log) const {
    const base::DateTime at = m_utcNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d-%02d-%02d", at.Year(), at.Month(), at.Day(), at.Hour(),
                  at.Minute(), at.Second());
    const std::string fileName = "response_" + ShortName(url) + "--" + stamp + "." + ResponseFileExtension;
    std::error_code error;
    // The error is not examined here: without the folder the file cannot be opened, and the check
    // after closing reports it.
    std::filesystem::create_directories(ResponsesDirPath(), error);
    const std::filesystem::path path = ResponsesDirPath() / fileName;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << body;
    // Closing flushes the buffer, so it must come before the check; a failed flush then counts as
    // a failed write.
    file.close();
    if (!file) {
        log("Failed to write the recorded response " + path.string());
        return std::nullopt;
    }
    return SerialisableResponseRecord{url, method, statusCode, std::filesystem::relative(path, m_dataFolder).string(), ""};
}

void ResponseRecorderRepository::AddRecord(const std::string& url, const std::string& method, int32_t statusCode,
                                           const std::string& body) {
    // The arguments are checked first, so blank ones are logged even while recording is off. With
    // recording off, no file is written.
    if (!CheckArguments(url, method, body, m_log) || !m_context->IsRecording()) return;
    // When the write fails, Make returns none and the context logs that too, so one failure leaves
    // two error lines and no record.
    m_context->AddRecord(m_factory->Make(url, method, statusCode, body, m_log), m_log);
}

std::optional<SerialisableResponseRecord> ResponseRecorderRepository::GetRecord(const std::string& url) const {
    for (const auto& record : m_context->Records()) {
        // The first match wins: for a URL recorded twice, the older record is returned, and the
        // method is not compared.
        if (record.Url() == url) return record;
    }
    return std::nullopt;
}

void ResponseRecorder::RecordResponse(const std::string& url, const std::string& method, int32_t statusCode,
                                      const std::string& body) {
    // Stopping here keeps blank arguments from reaching the repository, whose own check would log
    // the same line again.
    if (!CheckArguments(url, method, body, m_log)) return;
    m_repository->AddRecord(url, method, statusCode, body);
}

}  // namespace pitlune::dev_mock
