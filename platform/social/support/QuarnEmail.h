#pragma once
// Opens the phone's e-mail composer, with the device details and a metadata text attached as
// "metadata.txt" in the persistent data folder when asked. Without a composer the answer is
// kEmailClientUnavailble and nothing is written.

#include "platform/social/support/ISupportSdk.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace pitlune::support {

class QuarnEmail {
public:
    using KeyValueTable = std::map<std::string, std::string>;
    enum class EmailStatus : int32_t { kSent = 0, kEmailClientUnavailble = 1 };

    struct Services {
        IEmailComposer* composer = nullptr;  // none: no mail client on the device
        std::string persistentDataPath;
        // The device-details JSON object (manufacturer, model, os, ..., version).
        std::function<std::string()> deviceDetailsJson;
    };

    explicit QuarnEmail(Services services) : m_services(std::move(services)) {}

    EmailStatus Send(const std::string& address, const std::string& subject, const std::string& body, bool includeDeviceDetails);
    EmailStatus Send(const std::string& address, const std::string& subject, const KeyValueTable& jsonBody, bool includeDeviceDetails);
    EmailStatus SendWithMetadata(const std::string& address, const std::string& subject, const std::string& body,
                                 const std::string& metadata, bool includeDeviceDetails);
    EmailStatus SendWithMetadata(const std::string& address, const std::string& subject, const std::string& body,
                                 const KeyValueTable& metadata, bool includeDeviceDetails);

private:
    EmailStatus CoreSend(const std::string& address, const std::string& subject, const std::string& body, const std::string& metadata,
                         bool includeDeviceDetails);
    Services m_services;
};

}  // namespace pitlune::support
