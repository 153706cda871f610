#pragma once
// The small components that show a player wherever one appears (the profile, settings and
// social-login popups, race rows, leaderboards, club lists): the name in one of three animated
// colour styles, the flag counts and the profile picture with its frame. The profile-bound ones
// follow the player's or the rival's profile while enabled and redraw on each profile-changed
// event; a picture widget can also be fed directly (a sprite, a frame id, a social id), which
// detaches it from the profile events until it is bound again.

#include "app/QZEventCode.h"
#include "base/Guid.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/EventSystem.h"
#include "app/game/PlayerProfile.h"
#include "features/home/bars/HomeBars.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnEitherText.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

enum class PlayerProfileType : int32_t { Player = 0, Rival = 1, ScoreEntry = 2 };

// Where the widgets find the profiles: the composition root's player and rival profiles (none
// without a root, or before a rival exists). The program binds it; tests set it.
struct PlayerWidgetProfiles {
    std::function<std::shared_ptr<PlayerProfile>(PlayerProfileType)> profile;
    // The id of the current pit pass's event as GUID text (empty when none runs) and the
    // player's own id from the save (empty without a save): a name is golden for the holder of
    // the current premium pass.
    std::function<std::string()> currentPitPassId;
    std::function<base::Guid()> ownQuarnId;
    static PlayerWidgetProfiles& Hooks() {
        static PlayerWidgetProfiles hooks;
        return hooks;
    }
};

class UIShowPlayerInfoBase : public kiln::Component {
public:
    UIShowPlayerInfoBase() = default;
    UIShowPlayerInfoBase(const UIShowPlayerInfoBase& other) : kiln::Component(other), m_profileType(other.m_profileType) {}

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { DisposeSubscriptions(); }

    virtual void UpdateInfo() = 0;

    PlayerProfileType ProfileType() const { return m_profileType; }
    // The profile of the type; none for a score entry.
    std::shared_ptr<PlayerProfile> Profile() const;

    // Designer data.
    PlayerProfileType m_profileType = PlayerProfileType::Player;

protected:
    void DisposeSubscriptions();
    std::vector<RouterSubscription> m_profileChangeSubscriptions;
};

// Both flag counts: the current one and the highest, with thousands separators.
class UIShowPlayerAllFlags : public UIShowPlayerInfoBase {
public:
    UIShowPlayerAllFlags() = default;
    UIShowPlayerAllFlags(const UIShowPlayerAllFlags& other) = default;
    void UpdateInfo() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        remap(m_currentFlagsLabel);
        remap(m_maxFlagsLabel);
    }

    kiln::Ref<QuarnText> m_currentFlagsLabel;
    kiln::Ref<QuarnText> m_maxFlagsLabel;
};

// One flag count (the highest when asked), optionally inside a localised text.
class UIShowPlayerFlags : public UIShowPlayerInfoBase {
public:
    UIShowPlayerFlags() = default;
    UIShowPlayerFlags(const UIShowPlayerFlags& other) = default;
    void Awake() override;
    void UpdateInfo() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        remap(m_text);
        remap(m_textPro);
    }

    bool ShowHighestFlags = false;
    std::string FormattingLoc;  // empty: the number alone
    kiln::Ref<QuarnText> m_text;
    kiln::Ref<QuarnTextPro> m_textPro;
};

class UIShowPlayerNameBase : public UIShowPlayerInfoBase {
public:
    static constexpr const char* k_findingOpponentKey = "MATCHMAKING_FINDING_OPPONENT";
    UIShowPlayerNameBase() = default;
    UIShowPlayerNameBase(const UIShowPlayerNameBase& other) = default;
    void UpdateInfo() override;
    virtual void SetName(const std::string& name, bool canShowGolden) = 0;

    std::string m_formattingLoc;  // empty: the name alone
};

// The name drawn in one of three animated colours.
class PlayerNameWidget : public kiln::Component {
public:
    enum class TextColour : int32_t { Black = 0, White = 1, Golden = 2 };
    static constexpr const char* k_defaultNameBlack = "isNameDefault";
    static constexpr const char* k_defaultNameWhite = "isNameDefaultWhite";
    static constexpr const char* k_goldenName = "isNamePitPass";
    static constexpr const char* k_logSection = "PlayerNameWidget";

    PlayerNameWidget() = default;
    PlayerNameWidget(const PlayerNameWidget& other)
        : kiln::Component(other), m_nameText(other.m_nameText), m_nameAnimator(other.m_nameAnimator) {}
    ~PlayerNameWidget() override;
    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        remap(m_nameText);
        remap(m_nameAnimator);
    }

    void Setup(const std::string& playerName, TextColour textColour);

    kiln::Ref<QuarnText> m_nameText;
    kiln::Ref<QuarnAnimatedUI> m_nameAnimator;
    // Where the style triggers go: over m_nameAnimator unless set (tests record them here).
    IBarAnimator* m_styleAnimator = nullptr;

private:
    IBarAnimator* StyleAnimator();
    std::unique_ptr<IBarAnimator> m_ownAnimator;
};

class UIShowPlayerName : public UIShowPlayerNameBase {
public:
    UIShowPlayerName() = default;
    UIShowPlayerName(const UIShowPlayerName& other) = default;
    void SetName(const std::string& name, bool canShowGolden) override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override { remap(m_playerNameWidget); }

    kiln::Ref<PlayerNameWidget> m_playerNameWidget;
    PlayerNameWidget::TextColour m_nameTextColour = PlayerNameWidget::TextColour::Black;
};

class UIShowPlayerNameSimple : public UIShowPlayerNameBase {
public:
    UIShowPlayerNameSimple() = default;
    UIShowPlayerNameSimple(const UIShowPlayerNameSimple& other) = default;
    void SetName(const std::string& name, bool canShowGolden) override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        remap(m_playerName.label);
        remap(m_playerName.labelPro);
    }

    QuarnEitherText m_playerName;
};

// The profile picture and its frame. Social-network pictures come through the profiles'
// picture hook (the composition root's shared cache); the continuation holds the widget
// weakly, and only the handler of the latest load is applied.
class UIShowPlayerProfilePicture : public UIShowPlayerInfoBase {
public:
    using SpritePtr = PlayerProfile::SpritePtr;
    using Picture = PlayerProfile::Picture;

    UIShowPlayerProfilePicture() = default;
    UIShowPlayerProfilePicture(const UIShowPlayerProfilePicture& other);
    ~UIShowPlayerProfilePicture() override;
    void Awake() override;
    void OnDestroy() override;
    void UpdateInfo() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        remap(m_image);
        remap(m_frame);
        remap(m_seasonLabel);
    }

    void SetToPlayerProfile();
    void SetToRivalProfile();
    void SetSprite(SpritePtr sprite);
    void ResetSpriteAndFrame();
    void SetSpriteAndFrame(SpritePtr sprite, const std::string& frameId);
    void SetSpriteAndFrame(SpritePtr sprite, SpritePtr frameSprite);
    void LoadFBProfilePic(const std::string& socialId, const std::string& frameId);

    kiln::Ref<kiln::Image> m_image;
    kiln::Ref<kiln::Image> m_frame;
    kiln::Ref<kiln::Text> m_seasonLabel;
    bool m_useLargeFrame = false;

private:
    static SpritePtr DefaultImage();
    void ShowFrame(SpritePtr frameSprite);

    std::function<void(const Picture&)> m_onFacebookProfilePicSuccess;
    // Lives with the widget: a picture arriving after destruction finds it expired.
    std::shared_ptr<UIShowPlayerProfilePicture*> m_self = std::make_shared<UIShowPlayerProfilePicture*>(this);
};

// A selectable picture tile.
class UIProfilePictureItem : public kiln::Component, public kiln::IPointerClickHandler {
public:
    using SpritePtr = PlayerProfile::SpritePtr;
    UIProfilePictureItem() = default;
    UIProfilePictureItem(const UIProfilePictureItem& other) = default;
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        remap(m_frameImage);
        remap(m_pictureImage);
    }

    void Show(SpritePtr sprite, std::function<void(UIProfilePictureItem&)> onSelect);
    void SetSelected(bool isSelected);
    void Select();
    void OnPointerClick(kiln::PointerEventData&) override { Select(); }
    const SpritePtr& Sprite() const { return m_sprite; }

    kiln::Ref<kiln::Image> m_frameImage;
    kiln::Ref<kiln::Image> m_pictureImage;

private:
    SpritePtr m_sprite;
    std::function<void(UIProfilePictureItem&)> m_onSelect;
};

}  // namespace pitlune
