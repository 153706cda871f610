#pragma once
// The home screens' player widgets in the program: every name, flag and picture widget that
// shows the player or the rival finds its profile in the live game (Game::PlayerProfile and
// Game::RivalProfile of the moment, so a restarted game's new profiles are the ones shown).
// Main thread only.
//
//     UseHomeWidgets();   // once, before the game runs; a second call changes nothing
//
// The what's-new flows in the program: the authored flows of data/client/whats_new.json, the
// remote configuration's "WhatsNewPopupSettings" choosing one of them (through the game's
// remote-config applier) and its "WhatsNewDynamicPopupSettings" giving the dynamic popup.
//
//     UseWhatsNewFlows();   // at each composition, with the game's rows (the setup starts empty)

#include "features/home/whatsnew/WhatsNewPopupManager.h"

#include <string>
#include <vector>

namespace pitlune::client {

void UseHomeWidgets();

// The shipped flows' file.
std::string DefaultWhatsNewFlowsFile();

// The authored flows of a file's text: an object with "m_configs", each flow's "Id",
// "InitialNadiraTextLocKey" and "FinalNadiraTextLocKey" ("None" or empty: no narrator line),
// "InfoPagesPopup" (a popup's name; "None" or empty: no info pages), "AnalyticsType" (0 to 2) and
// the narrator lines' reports, "InitialNadiraTextAnalyticsCallback" and
// "FinalNadiraTextAnalyticsCallback" ("WhatsNewFlowStartedAnalytic" or "WhatsNewFlowFinishedAnalytic",
// the flow's start and finish to the analytics collector; absent or empty: none).
// A flow without an id, with an unknown popup or report name is left out and named in `error`;
// text that is not such an object gives no flows.
std::vector<WhatsNewPopupConfig> ReadWhatsNewFlows(const std::string& text, std::string* error = nullptr);

// The remote settings objects as the manager takes them; members that are missing or of another
// kind keep their defaults.
WhatsNewPopupSettingsData ReadWhatsNewSettings(const std::string& json);
WhatsNewDynamicPopupSettingsData ReadWhatsNewDynamicSettings(const std::string& json);

// Reads the flows from `flowsFile` (none when it cannot be read, which is logged) and installs
// the applier's two what's-new hooks: each settings object gives the live game's what's-new
// manager the flows (with the sponsor tasks' extra conditions) and then the settings.
void UseWhatsNewFlows(const std::string& flowsFile = DefaultWhatsNewFlowsFile());

}  // namespace pitlune::client
