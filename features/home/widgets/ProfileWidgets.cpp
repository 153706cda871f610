#include "features/home/widgets/ProfileWidgets.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Sprite.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/widgets/QuarnImage.h"

#include <cstdint>

namespace pitlune {

namespace {

// A sprite of the resource store by path; none for an empty path or one the store lacks.
std::shared_ptr<kiln::Sprite> ProfileWidgetsSprite(kiln::Component& widget, const std::string& path) {
    if (path.empty()) return nullptr;
    const auto asset = widget.GetEngine().GetResources().Load<SpriteAsset>(path);
    return asset ? asset->GetSprite() : nullptr;
}

kiln::Color ProfileWidgetsColour(const clubs_ui::BadgeColor& c) { return kiln::Color{c.r, c.g, c.b, c.a}; }

// Golden for the holder of the current pit pass (its event id as GUID text), else the colour.
PlayerNameWidget::TextColour ProfileWidgetsNameColour(const std::string& pitPassProId, PlayerNameWidget::TextColour otherwise) {
    const auto& hooks = PlayerWidgetProfiles::Hooks();
    const std::string current = hooks.currentPitPassId ? hooks.currentPitPassId() : std::string();
    return !current.empty() && current == pitPassProId ? PlayerNameWidget::TextColour::Golden : otherwise;
}

}  // namespace

// --- the club badge ------------------------------------------------------------------------

void ClubBadgeWidget::Set(const QZ::Clubs::QZClubBadge& badge) {
    const clubs_ui::ClubBadgePalette* palette = Palette() ? Palette()() : nullptr;
    if (palette == nullptr) return;
    const clubs_ui::ClubBadgeWidgetView view = clubs_ui::ClubBadgeWidgetView::Set(*palette, badge);
    const auto draw = [this](kiln::Ref<kiln::Image>& image, const clubs_ui::ClubBadgeWidgetView::Layer& layer) {
        if (!image) return;
        image->SetSprite(ProfileWidgetsSprite(*this, layer.sprite));
        if (layer.tint) image->SetColor(ProfileWidgetsColour(*layer.tint));
    };
    draw(m_backgroundShadow, view.m_backgroundShadow);
    draw(m_backgroundOutlineBorder, view.m_backgroundOutlineBorder);
    draw(m_backgroundOutline, view.m_backgroundOutline);
    draw(m_background, view.m_background);
    draw(m_foregroundBack, view.m_foregroundBack);
    draw(m_foregroundFront, view.m_foregroundFront);
}

// --- the role tag and the member's row -----------------------------------------------------

void ClubRoleWidget::SetRole(QZClubRole role) {
    const auto show = [](kiln::Ref<kiln::GameObject>& tag, bool shown) {
        if (tag) tag->SetActive(shown);
    };
    show(m_memberTag, role == QZClubRole::Member);
    show(m_viceCaptainTag, role == QZClubRole::ViceCaptain);
    show(m_captainTag, role == QZClubRole::Captain);
    show(m_presidentTag, role == QZClubRole::President);
}

PlayerNameWidget::TextColour ClubMemberInfoWidget::GetOppositeColourForHighlightedText(PlayerNameWidget::TextColour textColour) {
    switch (textColour) {
        case PlayerNameWidget::TextColour::Black: return PlayerNameWidget::TextColour::White;
        case PlayerNameWidget::TextColour::White: return PlayerNameWidget::TextColour::Black;
        case PlayerNameWidget::TextColour::Golden: return PlayerNameWidget::TextColour::Golden;
    }
    return textColour;
}

void ClubMemberInfoWidget::Refresh(const PlayerProfileData& record) {
    m_onClickAction = nullptr;
    const auto& hooks = PlayerWidgetProfiles::Hooks();
    const base::Guid own = hooks.ownQuarnId ? hooks.ownQuarnId() : base::Guid();
    const bool isPlayer = !own.IsEmpty() && own == record.m_quarnId;
    if (m_playerNameWidget) {
        if (isPlayer) {
            // The player's own row: the profile's current name, golden while holding the premium pass.
            const std::shared_ptr<PlayerProfile> profile = hooks.profile ? hooks.profile(PlayerProfileType::Player) : nullptr;
            const bool golden = profile != nullptr && profile->HasCurrentPremiumPitPass;
            m_playerNameWidget->Setup(profile != nullptr ? profile->UserName() : record.m_displayName,
                                      golden ? PlayerNameWidget::TextColour::Golden : m_nameTextColour);
        } else {
            m_playerNameWidget->Setup(record.m_displayName, ProfileWidgetsNameColour(record.m_pitPassProId, m_nameTextColour));
        }
    }
    if (m_profilePicture) m_profilePicture->LoadFBProfilePic(record.m_socialId, record.m_frameId);
    if (m_roleWidget) m_roleWidget->SetRole(record.m_clubData ? record.m_clubData->m_role : QZClubRole::None);
}

// --- the profile popup's name-and-picture block --------------------------------------------

void PlayerInfoWidget::Refresh(const PlayerProfileData& profile) {
    if (m_playerNameWidget) m_playerNameWidget->Setup(profile.m_displayName, ProfileWidgetsNameColour(profile.m_pitPassProId, m_nameTextColour));
    if (m_profilePicture) m_profilePicture->LoadFBProfilePic(profile.m_socialId, profile.m_frameId);
    if (m_clubBlock) m_clubBlock->SetActive(profile.m_clubData.has_value());
    if (!profile.m_clubData) return;
    if (m_clubName) m_clubName->SetText(profile.m_clubData->m_clubName);
    if (m_clubBadge) m_clubBadge->Set(profile.m_clubData->m_clubBadge);
}

// --- the statistics row --------------------------------------------------------------------

bool UIPlayerProfileStatScrollItem::SetIndex(int index) {
    QZScrollRectItem::SetIndex(index);
    const PlayerStatsDTO* stats = m_popup != nullptr ? m_popup->PlayerStats().get() : nullptr;
    const std::optional<ProfileStatRow> row = ProfileStatRowAt(
        stats, index, [](std::string_view key) { return QuarnText::Localise(key); },
        [](const std::string& line) { QZLogUtil::LogError(k_logSection, line); });
    if (!row) return false;
    if (m_nameLabel) m_nameLabel->SetText(row->name);
    if (m_valueLabel) m_valueLabel->SetText(row->value);
    return true;
}

}  // namespace pitlune
