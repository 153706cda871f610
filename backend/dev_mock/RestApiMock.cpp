/*
 * Answers typed requests from files on disk and leaves the rest to the real backend.
 * RestApiDecorator::ExecuteTyped asks RestApiMock whether a configuration is usable; if so,
 * Execute takes the first one, has the repository read its file and hands the text to the request
 * record. Delivery counts kept in the mock decide when a limited configuration drops out.
 * ValidateContext stands apart: it checks configurations without reading files or touching counts.
 */
#include "backend/dev_mock/RestApiMock.h"

#include "foundation/logging/QZLogUtil.h"

#include <fstream>
#include <sstream>

namespace pitlune::dev_mock {

ErrorLog HubErrorLog(std::string section) {
    return [section = std::move(section)](const std::string& line) { QZLogUtil::LogError(section, line); };
}

namespace {

std::string OrNone(const std::string& text) { return text.empty() ? "None" : text; }

}  // namespace

std::string SerialisableRestApiResponseConfig::Description() const {
    return "Endpoint: " + OrNone(_endpointNameClass) + ", Response: " + OrNone(_responsePathString) +
           ", ResponseClassName: " + OrNone(_responseClassName);
}

// Only the two type failures are logged. An empty request path or response path gives false
// without a line, so the caller has to report it, as ValidateContext does. Whether the file exists
// is not checked.
bool SerialisableRestApiResponseConfig::IsValid(const ErrorLog& log, const ResponseTypeRegistry& types) const {
    if (_responseClassName.empty()) {
        if (log) log("ResponseClassName is empty");
        return false;
    }
    if (!types.Contains(_responseClassName)) {
        if (log) log("Failed to find type " + _responseClassName);
        return false;
    }
    return !_endpointNameClass.empty() && !_responsePathString.empty();
}

void ValidateContext(const SerialisableRestApiContext& context, const ErrorLog& log) {
    const auto& configs = context._mockResponseConfigs;
    // One active entry is enough for the whole list to be checked, disabled entries included.
    if (configs.empty() || std::none_of(configs.begin(), configs.end(), [](const auto& c) { return c.IsActive(); })) return;
    std::string invalid;
    for (const auto& config : configs) {
        if (!config.IsValid(log)) invalid += "\n" + config.Description();
    }
    log(invalid.empty() ? "All response configs are valid" : "Invalid IRestApiResponseConfig(s) found:" + invalid);
}

std::string RestApiResponseRepository::GetRawResponse(const SerialisableRestApiResponseConfig* config) const {
    if (config == nullptr) {
        m_log("Response config is null");
        return {};
    }
    const std::filesystem::path path = config->ResponsePathAbsolute(m_dataFolder);
    // With an error_code the test gives false for a missing path instead of throwing; a directory
    // is turned away here too.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        m_log("Response file not found for " + config->ConfigName() + ", endpoint: " + config->EndpointPath());
        return {};
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // A file that could not be opened has its fail bit set without the end bit and stops here. An
    // empty file passes, and to Execute its empty text looks the same as a missing file.
    if (!file && !file.eof()) {
        m_log("Failed to read " + path.string());
        return {};
    }
    return text.str();
}

std::vector<SerialisableRestApiResponseConfig> RestApiResponseRepository::GetActiveResponseConfigs(
    const std::string& endpoint) const {
    std::vector<SerialisableRestApiResponseConfig> out;
    // List order is kept and acts as the order of preference, because Execute takes the first
    // configuration that is left.
    for (const auto& config : m_context->MockResponseConfigs()) {
        if (config.IsActive() && config.HasSupport(endpoint)) out.push_back(config);
    }
    return out;
}

std::vector<SerialisableRestApiResponseConfig> RestApiMock::ChooseConfigs(const std::string& endpoint) const {
    std::vector<SerialisableRestApiResponseConfig> out;
    for (const auto& config : m_repository->GetActiveResponseConfigs(endpoint)) {
        // No entry means no delivery yet. With a maximum of 2, a count of 0 or 1 passes and 2 does
        // not; a maximum of 0 or the infinite flag passes at every count.
        auto at = m_executionMeta.find(config);
        if (at == m_executionMeta.end() || config.IsInfiniteActivations() || config.MaxActivationsCount() == 0 ||
            at->second < config.MaxActivationsCount()) {
            out.push_back(config);
        }
    }
    return out;
}

void RestApiMock::Execute(const std::string& endpoint, RESTAPIRequestBase& record) {
    const auto configs = ChooseConfigs(endpoint);
    auto fail = [&](int32_t status, const std::string& message) {
        if (record.FailureCallback) {
            // The copy keeps the function alive if the callback clears or replaces the record's
            // own member while it runs.
            auto callback = record.FailureCallback;
            callback(status, message);
        }
    };
    if (configs.empty()) {
        m_log("Cannot execute mock network request for" + endpoint);
        fail(404, "Cannot execute mock network request for " + endpoint);
        return;
    }
    // configs is a local copy, so this reference stays valid even if a callback sends another
    // request to the same mock.
    const SerialisableRestApiResponseConfig& config = configs.front();
    const std::string raw = m_repository->GetRawResponse(&config);
    bool delivered = false;
    if (raw.empty()) {
        m_log("No raw response found for " + config.ConfigName() + ", endpoint: " + config.EndpointPath());
    } else {
        // The count is raised before the answer is handed over, so a callback sees it.
        ++m_executionMeta[config];
        // With a maximum of 1, a request for the same path sent from inside the success callback
        // already finds this configuration used up.
        delivered = record.TryDeliverDecoded(raw);
        if (!delivered) {
            // An undecodable file must not use up a limited configuration: with a maximum of 1 the
            // count goes 0, 1, 0, and the next request tries the same file again.
            --m_executionMeta[config];
            m_log("Failed to deserialise mock response for " + config.ConfigName() + ", endpoint: " + config.EndpointPath() +
                  ". Message: the file is not a " + record.ReplyTypeName());
        }
    }
    if (delivered) return;
    const std::string message = "Failed to deserialise " + config.ConfigName() + " response for " + endpoint;
    m_log(message);
    fail(500, message);
}

RestApiDecorator::RestApiDecorator(std::shared_ptr<RestApiMock> mock, std::shared_ptr<IBackend> backend)
    : m_mock(std::move(mock)), m_backend(std::move(backend)) {
    // Read through the member, because the constructor parameter has already been moved from.
    BackendEvents& from = m_backend->Events();
    m_forwarders.push_back(ForwardEvent(from.LogInSuccess, m_events.LogInSuccess));
    m_forwarders.push_back(ForwardEvent(from.LogInFailure, m_events.LogInFailure));
    m_forwarders.push_back(ForwardEvent(from.AssociateSuccess, m_events.AssociateSuccess));
    m_forwarders.push_back(ForwardEvent(from.AssociateFailure, m_events.AssociateFailure));
    m_forwarders.push_back(ForwardEvent(from.AssociateConflict, m_events.AssociateConflict));
    m_forwarders.push_back(ForwardEvent(from.ConnectionStateChanged, m_events.ConnectionStateChanged));
    m_forwarders.push_back(ForwardEvent(from.UserChanged, m_events.UserChanged));
    m_forwarders.push_back(ForwardEvent(from.UpgradeRequired, m_events.UpgradeRequired));
    m_forwarders.push_back(ForwardEvent(from.AccountDeleted, m_events.AccountDeleted));
    m_forwarders.push_back(ForwardEvent(from.MultiDeviceError, m_events.MultiDeviceError));
    m_forwarders.push_back(ForwardEvent(from.LogWritten, m_events.LogWritten));
    m_forwarders.push_back(ForwardEvent(from.LogErrorWritten, m_events.LogErrorWritten));
    m_forwarders.push_back(ForwardEvent(from.LogWarningWritten, m_events.LogWarningWritten));
}

// The choice is made anew for each request: with one configuration limited to 2, the third request
// goes to the backend. A usable configuration whose file is missing or bad ends in a failure and
// does not fall through to the backend. On the mocked path record must not be null, and hash, data
// and maxRetries have no effect.
void RestApiDecorator::ExecuteTyped(const std::string& name, const std::optional<std::string>& hash,
                                    const std::optional<Payload>& data, std::shared_ptr<RESTAPIRequestBase> record,
                                    int32_t maxRetries) {
    if (m_mock->CanExecute(name)) {
        m_mock->Execute(name, *record);
        return;
    }
    m_backend->ExecuteTyped(name, hash, data, std::move(record), maxRetries);
}

}  // namespace pitlune::dev_mock
