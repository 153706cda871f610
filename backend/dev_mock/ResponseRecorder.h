#pragma once
// Records the REST client's text replies as files under the data folder's
// Data/MockNetworking/Responses, so they can be replayed as mock answers. The client hands
// over bodies with their secrets already masked.

#include "backend/dev_mock/RestApiMock.h"
#include "backend/rest/RestClientSettings.h"
#include "base/DateTime.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::dev_mock {

struct SerialisableResponseRecord {
    std::string _endpointNameClass;  // full request URL
    std::string _method;
    int32_t _statusCode = 0;
    std::string _responseFilePath;  // relative to the data folder
    std::string _dtoClassName;

    const std::string& Url() const { return _endpointNameClass; }
    const std::string& Method() const { return _method; }
    int32_t StatusCode() const { return _statusCode; }
    // The recorded body; empty, with an error line, when the file is gone.
    std::string Body(const std::filesystem::path& dataFolder, const ErrorLog& log) const;
};

struct SerialisableResponseRecorderContext {
    bool _isRecording = false;
    std::vector<SerialisableResponseRecord> _records;

    bool IsRecording() const { return _isRecording; }
    void AddRecord(const std::optional<SerialisableResponseRecord>& record, const ErrorLog& log);
    const std::vector<SerialisableResponseRecord>& Records() const { return _records; }
};

class SerialisableResponseRecordFactory {
public:
    static constexpr const char* ResponseFileExtension = "json";

    SerialisableResponseRecordFactory(std::filesystem::path dataFolder, std::function<base::DateTime()> utcNow = nullptr);
    std::filesystem::path ResponsesDirPath() const { return m_dataFolder / "Data" / "MockNetworking" / "Responses"; }
    // Writes the body (making the folder when missing) and describes it; none when the file
    // cannot be written, so the recorded request is not disturbed.
    std::optional<SerialisableResponseRecord> Make(const std::string& url, const std::string& method, int32_t statusCode,
                                                   const std::string& body, const ErrorLog& log) const;

private:
    std::filesystem::path m_dataFolder;
    std::function<base::DateTime()> m_utcNow;
};

class ResponseRecorderRepository {
public:
    ResponseRecorderRepository(std::shared_ptr<SerialisableResponseRecordFactory> factory,
                               std::shared_ptr<SerialisableResponseRecorderContext> context, ErrorLog log)
        : m_factory(std::move(factory)), m_context(std::move(context)), m_log(std::move(log)) {}

    void AddRecord(const std::string& url, const std::string& method, int32_t statusCode, const std::string& body);
    std::optional<SerialisableResponseRecord> GetRecord(const std::string& url) const;
    std::vector<SerialisableResponseRecord> GetRecords() const { return m_context->Records(); }

private:
    std::shared_ptr<SerialisableResponseRecordFactory> m_factory;
    std::shared_ptr<SerialisableResponseRecorderContext> m_context;
    ErrorLog m_log;
};

class ResponseRecorder final : public IResponseRecorder {
public:
    ResponseRecorder(std::shared_ptr<ResponseRecorderRepository> repository, ErrorLog log)
        : m_repository(std::move(repository)), m_log(std::move(log)) {}
    void RecordResponse(const std::string& url, const std::string& method, int32_t statusCode,
                        const std::string& body) override;

private:
    std::shared_ptr<ResponseRecorderRepository> m_repository;
    ErrorLog m_log;
};

}  // namespace pitlune::dev_mock
