#pragma once
// The notifications facade, and the support desk as the composition root reaches it. No
// notification SDK exists on this machine: the notifications facade is a scene singleton that
// records what it is asked (the boot's checks read it). The ads facade is `ads::QuarnAds`
// (platform/social/ads), which the platform social services make.

#include "platform/social/ISocialServices.h"
#include "platform/social/support/QuarnSupport.h"

#include "app/QuarnSingleton.h"

#include <string>

namespace pitlune {

class QuarnNotifications final : public QuarnSingleton<QuarnNotifications>, public IQuarnNotifications {
public:
    static constexpr std::string_view k_fullTypeName = "QuarnNotifications";
    void Initialize() override { ++initialised; }
    bool IsAuthorized() const override { return authorized; }

    // Local notifications are allowed unless the player turned them off in the system.
    bool authorized = true;
    int initialised = 0;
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
