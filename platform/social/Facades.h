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

#include <string>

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

// The support desk (`support::QuarnSupport`) behind the composition root's interface: each
// screen's configuration asks the game's metadata subscribers with an empty table and tag
// list, and the table's entries become the configuration's custom metadata.
class SupportDesk final : public IQuarnSupport {
public:
    SupportDesk(support::QuarnSupport::Settings settings, support::QuarnSupport::Services services);

    MetadataEvent& UpdateMetadata() override { return m_updateMetadata; }
    void ShowFAQQuestion(const std::string& id) override { m_desk.ShowFAQQuestion(id); }
    support::QuarnSupport& Desk() { return m_desk; }

private:
    MetadataEvent m_updateMetadata;
    support::QuarnSupport m_desk;
    base::ScopedEventHandle m_forward;
};

}  // namespace pitlune
