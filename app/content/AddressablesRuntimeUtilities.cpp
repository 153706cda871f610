/*
 * Turns a content failure into at most one log entry, with settings deciding whether it appears
 * and how loudly. Handle picks a handler by the failure's kind, the handler picks the switch and
 * level that apply, and Log writes the text at that level. The settings travel as JSON: FromJson
 * starts from the defaults and overrides what the text holds, and ToJson writes the same member
 * names back. The utilities keep no state, so the settings passed with each call decide alone.
 */
#include "app/content/AddressablesRuntimeUtilities.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "base/Exceptions.h"
#include "engine/Log.h"

namespace pitlune {

namespace {

using Level = AddressablesRuntimeLogSettings::LogLevel;
using kiln::content::FailureKind;

// Compared with a failure's primary key to tell a missing remote catalogue from other 404 answers.
constexpr const char* kRemoteCatalogueHashKey = "RemoteCatalogHash";

}  // namespace

// A member that is absent or of the wrong JSON type keeps its default. For example
// {"LogConnectionError": false, "ConnectionErrorLogLevel": "2"} turns the switch off but leaves
// the level at Error, because "2" is a string. Integers are not range-checked: 9 is stored as it
// is, and Log then treats it like Exception.
AddressablesRuntimeLogSettings AddressablesRuntimeLogSettings::FromJson(const std::string& text) {
    AddressablesRuntimeLogSettings s;
    // Has to come before the parse, which throws on an empty text.
    if (text.empty()) return s;
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw base::FormatException(std::string("AddressablesRuntimeLogSettings: ") + e.what());
    }
    // Valid JSON such as [] or 3 gets past the parse; without this check it would quietly give the
    // defaults.
    if (!j.is_object()) throw base::FormatException("AddressablesRuntimeLogSettings: not an object");
    const auto level = [&](const char* name, Level& field) {
        if (j.contains(name) && j[name].is_number_integer()) field = static_cast<Level>(j[name].get<int32_t>());
    };
    const auto flag = [&](const char* name, bool& field) {
        if (j.contains(name) && j[name].is_boolean()) field = j[name].get<bool>();
    };
    level("GeneralExceptionLogLevel", s.GeneralExceptionLogLevel);
    flag("LogInvalidKeyException", s.LogInvalidKeyException);
    level("InvalidKeyExceptionLogLevel", s.InvalidKeyExceptionLogLevel);
    flag("LogRemoteCatalogNotFoundError", s.LogRemoteCatalogNotFoundError);
    level("RemoteCatalogNotFoundErrorLogLevel", s.RemoteCatalogNotFoundErrorLogLevel);
    flag("LogConnectionError", s.LogConnectionError);
    level("ConnectionErrorLogLevel", s.ConnectionErrorLogLevel);
    flag("LogDataProcessingError", s.LogDataProcessingError);
    level("DataProcessingErrorLogLevel", s.DataProcessingErrorLogLevel);
    flag("LogCRCMismatchError", s.LogCRCMismatchError);
    level("CRCMismatchErrorLogLevel", s.CRCMismatchErrorLogLevel);
    return s;
}

std::string AddressablesRuntimeLogSettings::ToJson() const {
    // The ordered variant keeps members in the order written here, where the plain json type would
    // sort them by name. Levels go out as integers because FromJson ignores strings.
    nlohmann::ordered_json j;
    j["GeneralExceptionLogLevel"] = static_cast<int32_t>(GeneralExceptionLogLevel);
    j["LogInvalidKeyException"] = LogInvalidKeyException;
    j["InvalidKeyExceptionLogLevel"] = static_cast<int32_t>(InvalidKeyExceptionLogLevel);
    j["LogRemoteCatalogNotFoundError"] = LogRemoteCatalogNotFoundError;
    j["RemoteCatalogNotFoundErrorLogLevel"] = static_cast<int32_t>(RemoteCatalogNotFoundErrorLogLevel);
    j["LogConnectionError"] = LogConnectionError;
    j["ConnectionErrorLogLevel"] = static_cast<int32_t>(ConnectionErrorLogLevel);
    j["LogDataProcessingError"] = LogDataProcessingError;
    j["DataProcessingErrorLogLevel"] = static_cast<int32_t>(DataProcessingErrorLogLevel);
    j["LogCRCMismatchError"] = LogCRCMismatchError;
    j["CRCMismatchErrorLogLevel"] = static_cast<int32_t>(CRCMismatchErrorLogLevel);
    return j.dump();
}

// The predicates accept null and answer false for it.
bool AddressablesRuntimeUtilities::IsConnectionErrorException(const Failure* f) {
    return f != nullptr && f->kind == FailureKind::ConnectionError;
}
bool AddressablesRuntimeUtilities::IsDataProcessingErrorException(const Failure* f) {
    return f != nullptr && f->kind == FailureKind::DataProcessingError;
}
bool AddressablesRuntimeUtilities::IsCRCMismatchError(const Failure* f) {
    // A checksum mismatch has no kind of its own: it is a data-processing failure whose error text
    // contains this exact, case-sensitive phrase.
    return IsDataProcessingErrorException(f) && f->error.find("CRC Mismatch") != std::string::npos;
}
bool AddressablesRuntimeUtilities::Is404(const Failure* f) { return f != nullptr && f->responseCode == 404; }
bool AddressablesRuntimeUtilities::IsRemoteCatalogueNotFoundException(const Failure* f) {
    return Is404(f) && f->primaryKey == kRemoteCatalogueHashKey;
}

// The order matters: a CRC mismatch is also a data-processing failure, so testing the wider case
// first would put it under the wrong switch. A switch that is off ends the matter, with no
// fall-through to the general level. With the defaults, a ProtocolError with code 404 for the
// catalogue hash logs nothing, while a 404 for another key is logged as an exception.
void AddressablesRuntimeUtilities::HandleRemoteProviderException(const Failure& f, const Settings& s) {
    if (IsConnectionErrorException(&f)) {
        if (s.LogConnectionError) Log(f, s.ConnectionErrorLogLevel);
    } else if (IsCRCMismatchError(&f)) {
        if (s.LogCRCMismatchError) Log(f, s.CRCMismatchErrorLogLevel);
    } else if (IsDataProcessingErrorException(&f)) {
        if (s.LogDataProcessingError) Log(f, s.DataProcessingErrorLogLevel);
    } else if (IsRemoteCatalogueNotFoundException(&f)) {
        if (s.LogRemoteCatalogNotFoundError) Log(f, s.RemoteCatalogNotFoundErrorLogLevel);
    } else {
        Log(f, s.GeneralExceptionLogLevel);
    }
}

void AddressablesRuntimeUtilities::HandleInvalidKeyException(const Failure& f, const Settings& s) {
    if (s.LogInvalidKeyException) Log(f, s.InvalidKeyExceptionLogLevel);
}

void AddressablesRuntimeUtilities::HandleGeneralException(const Failure& f, const Settings& s) {
    Log(f, s.GeneralExceptionLogLevel);
}

void AddressablesRuntimeUtilities::Handle(const Failure& f, const Settings& s) {
    switch (f.kind) {
        case FailureKind::ConnectionError:
        case FailureKind::DataProcessingError:
        case FailureKind::ProtocolError: HandleRemoteProviderException(f, s); return;
        case FailureKind::InvalidKey: HandleInvalidKeyException(f, s); return;
        case FailureKind::General: HandleGeneralException(f, s); return;
    }
}

void AddressablesRuntimeUtilities::Log(const Failure& f, Settings::LogLevel level) {
    switch (level) {
        case Level::Info: kiln::Debug::Log(f.What()); return;
        case Level::Warning: kiln::Debug::LogWarning(f.What()); return;
        case Level::Error: kiln::Debug::LogError(f.What()); return;
        case Level::Exception: break;
    }
    // Reached by Exception and by a number outside the enum, so an odd configured level still
    // logs.
    kiln::Debug::LogException(std::runtime_error(f.What()));
}

}  // namespace pitlune
