#pragma once
// Deep links and in-app messages in the program.
//
// Deep links: the boot's processor (made at step 0) is the home feature's `DeepLinkProcessor`
// over the game's screens, popups and notices. The link the program was started with is handed
// to it as soon as it exists, and the attribution service's reports reach it through
// `Game::Setup().tryProcessDeepLinkData`; the home screen's chains run the prepared action.
//
// The game's bridge to the SDK (`MarketingBridge`) is always installed: over the program's SDK,
// else over the SDK layer's stand-in, which records its calls (the user, attributes, events).
// In-app messages: on when the program gives a marketing SDK. With it, the SDK hands its
// messages to the bridge, which holds them until the game is initialised and then routes them;
// the SDK's user follows the player's profile. The boot's manager (step 1) hears the messages on the router; the SDK asks its service
// once the manager exists; the home chains show the next message, and the SDK's display, announced
// through the bridge's listener, shows its text in the yes/no popup.

#include "features/home/deeplinks/DeepLinkProcessor.h"
#include "platform/data/marketing/MarketingSdk.h"

#include <memory>
#include <optional>

namespace pitlune {

class PlatformDataServices;

struct MarketingRowSettings {
    // None: in-app messages stay off (the boot's provider None).
    std::shared_ptr<marketing::RecordingMarketingSdk> sdk;
    // The link the program was started with, already read (see ParseDeepLinkUrl).
    std::optional<deeplinks::DeepLinkData> launchLink;
};

// Before the composition; kept for every start of the process.
void SetMarketingRowSettings(MarketingRowSettings settings);

// Installs the boot's deep-link processor and the in-app messages' provider and services; call it
// with the other rows, before the game wakes.
void RegisterMarketingRow(PlatformDataServices* data);

// Once a frame: the SDK asks for its messages once the boot's in-app manager exists.
void StepMarketing();

// The boot's processor and in-app manager; none before the boot makes them or when off.
deeplinks::DeepLinkProcessor* ComposedDeepLinks();
marketing::InAppMessagingManager* ComposedInAppMessages();
// The game's bridge to the marketing SDK (the settings' SDK, else the SDK layer's stand-in) and
// the SDK it calls; none before the rows are registered.
marketing::MarketingBridge* ComposedMarketingBridge();
const marketing::RecordingMarketingSdk* ComposedMarketingSdk();

}  // namespace pitlune
