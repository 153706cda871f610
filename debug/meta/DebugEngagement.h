#pragma once
// The customer-engagement service's pages. "In App Messaging" lists the in-app messages the game
// holds (newest first) and can have the service show the next one; "Braze" lists the feature
// flags as the service's own SDK reports them.

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "platform/data/FeatureFlagValues.h"
#include "platform/data/marketing/InAppMessaging.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

class DebugInAppMessaging final : public DebugSectionBehaviour {
public:
    static constexpr size_t k_shownCharacters = 100;

    struct Services {
        // The game's in-app messaging manager; none draws the empty queue with nothing to press.
        std::function<marketing::InAppMessagingManager*()> manager;
        std::function<void(const std::string&)> copyToClipboard;
    };
    DebugInAppMessaging(DebugGui& gui, Services services);

protected:
    void draw() override;

private:
    Services m_services;
};

class DebugBraze final : public DebugSectionBehaviour {
public:
    static constexpr const char* k_notOnDevice =
        "Braze SDK only functions on device.  Debug Tooling may be non-functional or give incorrect results.";

    struct Services {
        // The SDK's list of feature flags; none when it returns no list.
        std::function<std::optional<std::vector<SdkFeatureFlag>>()> featureFlags;
        // False on a desktop or in the editor: the warning line is drawn.
        bool onDevice = false;
    };
    DebugBraze(DebugGui& gui, Services services);

protected:
    void draw() override;

private:
    Services m_services;
};

}  // namespace pitlune
