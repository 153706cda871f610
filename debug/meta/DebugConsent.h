#pragma once
// "Consent" shows what the consent manager runs with (its strategies' type names, what the
// player's age group allows, the tracking answer and the data processors' recorded states), and
// drives it: a reset of every stored consent setting, the stored age group set directly, and the
// whole consent flow run again as if the player were in the United Kingdom, the EU and EEA or the
// rest of the world (for this session only: the next start configures the manager again).

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "engine/Task.h"
#include "platform/social/ISocialServices.h"
#include "platform/social/consent/ConsentManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

struct DebugConsentServices {
    // The game's consent manager; the section draws only its title lines without one.
    std::function<ConsentManager*()> manager;
    // The strategies the flow is configured from (the boot's consent services).
    std::function<IConsentServices*()> consent;
    // The personalised-ads manager the flow's end hands its strategy to; none leaves it as it is.
    std::function<IPersonalisedAdsConsentManager*()> personalisedAds;
    // Runs a task on the section's scene object (the game's task runner).
    std::function<void(kiln::Task)> runTask;
    // The advertising mediation SDK's own debugger screen.
    std::function<void()> openAdsDebugger;
};

class DebugConsent final : public DebugSectionBehaviour {
public:
    DebugConsent(DebugGui& gui, DebugConsentServices services);

    // The region override: the manager initialised again with the region's debug strategy, then
    // its flow run (age gate, consent platform and tracking in turn, as the strategy asks).
    static kiln::Task InitializeConsentManagerWithRegion(DebugConsentServices services, ConsentRegion region);

protected:
    void draw() override;

private:
    void StartRegionOverride(ConsentRegion region);
    DebugConsentServices m_services;
};

}  // namespace pitlune
