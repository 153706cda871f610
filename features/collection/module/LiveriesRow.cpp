/*
 * Turns the designers' livery files and the content's list of liveries into the objects the
 * running game paints the player's car with. UseLiveryDesigns and UseLiveryColours fill two
 * process-wide tables, which should be loaded before the game makes its liveries, because Make
 * copies the palette into the database. RegisterLiveries hooks making and destroying into the
 * game's setup, TakeContentLiveries refreshes the designs, and the sync receiver hands server
 * state to the manager and then repaints. The accessors at the end give null whenever no game
 * objects exist.
 */
#include "features/collection/module/LiveriesRow.h"

#include "app/game/Game.h"
#include "app/game/GameSetup.h"
#include "backend/request/EndPoints.h"
#include "backend/request/Request.h"
#include "backend/sync/SessionState.h"
#include "backend/sync/SyncReceivers.h"
#include "base/DurableFile.h"
#include "engine/Material.h"
#include "features/collection/liveries/Liveries.h"
#include "features/collection/ui/LiveryItems.h"
#include "features/collection/ui/LiveryMaterial.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/UIYesNoPopup.h"
#include "wire/core/messages/LoginMessages.h"

#include <nlohmann/json.hpp>

#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace pitlune::rows {

namespace {

constexpr std::string_view kLiveriesRowSection = "LiveriesRow";
constexpr const char* kDesignMaterialFolder = "LiveryDesigns/";

// What the designers give a design: its name, the paint of its three channels and the floating
// decal set beside the car.
struct LiveryDesign {
    std::string name;
    // Packed as RgbaOf reads them, with the first hex digit in the highest four bits.
    std::array<uint32_t, 3> colours{};
    std::string floatingDecals;
    std::array<bool, 3> customisable{};  // the colours the player may choose
};

// A function-local static, built at first use. It belongs to the process and not to a game, so a
// restart keeps the loaded designs.
std::map<std::string, LiveryDesign>& Designs() {
    static std::map<std::string, LiveryDesign> designs;
    return designs;
}

constexpr const char* kColourMaterialFolder = "LiveryColours/";

// The paint colours the player chooses from, and the three each channel starts with.
struct LiveryPalette {
    std::vector<LiveryColourSettingsData> colours;
    // Colour ids, not paints, in the order primary, secondary, tertiary. Make matches them against
    // the ids in the list above, and an id that matches none sets no default.
    std::array<std::string, 3> defaults;
};

LiveryPalette& Palette() {
    static LiveryPalette palette;
    return palette;
}

// Takes exactly eight hex digits in either case, with no prefix, so the value always fits 32 bits.
// Each digit pushes the earlier ones up by four bits: "1A2B3C4D" becomes 0x1A2B3C4D. Other
// lengths, other characters and values that are not strings give nullopt.
std::optional<uint32_t> RgbaOf(const nlohmann::json& text) {
    if (!text.is_string() || text.get<std::string>().size() != 8) return std::nullopt;
    uint32_t value = 0;
    for (char c : text.get<std::string>()) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return std::nullopt;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return value;
}

// A design of the content known by its id, named and painted as the designers' data says; the
// colours it lets the player choose start at the palette's colour of the design's own paint for
// that channel (the database's default when the palette has none).
std::shared_ptr<LiverySettings> DesignOf(const LiveryDTO& listed, const LiveriesDatabase& database) {
    auto design = std::make_shared<LiverySettings>();
    design->Id = listed.id.value_or("");
    design->MaterialPath = LiveryDesignMaterialPath(design->Id);
    const auto known = Designs().find(design->Id);
    design->Name = known != Designs().end() && !known->second.name.empty() ? known->second.name : design->Id;
    // A design the content lists but the designers' file lacks is still usable: it shows its id as
    // its name and keeps the default settings for the rest.
    if (known == Designs().end()) return design;
    design->FloatingDecalsName = known->second.floatingDecals;
    // The settings have separate fields for each channel; these tables of pointers let one loop
    // fill them by number.
    const std::array<bool*, 3> can{&design->canCustomiseColour1, &design->canCustomiseColour2, &design->canCustomiseColour3};
    const std::array<std::shared_ptr<LiveryColourSettings>*, 3> starts{&design->defaultColourSetting1, &design->defaultColourSetting2,
                                                                       &design->defaultColourSetting3};
    for (std::size_t channel = 0; channel < 3; ++channel) {
        *can[channel] = known->second.customisable[channel];
        // Compares the packed paint exactly. The loop does not stop at a match, so of two palette
        // colours with the same paint the later one is taken.
        for (const auto& colour : database.Colours)
            if (colour && colour->Data.UIColour == known->second.colours[channel]) *starts[channel] = colour;
        // The cast relies on ColourChannel numbering its channels 0 to 2 in the same order as the
        // design's colours.
        if (!*starts[channel]) *starts[channel] = database.DefaultFor(static_cast<LiveriesDatabase::ColourChannel>(channel));
    }
    return design;
}

// A palette colour's paint as the car-paint shader reads a colour material.
std::shared_ptr<kiln::Material> ColourMaterial(const std::string& path) {
    // The folder is cut off without a test because DesignMaterial, the caller, has already matched
    // it. An id that is not in the palette ends in null.
    const std::string id = path.substr(std::string_view(kColourMaterialFolder).size());
    for (const auto& colour : Palette().colours) {
        if (colour.Id != id) continue;
        auto material = std::make_shared<kiln::Material>();
        material->SetName(colour.Name);
        material->SetColor("_PaintDiffuseColorF0", LiveryUIColour(colour.UIColour));
        material->SetColor("_ClearCoatSpecColor", {0.0f, 0.0f, 0.0f, 1.0f});
        material->SetFloat("_ClearCoatRoughness", 0.2f);
        return material;
    }
    return nullptr;
}

// The design's paint as the car-paint shader reads a design material: its three fixed channel
// colours, black specular, the default roughness, full opacity.
std::shared_ptr<kiln::Material> DesignMaterial(const std::string& path) {
    // A search that may only match at position 0 is a starts-with test. The folder decides the
    // kind of material: "LiveryDesigns/abc" gives the design "abc", and a path in neither folder
    // gives null.
    if (path.rfind(kColourMaterialFolder, 0) == 0) return ColourMaterial(path);
    if (path.rfind(kDesignMaterialFolder, 0) != 0) return nullptr;
    const std::string id = path.substr(std::string_view(kDesignMaterialFolder).size());
    auto material = std::make_shared<kiln::Material>(LiveryMaterial::kShader);
    material->SetName(id);
    for (int32_t channel = 0; channel < 3; ++channel) {
        // The shader counts its decal channels from 1 and the design from 0, so channel 0 sets
        // _DecalDiffuse1 and _DecalSpec1.
        const std::string number = std::to_string(channel + 1);
        material->SetColor("_DecalDiffuse" + number, LiveryUIColour(LiveryDesignColour(id, channel)));
        material->SetColor("_DecalSpec" + number, {0.0f, 0.0f, 0.0f, 1.0f});
    }
    material->SetVector("_DecalRoughnesses", {0.2f, 0.2f, 0.2f, 0.2f});
    // The vector has four places and a design three channels, so the fourth has opacity 0.
    material->SetVector("_DecalOpacities", {1.0f, 1.0f, 1.0f, 0.0f});
    material->EnableKeyword("DECALS_SIMPLE");
    return material;
}

// The livery code names its endpoint by URL, while a request needs the endpoint object, so the URL
// is matched against the two livery routes. An unknown URL fails at once with -1 and sends
// nothing. Either callback may be empty.
void PostLivery(const std::string& endpoint, const std::map<std::string, std::string>& payload, std::function<void()> onSuccess,
                std::function<void(int32_t, const std::string&)> onFailure) {
    const PostEndpoint* target = endpoint == EndPoints::k_PurchaseLivery.Url()         ? &EndPoints::k_PurchaseLivery
                                 : endpoint == EndPoints::k_equipLiveryEndPoint.Url() ? &EndPoints::k_equipLiveryEndPoint
                                                                                     : nullptr;
    if (target == nullptr) {
        QZLogUtil::LogError(kLiveriesRowSection, "No livery route " + endpoint);
        if (onFailure) onFailure(-1, "No such route");
        return;
    }
    Payload body = Payload::object();
    // The values go out as JSON strings, numbers included, because the payload map holds only
    // text.
    for (const auto& [key, value] : payload) body[key] = value;
    auto request = Request<ProfileResponse>::Builder(*target)
                       .WithPayload(std::move(body))
                       .WithSuccessCallback([onSuccess](const std::shared_ptr<ProfileResponse>&) {
                           if (onSuccess) onSuccess();
                       })
                       .WithFailureCallback([onFailure](int32_t status, const std::string& message) {
                           if (onFailure) onFailure(status, message);
                       })
                       .Build();
    // A request that could not be started is reported here with -1, so the caller still hears of
    // the failure and can end its waiting state.
    if (!request->Execute() && onFailure) onFailure(-1, "The request was not sent");
}

// An empty function means that no notice is set, and canAfford then shows the confirm popup
// instead.
std::function<void(int32_t)>& ShortOfBucksNotice() {
    static std::function<void(int32_t)> notice;
    return notice;
}

LiveriesServices GameLiveriesServices() {
    LiveriesServices services;
    services.post = PostLivery;
    // The player pays in bucks; short of them he is told what the design costs.
    services.canAfford = [](int32_t price, const std::function<void()>&) {
        // Having exactly the price is enough: 500 bucks pay for 500, and 499 do not. Without a
        // session the balance is unknown and the player counts as short.
        const SessionState* session = Game::BackendSessionState();
        if (session != nullptr && session->PremiumCurrency >= price) return true;
        // The notice takes the place of the popup; the answer is false either way.
        if (const auto& notice = ShortOfBucksNotice()) {
            notice(price);
            return false;
        }
        UIYesNoPopup::ShowConfirm(QuarnText::Localise(std::string_view("LIVERY_NOT_ENOUGH_BUCKS_TITLE")),
                                  QuarnText::Localise(std::string_view("LIVERY_NOT_ENOUGH_BUCKS_BODY"), std::to_string(price)), nullptr);
        return false;
    };
    services.openLoadingPopup = [] { QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup); };
    services.closeLoadingPopup = [] { QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup); };
    return services;
}

// The livery objects of one game, with the list that outlives them. The material is built on the
// player's livery, and the manager, livery and material all share the database, so they are made
// in that order and released from the material back.
struct Liveries {
    // The content's last list, kept across a restart: the next game's manager starts from it.
    std::vector<std::shared_ptr<LiveryDTO>> listed;
    std::shared_ptr<LiveriesDatabase> database;
    std::unique_ptr<LiveriesManager> manager;
    std::unique_ptr<CarLivery> playerLivery;
    std::unique_ptr<LiveryMaterial> playerMaterial;

    // The database holds one design per listed id, in the list's order; a design already held
    // keeps its object (the player's livery points at it).
    void FillDatabase() {
        // The content's list can arrive before the game objects exist. It then just waits in
        // listed, and Make calls this again.
        if (!database) return;
        std::vector<std::shared_ptr<LiverySettings>> designs;
        for (const auto& dto : listed) {
            // The id is the key to the design's data and material, so an entry without one cannot
            // be used.
            if (!dto || !dto->id || dto->id->empty()) continue;
            // The lookup needs the designs held so far, which is why the new list is built apart
            // and replaces them only after the loop.
            std::shared_ptr<LiverySettings> design = database->FindActive(*dto->id);
            designs.push_back(design ? design : DesignOf(*dto, *database));
        }
        database->Decals = std::move(designs);
        // The manager is told last, when the database already holds the designs for the new list.
        if (manager) manager->UpdateLiveryData(listed);
    }

    // The palette goes into the database before the designs, because DesignOf picks their starting
    // colours from it. FillDatabase comes last so that a list kept from before a restart also
    // reaches the new manager.
    void Make() {
        database = std::make_shared<LiveriesDatabase>();
        for (const LiveryColourSettingsData& data : Palette().colours) {
            auto colour = std::make_shared<LiveryColourSettings>();
            colour->Data = data;
            database->Colours.push_back(colour);
            // Three separate tests rather than a chain, so one colour can be the default of
            // several channels.
            if (data.Id == Palette().defaults[0]) database->DefaultPrimary = colour;
            if (data.Id == Palette().defaults[1]) database->DefaultSecondary = colour;
            if (data.Id == Palette().defaults[2]) database->DefaultTertiary = colour;
        }
        manager = std::make_unique<LiveriesManager>(database, GameLiveriesServices());
        playerLivery = std::make_unique<CarLivery>(database);
        LiveryMaterialServices paint;
        paint.loadMaterial = DesignMaterial;
        playerMaterial = std::make_unique<LiveryMaterial>(*playerLivery, database, std::move(paint), "PlayerLivery");
        FillDatabase();
    }

    // Releases the users before what they use: the material refers to the livery, so it goes
    // first. The list is left alone for the next Make.
    void Destroy() {
        playerMaterial.reset();
        playerLivery.reset();
        manager.reset();
        database.reset();
    }
};

Liveries& State() {
    static Liveries liveries;
    return liveries;
}

class LiveriesSyncReceiver final : public ISyncLiveries {
public:
    void SetUpLiveriesFromServer(const std::shared_ptr<LiveryInfoDTO>& liveryInfo) override {
        // The game may have restarted since the receivers were connected: the running one's.
        LiveriesManager* manager = GameLiveriesManager();
        if (manager == nullptr || !liveryInfo) return;
        // The manager first puts the server's state on the player's livery; the material is
        // refreshed afterwards so that it paints the new state.
        manager->SetUpLiveriesFromServer(*liveryInfo, GamePlayerLivery());
        if (LiveryMaterial* material = GamePlayerLiveryMaterial()) material->UpdateFinalMaterial();
    }
};

}  // namespace

bool UseLiveryDesigns(const std::string& path) {
    // Emptied before the read, so a failed load leaves no designs from an earlier file.
    Designs().clear();
    const std::optional<std::string> text = base::ReadWholeFile(path);
    // With exceptions turned off, bad JSON gives a discarded value and an unreadable file gives
    // null. Neither is an array, so the test below catches both.
    const nlohmann::json json = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!json.is_array()) {
        QZLogUtil::LogError(kLiveriesRowSection, path + ": no livery designs can be read; designs are shown by their ids");
        return false;
    }
    for (const auto& entry : json) {
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) continue;
        LiveryDesign design;
        if (entry.contains("name") && entry["name"].is_string()) design.name = entry["name"].get<std::string>();
        if (entry.contains("floatingDecals") && entry["floatingDecals"].is_string()) design.floatingDecals = entry["floatingDecals"].get<std::string>();
        if (entry.contains("colours") && entry["colours"].is_array()) {
            // Entries beyond the third are ignored, and one that is not a valid colour becomes
            // 0x000000FF.
            for (std::size_t i = 0; i < design.colours.size() && i < entry["colours"].size(); ++i)
                design.colours[i] = RgbaOf(entry["colours"][i]).value_or(0x000000FFu);
        }
        if (entry.contains("customisable") && entry["customisable"].is_array()) {
            // Only a literal true opens a channel to the player; a number or a string leaves it
            // fixed.
            for (std::size_t i = 0; i < design.customisable.size() && i < entry["customisable"].size(); ++i)
                design.customisable[i] = entry["customisable"][i].is_boolean() && entry["customisable"][i].get<bool>();
        }
        // When an id appears twice, the later entry replaces the earlier one.
        Designs()[entry["id"].get<std::string>()] = std::move(design);
    }
    return true;
}

bool UseLiveryColours(const std::string& path) {
    // As with the designs, the old palette goes first, so a failed load leaves it empty.
    Palette() = LiveryPalette{};
    const std::optional<std::string> text = base::ReadWholeFile(path);
    const nlohmann::json json = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!json.is_object() || !json.contains("colours") || !json["colours"].is_array()) {
        QZLogUtil::LogError(kLiveriesRowSection, path + ": no livery colours can be read; no colour can be chosen");
        return false;
    }
    for (const auto& entry : json["colours"]) {
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) continue;
        const std::optional<uint32_t> rgba = entry.contains("colour") ? RgbaOf(entry["colour"]) : std::nullopt;
        // An entry without a valid paint is dropped, since there would be nothing to show for it;
        // a design's bad colour gets a fallback instead.
        if (!rgba) continue;
        LiveryColourSettingsData colour;
        colour.Id = entry["id"].get<std::string>();
        colour.Name = entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>() : colour.Id;
        colour.MaterialPath = kColourMaterialFolder + colour.Id;
        colour.UIColour = *rgba;
        // The type is tested before it is read because get would throw on a string; a missing or
        // non-integer order counts as 0.
        colour.SortOrder = entry.contains("sortOrder") && entry["sortOrder"].is_number_integer() ? entry["sortOrder"].get<int32_t>() : 0;
        Palette().colours.push_back(std::move(colour));
    }
    // Matched by position: the first id is the primary default, the second the secondary, the
    // third the tertiary. A short list leaves the remaining ones empty.
    if (json.contains("defaults") && json["defaults"].is_array()) {
        for (std::size_t i = 0; i < 3 && i < json["defaults"].size(); ++i)
            if (json["defaults"][i].is_string()) Palette().defaults[i] = json["defaults"][i].get<std::string>();
    }
    return true;
}

// Passing an empty function brings the confirm popup back.
void SetLiveryShortOfBucksNotice(std::function<void(int32_t price)> notice) { ShortOfBucksNotice() = std::move(notice); }

std::string LiveryDesignMaterialPath(const std::string& id) { return kDesignMaterialFolder + id; }

// An unknown design or a channel outside 0 to 2 gives 0x000000FF, so DesignMaterial can build a
// material for any id.
uint32_t LiveryDesignColour(const std::string& id, int32_t channel) {
    const auto known = Designs().find(id);
    if (known == Designs().end() || channel < 0 || channel > 2) return 0x000000FFu;
    return known->second.colours[static_cast<std::size_t>(channel)];
}

// Only stores the hooks; nothing is made until the setup runs them. They go through State() at
// each call, so the same hooks serve every restart.
void RegisterLiveries() {
    GameSetup& setup = Game::Setup();
    setup.singletonMakers["LiveriesManager"] = [] { State().Make(); };
    setup.destroyLiveriesManager = [] { State().Destroy(); };
    // The restart's step 5: the player's livery forgets its last decal.
    setup.features.collection.resetPlayerLiveryDecal = [] {
        // The livery is null before Make and after Destroy, and there is then nothing to reset.
        if (CarLivery* livery = State().playerLivery.get()) livery->ResetLastDecal();
    };
}

// Must come after Make: without a manager the receivers are left unchanged and no livery state is
// taken from the server.
void ConnectLiverySync(SyncReceivers& receivers) {
    if (GameLiveriesManager() != nullptr) receivers.liveries = std::make_shared<LiveriesSyncReceiver>();
}

void TakeContentLiveries(const decltype(ContentLatestResponse::liveries)& liveries) {
    Liveries& state = State();
    // A reply without liveries counts as an empty list and so clears the designs.
    state.listed = liveries.value_or(std::vector<std::shared_ptr<LiveryDTO>>{});
    state.FillDatabase();
}

// These pointers are borrowed and end with Destroy, so ask again after a restart instead of
// keeping them.
LiveriesManager* GameLiveriesManager() { return State().manager.get(); }
CarLivery* GamePlayerLivery() { return State().playerLivery.get(); }
LiveryMaterial* GamePlayerLiveryMaterial() { return State().playerMaterial.get(); }

}  // namespace pitlune::rows
