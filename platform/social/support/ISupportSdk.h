#pragma once
// Our own layer over the customer-support SDK and the phone's e-mail composer: the calls the
// support facade and QuarnEmail make. Neither exists here; the tests record the calls.

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>

namespace pitlune::support {

// Configurations keep the order they were built in.
using SupportConfig = nlohmann::ordered_json;

class ISupportSdk {
public:
    virtual ~ISupportSdk() = default;
    virtual void Install(const std::string& appId, const std::string& domain, const SupportConfig& config) = 0;
    virtual void Login(const std::map<std::string, std::string>& userData) = 0;
    virtual void RegisterPushToken(const std::string& token) = 0;
    virtual void HandlePushNotification(const SupportConfig& data) = 0;
    virtual void ShowFAQs(const SupportConfig& config) = 0;
    virtual void ShowFAQSection(const std::string& sectionId, const SupportConfig& config) = 0;
    virtual void ShowSingleFAQ(const std::string& questionId, const SupportConfig& config) = 0;
    virtual void ShowConversation(const SupportConfig& config) = 0;
};

class IEmailComposer {
public:
    virtual ~IEmailComposer() = default;
    // Plain text; the attachment is a file path, when there is one.
    virtual void Compose(const std::string& address, const std::string& subject, const std::string& body,
                         const std::optional<std::string>& attachment) = 0;
};

}  // namespace pitlune::support
