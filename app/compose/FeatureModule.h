#pragma once
// What a feature registers with the game, as one module: its name and up to five entries, each
// run at its stage of the client's composition (the table in boot/ClientFeatures.cpp runs every
// module's entry in the table's order):
//
//   install       once before the game is composed: the feature's screen, popup and overlay
//                 templates, its hooks and its settings;
//   registerRows  once the composition root's own rows are registered (the setup of the last
//                 run is cleared by then): the feature's rows at their numbers, and the game's
//                 hooks it fills;
//   connectSync   before every full sync: the sync's receivers of the feature's parts pointed at
//                 the rows of the running game (a restart remakes them);
//   describe      after the boot (--dump-wiring): one line per group of what the rows hold;
//   wrapContent   the latest content's receivers, given the ones composed so far: returns those
//                 that also reach the feature's rows.
//
// An entry left empty is skipped. Rows are keyed by number, so a module registering a row another
// module registered replaces it: the table's order decides only there.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

class GameRowFactories;
struct SyncReceivers;
class PlatformSocialServices;
class PlatformDataServices;
class ContentLatestResponse;
template <typename Response>
class IContentReceivers;
using ContentReceiversOfGame = IContentReceivers<ContentLatestResponse>;

namespace rows {
class PlatformStore;
}

namespace compose {

// What the program hands the features' modules: its platform layers and the files it was given.
// A pointer may be null (the rows that need it then go without it). The parties outlive the run.
struct ModuleParties {
    PlatformSocialServices* social = nullptr;
    PlatformDataServices* data = nullptr;
    // The platform's purchase service under the game's store.
    rows::PlatformStore* store = nullptr;
    // The first-run flow's configuration file; empty: the flow never runs.
    std::string firstRunConfiguration;
    // The websocket endpoint table and the certificates its servers chain to (empty: the system's).
    std::string socketEndpoints;
    std::string socketCaFile;
    // The social network's picture service ("https://host[:port]") and the certificates it chains
    // to (empty: the system's); no origin: other players' pictures answer none.
    std::string pictureOrigin;
    std::string pictureCaFile;
};

struct FeatureModule {
    std::string_view name;
    void (*install)(const ModuleParties&) = nullptr;
    void (*registerRows)(GameRowFactories&, const ModuleParties&) = nullptr;
    void (*connectSync)(SyncReceivers&) = nullptr;
    std::vector<std::string> (*describe)(const SyncReceivers&) = nullptr;
    std::shared_ptr<ContentReceiversOfGame> (*wrapContent)(std::shared_ptr<ContentReceiversOfGame>) = nullptr;
};

}  // namespace compose
}  // namespace pitlune
