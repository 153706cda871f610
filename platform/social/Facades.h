#pragma once
// The notifications facade and the support desk as the composition root reaches them. This
// machine has no notification service: the notifications facade (notifications::QuarnNotifications)
// runs the desktop's strategy, which logs what it is asked, and the system setting is the
// `authorized` flag below. The ads facade is `ads::QuarnAds` (platform/social/ads), which the
// platform social services make.

#include "platform/social/ISocialServices.h"
#include "platform/social/notifications/QuarnNotifications.h"
#include "platform/social/support/QuarnSupport.h"

#include "app/QuarnSingleton.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace pitlune {

class QuarnNotifications final : public QuarnSingleton<QuarnNotifications>, public IQuarnNotifications {
public:
    static constexpr std::string_view k_fullTypeName = "QuarnNotifications";
    QuarnNotifications();

    void Initialize() override {
        ++initialised;
        m_facade.Initialize();
    }
    bool IsAuthorized() const override { return m_facade.IsAuthorized(); }
    notifications::QuarnNotifications& Facade() { return m_facade; }

    // The desktop's system setting: local notifications are allowed unless the player turned
    // them off.
    bool authorized = true;
    int initialised = 0;

private:
    notifications::QuarnNotifications m_facade;
};

// This machine's support SDK: it shows no screen and keeps the last screens asked for, each
// with the configuration the desk built for it (its custom metadata and tags), so the player's
// state the game supplied can be read back. Silent: it writes nothing to the log.
class DesktopSupportSdk final : public support::ISupportSdk {
public:
    struct Shown {
        std::string screen;  // "FAQs", "FAQSection", "SingleFAQ" or "Conversation"
        std::string id;      // the section's or the question's id
        support::SupportConfig config;
    };
    static constexpr std::size_t k_keptScreens = 8;

    void Install(const std::string&, const std::string&, const support::SupportConfig&) override { ++installs; }
    void Login(const std::map<std::string, std::string>& userData) override { lastLogin = userData; }
    void RegisterPushToken(const std::string&) override {}
    void HandlePushNotification(const support::SupportConfig&) override {}
    void ShowFAQs(const support::SupportConfig& config) override { Keep({"FAQs", "", config}); }
    void ShowFAQSection(const std::string& sectionId, const support::SupportConfig& config) override {
        Keep({"FAQSection", sectionId, config});
    }
    void ShowSingleFAQ(const std::string& questionId, const support::SupportConfig& config) override {
        Keep({"SingleFAQ", questionId, config});
    }
    void ShowConversation(const support::SupportConfig& config) override { Keep({"Conversation", "", config}); }

    // The last screens asked for, oldest first (at most k_keptScreens).
    const std::vector<Shown>& ShownScreens() const { return m_shown; }
    int installs = 0;
    std::map<std::string, std::string> lastLogin;

private:
    void Keep(Shown shown) {
        if (m_shown.size() == k_keptScreens) m_shown.erase(m_shown.begin());
        m_shown.push_back(std::move(shown));
    }
    std::vector<Shown> m_shown;
};

// The support desk (`support::QuarnSupport`) behind the composition root's interface: each
// screen's configuration asks the game's metadata subscribers with an empty table and tag
// list, and the table's entries become the configuration's custom metadata. Without an SDK of
// the device's the desk runs over this machine's stand-in.
class SupportDesk final : public IQuarnSupport {
public:
    SupportDesk(support::QuarnSupport::Settings settings, support::QuarnSupport::Services services);

    MetadataEvent& UpdateMetadata() override { return m_updateMetadata; }
    void ShowFAQ() override { m_desk.ShowFAQ(); }
    void ShowFAQQuestion(const std::string& id) override { m_desk.ShowFAQQuestion(id); }
    support::QuarnSupport& Desk() { return m_desk; }
    // The stand-in, when the desk runs over it (no SDK was given).
    const DesktopSupportSdk* StandIn() const { return m_usesStandIn ? &m_standIn : nullptr; }

private:
    static support::QuarnSupport::Services WithSdk(support::QuarnSupport::Services services, DesktopSupportSdk& standIn);

    MetadataEvent m_updateMetadata;
    DesktopSupportSdk m_standIn;
    bool m_usesStandIn = false;
    support::QuarnSupport m_desk;
    base::ScopedEventHandle m_forward;
};

}  // namespace pitlune
