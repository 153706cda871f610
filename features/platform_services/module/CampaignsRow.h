#pragma once
// Row 32's wiring: the campaigns' services from the game (clock, log, the player's id, the
// save's opened and previewed ids, the inbox's refresh event) and their requests over the
// platform's REST service, run as tasks on the rows' frame component.

namespace kiln { class Component; }

namespace pitlune {

class GameRowFactories;
class PlatformDataServices;

// Row 31: the user details component on the game object, whose id the boot sets after the
// login and the campaigns hear (the player's id is one of the campaign ids asked for).
void RegisterUserDetailsRow(GameRowFactories& f);

// Before row 32's wiring starts the campaigns at each wake.
void ConfigureCampaigns(PlatformDataServices* data);
// The component the campaigns' requests run on (the rows' frame); made at each wake.
void SetCampaignsHost(kiln::Component& host);
kiln::Component* CampaignsHost();
// Once a frame: the in-app messages' SDK (MarketingRow.h), then the save's records follow a
// loaded or replaced save and the campaigns step.
void StepCampaigns(PlatformDataServices* data);
// At each entrance of the home screen: the campaign manager's periodic updates start again if
// they were stopped (nothing before the manager's first start, nor while they run).
void StartUpdatingCampaignsAtHome();
// Once a race search starts: the campaign manager's periodic updates stop until the next home.
void StopUpdatingCampaigns();

}  // namespace pitlune
