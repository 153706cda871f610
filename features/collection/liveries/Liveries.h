#pragma once
// Liveries: the designs and colours of the database, one team's choice (`CarLivery`, colours
// kept per design where a design is only partly recolourable), and the player's side
// (`LiveriesManager`): ownership from sync, content, purchases and grants, equipping on the
// backend and buying a design. Remote configuration may restrict bot designs and override the
// designer fields of a design. Main thread only.

#include "features/collection/ICollectionServices.h"
#include "sim/race/CarLiveryData.h"
#include "wire/core/messages/LiveryRecords.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

struct LiveryColourSettingsData {
    std::string Name;
    std::string Id;
    std::string MaterialPath;
    uint32_t UIColour = 0;
    int32_t SortOrder = 0;
    bool IsLocked = false;
};

struct LiveryColourSettings {
    LiveryColourSettingsData Data;
};

struct LiveryColourPreset {
    std::string Name;  // the preset asset's name (logs, list item objects)
    std::shared_ptr<LiveryColourSettings> Primary, Secondary, Tertiary;
};

class LiverySettings {
public:
    enum class LiveryType : int32_t { Livery = 0, TeamLivery = 1 };
    enum class PurchaseType : int32_t { Free = 0, Premium = 1, Rewardable = 2 };

    std::string Id;
    std::string MaterialPath, IconPath, IconBasePath, IconMaskPath, IconStorePath;
    std::string Name;
    std::string FloatingDecalsName;
    bool canCustomiseColour1 = false, canCustomiseColour2 = false, canCustomiseColour3 = false;
    std::shared_ptr<LiveryColourSettings> defaultColourSetting1, defaultColourSetting2, defaultColourSetting3;
    bool liveryActive = true;
    bool IsOwned = false;
    int32_t Price = 0;
    LiveryType liveryType = LiveryType::Livery;
    PurchaseType purchaseType = PurchaseType::Free;
    bool AllowedForBots = true;
    int32_t filterTypes = 0;

    bool HasNoCustomisableColours() const { return !canCustomiseColour1 && !canCustomiseColour2 && !canCustomiseColour3; }
    bool AllColoursCustomisable() const { return canCustomiseColour1 && canCustomiseColour2 && canCustomiseColour3; }
    // Overwrites the designer fields named in a JSON object. Ownership, price and types are not
    // among them. An unknown field or bad JSON changes nothing and gives false (logged).
    bool ApplyOverride(std::string_view json);
};

struct BotLiveryOverrideSettings {
    std::vector<std::string> RestrictedBotLiveryOverrides;
    std::vector<std::string> AllowedBotLiveryOverrides;
};

struct LiverySettingsOverride {
    std::string LiveryId;
    std::string LiverySettingsJson;
};

class LiveriesDatabase {
public:
    enum class ColourChannel : int32_t { Primary = 0, Secondary = 1, Tertiary = 2 };

    std::vector<std::shared_ptr<LiverySettings>> CompleteLiveries;
    std::vector<std::shared_ptr<LiverySettings>> Decals;
    std::vector<std::shared_ptr<LiveryColourSettings>> Colours;
    std::shared_ptr<LiveryColourSettings> DefaultPrimary, DefaultSecondary, DefaultTertiary;
    std::shared_ptr<LiverySettings> DefaultLiverySettings;

    std::shared_ptr<LiverySettings> GetLivery(const std::string& id) const;
    // The active design with that id, without falling back to the default.
    std::shared_ptr<LiverySettings> FindActive(const std::string& id) const;
    std::shared_ptr<LiveryColourSettings> GetColour(ColourChannel channel, const std::string& id) const;
    std::vector<std::shared_ptr<LiverySettings>> GetCompleteLiveries() const;
    // Fixed at the first request for the life of the process.
    const std::vector<std::shared_ptr<LiverySettings>>& GetBotLiveries();
    void SetBotLiveryIdOverrides(const BotLiveryOverrideSettings& settings) { m_botOverrides = settings; }
    void SetLiverySettingsOverrides(const std::vector<LiverySettingsOverride>& overrides);
    std::shared_ptr<LiveryColourSettings> DefaultFor(ColourChannel channel) const;

private:
    BotLiveryOverrideSettings m_botOverrides;
    std::optional<std::vector<std::shared_ptr<LiverySettings>>> m_botLiveries;
};

class CarLivery : public ICarLivery {
public:
    using Channel = LiveriesDatabase::ColourChannel;

    explicit CarLivery(std::shared_ptr<LiveriesDatabase> database) : m_database(std::move(database)) {}

    std::shared_ptr<LiverySettings> Decals();
    void SetDecals(const std::shared_ptr<LiverySettings>& design);
    std::optional<LiveryColourSettingsData> Colour(Channel channel);
    void SetColour(Channel channel, const LiveryColourSettingsData& colour);
    // Each channel stores the preset's colour of that channel (a channel the preset leaves
    // empty keeps its colour).
    void SetPresetColours(const LiveryColourPreset& preset);
    void SetFromGuids(const std::string& decals, const std::string& primary, const std::string& secondary,
                      const std::string& tertiary);
    void SetUpLivery(const LiverySettingsDTO& dto);
    void SetActiveLiveryToLast() { m_liveryDecals = m_lastDecal; }
    void ResetToLastOwned() {
        if (m_lastDecal) m_liveryDecals = m_lastDecal;
    }
    void ResetLastDecal() override { m_lastDecal.reset(); }
    std::string Hash();
    CarLiveryData ToSimulationData();
    const std::shared_ptr<LiverySettings>& LastDecal() const { return m_lastDecal; }

private:
    LiveryColourSettingsData* Slot(Channel channel, bool create);

    std::shared_ptr<LiveriesDatabase> m_database;
    std::shared_ptr<LiverySettings> m_liveryDecals;
    std::shared_ptr<LiverySettings> m_lastDecal;
    std::optional<LiveryColourSettingsData> m_shared[3];
    std::map<std::string, LiveryColourSettingsData> m_perDesign[3];
};

// What the livery manager asks of its neighbours.
struct LiveriesServices {
    // POST with a payload; the callbacks may stay empty.
    std::function<void(const std::string& endpoint, const std::map<std::string, std::string>& payload,
                       std::function<void()> onSuccess, std::function<void(int32_t, const std::string&)> onFailure)>
        post;
    std::function<bool()> inGameCurrencyPurchasingEnabled;
    std::function<void(std::function<void()> onConfirm)> showPurchasingUnavailable;
    // Checks that the player can pay in premium currency; opens the mini store when not.
    std::function<bool(int32_t price, const std::function<void()>& onExitViaPopup)> canAfford;
    std::function<void()> openLoadingPopup;
    std::function<void()> closeLoadingPopup;
    // Runs the unlock after the purchase task's short wait.
    std::function<void(double seconds, std::function<void()>)> after;
    std::function<void()> onPurchased;  // the purchase sound, currency changed, analytics
};

class LiveriesManager : public ILiveriesManager {
public:
    LiveriesManager(std::shared_ptr<LiveriesDatabase> database, LiveriesServices services)
        : m_database(std::move(database)), m_services(std::move(services)) {}

    LiveriesDatabase& Database() { return *m_database; }
    // Marks the listed designs owned, then sets up the player's livery; without one the equip
    // part is skipped, logged.
    void SetUpLiveriesFromServer(const LiveryInfoDTO& info, CarLivery* playerLivery);
    void UpdateLiveryData(const std::vector<std::shared_ptr<LiveryDTO>>& liveries);
    void SetLivery(CarLivery& livery, CarLivery*& playerLivery);
    // A design without a known price is refused: nothing is sent.
    void PurchaseLivery(const std::string& guid, std::function<void()> onSuccess, std::function<void()> onFailure,
                        std::function<void()> onExitViaPopup);
    void SetLiverySeen(const std::string& guid) { m_lockedLiveriesSeen[guid] = true; }
    int32_t GetNumLockedLiveriesSeen() const { return static_cast<int32_t>(m_lockedLiveriesSeen.size()); }

private:
    std::optional<int32_t> PriceOf(const std::string& guid) const;

    std::shared_ptr<LiveriesDatabase> m_database;
    LiveriesServices m_services;
    std::map<std::string, bool> m_lockedLiveriesSeen;
};

}  // namespace pitlune
