#pragma once
// How content failures reach the log: one switch and one level per kind of failure, set by
// the preferences and the remote configuration ("AddressablesRuntimeLogSettings").

#include <cstdint>
#include <string>

#include "engine/content/ContentSystem.h"

namespace pitlune {

struct AddressablesRuntimeLogSettings {
    enum class LogLevel : int32_t { Info = 1, Warning = 2, Error = 3, Exception = 4 };

    LogLevel GeneralExceptionLogLevel = LogLevel::Exception;
    bool LogInvalidKeyException = true;
    LogLevel InvalidKeyExceptionLogLevel = LogLevel::Exception;
    bool LogRemoteCatalogNotFoundError = false;
    LogLevel RemoteCatalogNotFoundErrorLogLevel = LogLevel::Error;
    bool LogConnectionError = true;
    LogLevel ConnectionErrorLogLevel = LogLevel::Error;
    bool LogDataProcessingError = true;
    LogLevel DataProcessingErrorLogLevel = LogLevel::Error;
    bool LogCRCMismatchError = true;
    LogLevel CRCMismatchErrorLogLevel = LogLevel::Error;

    static AddressablesRuntimeLogSettings Default() { return {}; }
    // One member per field; an empty text is Default. Fails with FormatException on bad JSON.
    static AddressablesRuntimeLogSettings FromJson(const std::string& json);
    std::string ToJson() const;
};

class AddressablesRuntimeUtilities {
public:
    using Failure = kiln::content::ContentFailure;
    using Settings = AddressablesRuntimeLogSettings;

    static void HandleRemoteProviderException(const Failure& failure, const Settings& settings);
    static void HandleInvalidKeyException(const Failure& failure, const Settings& settings);
    static void HandleGeneralException(const Failure& failure, const Settings& settings);
    // Sorts the failure by kind and logs it as the settings say.
    static void Handle(const Failure& failure, const Settings& settings);

    static bool IsConnectionErrorException(const Failure* failure);
    static bool IsDataProcessingErrorException(const Failure* failure);
    static bool IsCRCMismatchError(const Failure* failure);
    static bool Is404(const Failure* failure);
    static bool IsRemoteCatalogueNotFoundException(const Failure* failure);

    static void Log(const Failure& failure, Settings::LogLevel level);
};

}  // namespace pitlune
