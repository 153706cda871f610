#pragma once
// The boot screen's look: a first-boot or a normal screen (the engine preference "IsFirstBoot"
// is stored at the first start), optionally restyled by a named look chosen through remote
// configuration ("BootScreenConfigName", read when the picker wakes); and its labels, the
// player id and the app version.

#include "engine/Component.h"
#include "engine/Math.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
class GameObject;
class Graphic;
class Image;
class Sprite;
class Text;
}  // namespace kiln

namespace pitlune {

// One look. Its two images are loaded from the resource paths when first read, then kept.
struct BootScreenConfig {
    std::string ConfigName;
    std::string BootScreenImagePath;
    std::string QZLogoImagePath;
    kiln::Color QZLogoColor{1, 1, 1, 1};
    kiln::Color ProgressBarColor{1, 1, 1, 1};
    kiln::Color VersionIDColor{1, 1, 1, 1};
    kiln::Color QuarnIDColor{1, 1, 1, 1};
    kiln::Color LoadingTipTitleColor{1, 1, 1, 1};
    kiln::Color LoadingTipColor{1, 1, 1, 1};

    std::shared_ptr<kiln::Sprite> BootScreenImage() const { return Load(BootScreenImagePath, m_bootScreenImage); }
    std::shared_ptr<kiln::Sprite> QZLogoImage() const { return Load(QZLogoImagePath, m_qzLogoImage); }

private:
    static std::shared_ptr<kiln::Sprite> Load(const std::string& path, std::shared_ptr<kiln::Sprite>& cached);
    mutable std::shared_ptr<kiln::Sprite> m_bootScreenImage;
    mutable std::shared_ptr<kiln::Sprite> m_qzLogoImage;
};

struct BootScreenConfigDatabase {
    std::vector<BootScreenConfig> m_bootScreenConfigs;
    // The first look of that name (ordinal); none found logs an error under
    // "BootScreenConfigDatabase".
    const BootScreenConfig* TryGetConfig(const std::string& name) const;
};

class UIBootScreenPicker : public kiln::Component {
public:
    static constexpr const char* k_isFirstBootKey = "IsFirstBoot";
    static constexpr const char* k_bootScreenConfigNameKey = "BootScreenConfigName";

    std::shared_ptr<const BootScreenConfigDatabase> m_bootScreenConfigDatabase;
    kiln::GameObject* m_firstBootScreen = nullptr;
    kiln::GameObject* m_normalBootScreen = nullptr;
    kiln::Image* m_qzLogoImage = nullptr;
    kiln::Image* m_bootScreenImage = nullptr;
    kiln::Graphic* m_progressSlider = nullptr;
    kiln::Text* m_quarnID = nullptr;
    kiln::Text* m_appVersion = nullptr;
    kiln::Text* m_loadingTipTitle = nullptr;
    kiln::Text* m_loadingTip = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void ShowBootScreen(const BootScreenConfig& config);
};

class UIBootScreenLabels : public kiln::Component {
public:
    kiln::Text* m_quarnID = nullptr;
    kiln::Text* m_appVersion = nullptr;
    // The save's player id, the game preference "lastknownQuarnID", the app version.
    std::function<std::string()> savedPlayerId;
    std::function<std::string()> lastKnownPlayerId;
    std::function<std::string()> appVersion;

    void Start() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
};

}  // namespace pitlune
