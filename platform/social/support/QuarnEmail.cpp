/*
 * Hands a mail to the phone's composer, with an optional text attachment. The four public
 * overloads only turn their tables into JSON text and pass everything to CoreSend, which decides
 * whether a file is needed, writes it and calls the composer. Its kSent means that the composer
 * was called, since Compose returns no result.
 */
#include "platform/social/support/QuarnEmail.h"

#include "platform/social/support/QuarnSystem.h"

namespace pitlune::support {

QuarnEmail::EmailStatus QuarnEmail::Send(const std::string& address, const std::string& subject, const std::string& body,
                                         bool includeDeviceDetails) {
    return CoreSend(address, subject, body, {}, includeDeviceDetails);
}

QuarnEmail::EmailStatus QuarnEmail::Send(const std::string& address, const std::string& subject, const KeyValueTable& jsonBody,
                                         bool includeDeviceDetails) {
    // The map is sorted by key, so the JSON is too: b=2, a=1 becomes {"a":"1","b":"2"}.
    return CoreSend(address, subject, SupportConfig(jsonBody).dump(), {}, includeDeviceDetails);
}

QuarnEmail::EmailStatus QuarnEmail::SendWithMetadata(const std::string& address, const std::string& subject, const std::string& body,
                                                     const std::string& metadata, bool includeDeviceDetails) {
    return CoreSend(address, subject, body, metadata, includeDeviceDetails);
}

QuarnEmail::EmailStatus QuarnEmail::SendWithMetadata(const std::string& address, const std::string& subject, const std::string& body,
                                                     const KeyValueTable& metadata, bool includeDeviceDetails) {
    // An empty table dumps as "{}", which is not empty text, so this overload attaches a file even
    // without device details.
    return CoreSend(address, subject, body, SupportConfig(metadata).dump(), includeDeviceDetails);
}

QuarnEmail::EmailStatus QuarnEmail::CoreSend(const std::string& address, const std::string& subject, const std::string& body,
                                             const std::string& metadata, bool includeDeviceDetails) {
    if (!m_services.composer) return EmailStatus::kEmailClientUnavailble;
    if (!includeDeviceDetails && metadata.empty()) {
        m_services.composer->Compose(address, subject, body, std::nullopt);
        return EmailStatus::kSent;
    }
    std::string text = metadata;
    // The details go directly before the metadata with no separator, for example
    // {"os":"x"}{"a":"b"}.
    if (includeDeviceDetails && m_services.deviceDetailsJson) text = m_services.deviceDetailsJson() + text;
    const std::string path = m_services.persistentDataPath + "/metadata.txt";
    // Every mail uses the same path, so the previous mail's file is removed first.
    QuarnSystem::FileDelete(path);
    QuarnSystem::FileWriteAllText(path, text);
    m_services.composer->Compose(address, subject, body, path);
    return EmailStatus::kSent;
}

}  // namespace pitlune::support
