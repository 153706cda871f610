#pragma once
// The "DeepLinks" page: prepared deep-link payloads fired at the game's deep-link processor as
// if the game had been opened through a link; each goes home first and closes the panel.

#include "debug/meta/panel/DebugSectionBehaviour.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pitlune {

struct DebugDeepLinkServices {
    std::function<void()> goToHomeScreen;
    std::function<void(const std::string& json)> processDeepLink;
    std::function<std::optional<std::string>()> userClubId;  // the club's GUID text when in one
};

class DebugDeepLinks : public DebugSectionBehaviour {
public:
    DebugDeepLinks(DebugGui& gui, DebugDeepLinkServices services);

    // The page's buttons with their payloads, in the order drawn.
    std::vector<std::pair<std::string, std::string>> Links() const;

protected:
    void draw() override;

private:
    DebugDeepLinkServices m_services;
};

}  // namespace pitlune
