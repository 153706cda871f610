#pragma once
// The blocks that show one player of a profile or a club list: the club badge drawn from the
// club badge palette, the member's role tag, the club member's row content (name, picture,
// reputation, role) and the profile popup's name-and-picture block with the player's club; and
// one row of the profile popup's statistics list. Pictures load through the picture widget
// (the composition root's shared picture cache), whose continuation holds the widget weakly.
// Main thread only.

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Graphic.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "features/clubs/game/QZClubMemberModel.h"
#include "features/home/profile/PlayerProfilePopup.h"
#include "features/home/widgets/PlayerWidgets.h"
#include "ui/scroll/QZScrollRect.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace pitlune {

// One image of a drawn badge: its sprite (a resource path, empty for none) and, where tinted,
// its colour (none keeps the designers' colour).
struct ClubBadgeLayer {
    std::string sprite;
    std::optional<kiln::Color> tint;
};
// The six images bottom to top: shadow, outline border, outline, background, foreground back,
// foreground front.
using ClubBadgeLayers = std::array<ClubBadgeLayer, 6>;

// A club's badge in six stacked images, drawn from the game's badge palette.
class ClubBadgeWidget : public kiln::Component {
public:
    // The layers of a badge as the game's badge palette draws it (the program binds it to the
    // clubs' palette); none before the palette is read, which leaves the images as they are.
    static std::function<std::optional<ClubBadgeLayers>(const QZ::Clubs::QZClubBadge&)>& Drawing() {
        static std::function<std::optional<ClubBadgeLayers>(const QZ::Clubs::QZClubBadge&)> drawing;
        return drawing;
    }

    ClubBadgeWidget() = default;
    ClubBadgeWidget(const ClubBadgeWidget& other) = default;
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        remap(m_backgroundShadow);
        remap(m_backgroundOutlineBorder);
        remap(m_backgroundOutline);
        remap(m_background);
        remap(m_foregroundBack);
        remap(m_foregroundFront);
    }

    void Set(const QZ::Clubs::QZClubBadge& badge);

    // Designer data, bottom to top.
    kiln::Ref<kiln::Image> m_backgroundShadow;
    kiln::Ref<kiln::Image> m_backgroundOutlineBorder;
    kiln::Ref<kiln::Image> m_backgroundOutline;
    kiln::Ref<kiln::Image> m_background;
    kiln::Ref<kiln::Image> m_foregroundBack;
    kiln::Ref<kiln::Image> m_foregroundFront;
};

// Exactly one of the four role tags, none for no role.
class ClubRoleWidget : public kiln::Component {
public:
    ClubRoleWidget() = default;
    ClubRoleWidget(const ClubRoleWidget& other) = default;
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        remap(m_memberTag);
        remap(m_viceCaptainTag);
        remap(m_captainTag);
        remap(m_presidentTag);
    }
    void SetRole(QZClubRole role);

    kiln::Ref<kiln::GameObject> m_memberTag;
    kiln::Ref<kiln::GameObject> m_viceCaptainTag;
    kiln::Ref<kiln::GameObject> m_captainTag;
    kiln::Ref<kiln::GameObject> m_presidentTag;
};

// A club member's name, picture, reputation and role: a row of the club's member lists (fed a
// member model, with the row's tap action; the player's own row highlighted) or the profile
// popup's block for a member of the own club (fed a profile record, no tap action).
class ClubMemberInfoWidget : public kiln::Component {
public:
    static constexpr const char* k_highlightParameter = "Highlight";
    ClubMemberInfoWidget() = default;
    ClubMemberInfoWidget(const ClubMemberInfoWidget& other) = default;
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        remap(m_playerNameWidget);
        remap(m_rep);
        remap(m_profilePicture);
        remap(m_roleWidget);
        remap(m_animator);
    }
    void Awake() override;

    void Refresh(const QZClubMemberModel& clubMember, std::function<void()> openPopup);
    void Refresh(const PlayerProfileData& playerProfileData);
    void OnClick() {
        if (m_onClickAction) m_onClickAction();
    }
    static PlayerNameWidget::TextColour GetOppositeColourForHighlightedText(PlayerNameWidget::TextColour textColour);

    kiln::Ref<PlayerNameWidget> m_playerNameWidget;
    PlayerNameWidget::TextColour m_nameTextColour = PlayerNameWidget::TextColour::Black;
    kiln::Ref<QuarnText> m_rep;
    kiln::Ref<UIShowPlayerProfilePicture> m_profilePicture;
    kiln::Ref<ClubRoleWidget> m_roleWidget;
    kiln::Ref<QuarnAnimatedUI> m_animator;  // may be left empty
    // The player's club membership (none outside a club) as the game's club manager tells it.
    static std::function<bool()>& PlayerIsInClub() {
        static std::function<bool()> inClub;
        return inClub;
    }

private:
    bool IsPlayer(const base::Guid& id) const;
    void SetHighlight(bool isPlayer);
    std::function<void()> m_onClickAction;
    bool m_shouldSetAsMemberOnAwake = false;
    bool m_memberIsPlayer = false;
};

// The profile popup's name-and-picture block: the name in its colour (golden for the holder of
// the current premium pit pass), the picture with its frame, the club's name and badge.
class PlayerInfoWidget : public kiln::Component {
public:
    PlayerInfoWidget() = default;
    PlayerInfoWidget(const PlayerInfoWidget& other) = default;
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        remap(m_playerNameWidget);
        remap(m_profilePicture);
        remap(m_clubBlock);
        remap(m_clubName);
        remap(m_clubBadge);
    }

    void Refresh(const PlayerProfileData& profile);

    kiln::Ref<PlayerNameWidget> m_playerNameWidget;
    PlayerNameWidget::TextColour m_nameTextColour = PlayerNameWidget::TextColour::White;
    kiln::Ref<UIShowPlayerProfilePicture> m_profilePicture;
    kiln::Ref<kiln::GameObject> m_clubBlock;
    kiln::Ref<QuarnText> m_clubName;
    kiln::Ref<ClubBadgeWidget> m_clubBadge;
};

// One row of the profile popup's statistics list: the field's label and its value, filled from
// the statistics the popup shows.
class UIPlayerProfileStatScrollItem : public QZScrollRectItem {
public:
    static constexpr const char* k_logSection = "UIPlayerProfileStatScrollItem";
    static constexpr const char* k_spriteTemplate = "<sprite={0}>";
    static constexpr int32_t k_coinsSpriteIndex = 0;
    static constexpr int32_t k_reputationSpriteIndex = 7;

    UIPlayerProfileStatScrollItem() = default;
    UIPlayerProfileStatScrollItem(const UIPlayerProfileStatScrollItem& other) = default;
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        QZScrollRectItem::RemapReferences(remap);
        remap(m_nameLabel);
        remap(m_valueLabel);
    }

    bool SetIndex(int index) override;

    // The popup whose statistics the row shows (set on the list's template by the popup; copied
    // into every row made from it).
    const PlayerProfilePopup* m_popup = nullptr;
    kiln::Ref<QuarnText> m_nameLabel;
    // Rich text: the coins and reputation values lead with their sprite tags.
    kiln::Ref<QuarnTextPro> m_valueLabel;
};

// One medal of a medal list: the medal's image and its flag's image. The sprites are resource
// paths (empty for none); the flag image shows only when the medal has a flag.
class MedalUIGroup : public kiln::Component {
public:
    MedalUIGroup() = default;
    MedalUIGroup(const MedalUIGroup& other) = default;
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        remap(m_medalImage);
        remap(m_medalFlagImage);
    }

    void SetupMedal(const std::string& medalSprite, const std::string& flagSprite);
    // The sprites last set up (the paths as given).
    const std::string& MedalSprite() const { return m_medalSprite; }
    const std::string& FlagSprite() const { return m_flagSprite; }

    kiln::Ref<kiln::Image> m_medalImage;
    kiln::Ref<kiln::Image> m_medalFlagImage;

private:
    std::string m_medalSprite;
    std::string m_flagSprite;
};

}  // namespace pitlune
