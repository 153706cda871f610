#pragma once
// The loading tips of the boot screen: general tips, tips of a feature (shown only while its
// flag is on, remembered in the save for the next start before any flag provider has spoken),
// and the settings remote configuration sends ("LoadingTipSettings", kept in the save): a full
// override list, keys to remove and keys to add. The cycler shows one tip picked through an
// injected random source each time it is enabled.

#include "engine/Component.h"
#include "foundation/localisation/LocalisationKeys.h"
#include "wire/core/messages/ContentMessages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
class Text;
class RichTextLabel;
}  // namespace kiln

namespace pitlune {

class IFeatureFlagsManager;
class Save;

struct GeneralLoadingTip {
    LocalisationKeys m_loadingTipKey = LocalisationKeys::None;
};

struct FeatureRelatedLoadingTip {
    LocalisationKeys m_loadingTipKey = LocalisationKeys::None;
    FeatureFlagKey m_featureFlag = FeatureFlagKey::SpinnersEnabled;
};

// The serialised settings: three arrays of localisation key names (each may be absent).
struct LoadingTipSettingsData {
    std::optional<std::vector<std::string>> LoadingTips;
    std::optional<std::vector<std::string>> LoadingTipsToRemove;
    std::optional<std::vector<std::string>> LoadingTipsToAdd;

    // True when all three arrays are equal element by element (absent equals absent).
    bool IsEqual(const LoadingTipSettingsData& other) const;
    // The JSON object's three arrays; none for text that is not an object.
    static std::optional<LoadingTipSettingsData> FromJson(const std::string& text);
};

class LoadingTipSettings {
public:
    // Each name parsed as a localisation key; a name that does not parse is skipped and
    // logged under "LoadingTipSettings". A key named twice counts once (first place kept).
    explicit LoadingTipSettings(const LoadingTipSettingsData& data);

    bool HaveListOverride() const { return !m_loadingTips.empty(); }
    const std::vector<LocalisationKeys>& LoadingTips() const { return m_loadingTips; }
    const std::vector<LocalisationKeys>& LoadingTipsToRemove() const { return m_toRemove; }
    const std::vector<LocalisationKeys>& LoadingTipsToAdd() const { return m_toAdd; }
    bool Removes(LocalisationKeys key) const;

private:
    std::vector<LocalisationKeys> m_loadingTips;
    std::vector<LocalisationKeys> m_toRemove;
    std::vector<LocalisationKeys> m_toAdd;
};

class LoadingTips {
public:
    struct Services {
        std::function<std::string(LocalisationKeys)> localise;  // Game.Localise
        std::function<IFeatureFlagsManager*()> featureFlags;    // row 35
        std::function<Save*()> save;                             // the current save
        std::function<void()> writeSave;                         // SaveManager.Save
    };

    std::vector<GeneralLoadingTip> m_generalLoadingTips;
    std::vector<FeatureRelatedLoadingTip> m_featuredRelatedLoadingTips;

    void SetServices(Services services) { m_services = std::move(services); }
    void InitSettings(std::shared_ptr<LoadingTipSettings> settings) { m_settings = std::move(settings); }
    const std::shared_ptr<LoadingTipSettings>& Settings() const { return m_settings; }
    // The localised tips (settings taken from the save on first need).
    std::vector<std::string> GetLoadingTips();

private:
    bool ShowFeatureTip(const FeatureRelatedLoadingTip& tip, Save* save, bool& cacheChanged) const;
    std::string Localise(LocalisationKeys key) const;

    Services m_services;
    std::shared_ptr<LoadingTipSettings> m_settings;
};

// Shows one loading tip on its text widgets (either may be absent).
class UILoadingTipCycler : public kiln::Component {
public:
    kiln::Text* m_quarnText = nullptr;
    kiln::RichTextLabel* m_quarnTextPro = nullptr;
    std::vector<std::string> m_localisedLines;

    // The tips fetched at each enable; the line drawn by the random source (0 .. count - 1).
    std::function<std::vector<std::string>()> fetchTips;
    std::function<int32_t(int32_t count)> randomIndex;

    void OnEnable() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    int32_t NumLines() const { return static_cast<int32_t>(m_localisedLines.size()); }
    void InitialiseLines();
    void ChangeLoadingTip(int32_t lineNumber);
};

}  // namespace pitlune
