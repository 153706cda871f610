/*
 * Pushes club, profile, statistic and medal data into labels, images and animators. Profiles, the
 * running pit pass, the player's own id, club membership and badge layers come from static hooks,
 * read afresh on each call and tested first, so an unbound hook falls back to a default. A list
 * row first decides whether it shows the player: the own row takes its name and picture from the
 * live profile, other rows from the member model. Its highlight needs an active object, so an
 * inactive row leaves a flag for Awake to consume. Widget references may be unset; that part is
 * then skipped.
 */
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

// Golden for the holder of the current pit pass (its event id as GUID text), else the colour.
PlayerNameWidget::TextColour ProfileWidgetsNameColour(const std::string& pitPassProId, PlayerNameWidget::TextColour otherwise) {
    const auto& hooks = PlayerWidgetProfiles::Hooks();
    const std::string current = hooks.currentPitPassId ? hooks.currentPitPassId() : std::string();
    // The empty test matters: with no pass running, a player without a pass id would otherwise
    // match on two empty strings and turn golden.
    return !current.empty() && current == pitPassProId ? PlayerNameWidget::TextColour::Golden : otherwise;
}

// "1,234,567": the number with a separator every three digits.
std::string ProfileWidgetsThousands(int64_t value) {
    // Negating in unsigned arithmetic keeps the lowest int64_t value defined, where a plain -value
    // would overflow.
    const uint64_t magnitude = value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    // Walks from the right so that earlier insertions don't shift later positions. For 1234567, i
    // is 4 and then 1: "1234,567", then "1,234,567". With three digits or fewer i starts at 0 or
    // below and nothing is inserted.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
    return value < 0 ? "-" + digits : digits;
}

}  // namespace

// --- the club badge ------------------------------------------------------------------------

void ClubBadgeWidget::Set(const QZ::Clubs::QZClubBadge& badge) {
    // The first call fetches the bound function and the second runs it. Without a binding, or
    // without layers, the badge keeps its present images.
    const std::optional<ClubBadgeLayers> layers = Drawing() ? Drawing()(badge) : std::nullopt;
    if (!layers) return;
    // The order must match ClubBadgeLayers, bottom to top, because both are walked with the same
    // index; the six entries also keep that index in range.
    kiln::Ref<kiln::Image>* images[] = {&m_backgroundShadow, &m_backgroundOutlineBorder, &m_backgroundOutline,
                                        &m_background,       &m_foregroundBack,          &m_foregroundFront};
    for (std::size_t i = 0; i < layers->size(); ++i) {
        kiln::Image* image = images[i]->Get();
        if (image == nullptr) continue;
        const ClubBadgeLayer& layer = (*layers)[i];
        // An empty or unknown path passes a null sprite, so a layer from the previous badge
        // doesn't linger.
        image->SetSprite(ProfileWidgetsSprite(*this, layer.sprite));
        if (layer.tint) image->SetColor(*layer.tint);
    }
}

// --- the role tag and the member's row -----------------------------------------------------

void ClubRoleWidget::SetRole(QZClubRole role) {
    const auto show = [](kiln::Ref<kiln::GameObject>& tag, bool shown) {
        if (tag) tag->SetActive(shown);
    };
    // Each tag is set on or off from the new role alone, so a change from Member to Captain hides
    // one and shows the other without remembering the old role. A role matching none of the four
    // hides them all.
    show(m_memberTag, role == QZClubRole::Member);
    show(m_viceCaptainTag, role == QZClubRole::ViceCaptain);
    show(m_captainTag, role == QZClubRole::Captain);
    show(m_presidentTag, role == QZClubRole::President);
}

// Swaps black and white for a name on a highlighted row; golden has no opposite and stays golden.
PlayerNameWidget::TextColour ClubMemberInfoWidget::GetOppositeColourForHighlightedText(PlayerNameWidget::TextColour textColour) {
    switch (textColour) {
        case PlayerNameWidget::TextColour::Black: return PlayerNameWidget::TextColour::White;
        case PlayerNameWidget::TextColour::White: return PlayerNameWidget::TextColour::Black;
        case PlayerNameWidget::TextColour::Golden: return PlayerNameWidget::TextColour::Golden;
    }
    return textColour;
}

bool ClubMemberInfoWidget::IsPlayer(const base::Guid& id) const {
    const auto& hooks = PlayerWidgetProfiles::Hooks();
    const base::Guid own = hooks.ownQuarnId ? hooks.ownQuarnId() : base::Guid();
    // An empty own id means no save, and must not match a member whose id is empty too.
    return !own.IsEmpty() && own == id;
}

// Writes the parameter in both directions, so a row reused for another member loses its highlight.
// Being the player isn't enough: club membership must hold as well.
void ClubMemberInfoWidget::SetHighlight(bool isPlayer) {
    const bool inClub = PlayerIsInClub() && PlayerIsInClub()();
    if (m_animator) m_animator->SetBool(k_highlightParameter, inClub && isPlayer);
}

// Applies the highlight that Refresh postponed, using the answer it stored in m_memberIsPlayer.
// Club membership is read now, not at the time of Refresh.
void ClubMemberInfoWidget::Awake() {
    if (!m_shouldSetAsMemberOnAwake || !m_animator) return;
    SetHighlight(m_memberIsPlayer);
    m_shouldSetAsMemberOnAwake = false;
}

// Can be called again on the same row for another member; each call replaces the tap action, which
// may be empty since OnClick tests it.
void ClubMemberInfoWidget::Refresh(const QZClubMemberModel& member, std::function<void()> openPopup) {
    m_onClickAction = std::move(openPopup);
    const base::Guid id = member.QuarnId;
    const bool isPlayer = IsPlayer(id);
    m_memberIsPlayer = isPlayer;
    PlayerNameWidget::TextColour colour = m_nameTextColour;
    if (m_animator) {
        // Decided when the widget wakes if it is not active yet.
        if (!GetGameObject().IsActiveInHierarchy()) {
            m_shouldSetAsMemberOnAwake = true;
        } else {
            // Same condition as in SetHighlight, so the name's colour follows the row's
            // background; the two must change together.
            const bool highlighted = isPlayer && PlayerIsInClub() && PlayerIsInClub()();
            SetHighlight(isPlayer);
            if (highlighted) colour = GetOppositeColourForHighlightedText(m_nameTextColour);
        }
    }
    const auto& hooks = PlayerWidgetProfiles::Hooks();
    if (isPlayer) {
        const std::shared_ptr<PlayerProfile> profile = hooks.profile ? hooks.profile(PlayerProfileType::Player) : nullptr;
        // The own row goes by the profile's premium flag and doesn't compare the member's pass id.
        const bool golden = profile != nullptr && profile->HasCurrentPremiumPitPass;
        if (m_playerNameWidget) {
            m_playerNameWidget->Setup(profile != nullptr ? profile->UserName() : member.DisplayName.value_or(""),
                                      golden ? PlayerNameWidget::TextColour::Golden : colour);
        }
        if (m_profilePicture) m_profilePicture->SetToPlayerProfile();
    } else {
        if (m_playerNameWidget) {
            // Uses the designer's colour directly, as only the player's row can be highlighted and
            // need the swapped one.
            m_playerNameWidget->Setup(member.DisplayName.value_or(""), ProfileWidgetsNameColour(member.PitPassProId.value_or(""), m_nameTextColour));
        }
        if (m_profilePicture) {
            const std::string socialId = member.SocialId.value_or("");
            const std::string frame = member.ProfileFrame.value_or("");
            // Without a social id there is nothing to load, so the default image is set at once,
            // still with the member's own frame.
            if (socialId.empty()) {
                m_profilePicture->SetSpriteAndFrame(PlayerProfile::Hooks().defaultImage ? PlayerProfile::Hooks().defaultImage() : nullptr, frame);
            } else {
                // Reset comes before the load, as the picture may arrive later than this call.
                m_profilePicture->ResetSpriteAndFrame();
                m_profilePicture->LoadFBProfilePic(socialId, frame);
            }
        }
    }
    if (m_rep) m_rep->SetText(ProfileWidgetsThousands(member.Points));
    if (m_roleWidget) m_roleWidget->SetRole(member.ClubRole());
}

// Clears the tap action, so OnClick does nothing after this overload. The reputation label and the
// highlight aren't touched.
void ClubMemberInfoWidget::Refresh(const PlayerProfileData& record) {
    m_onClickAction = nullptr;
    const auto& hooks = PlayerWidgetProfiles::Hooks();
    if (m_playerNameWidget) {
        if (IsPlayer(record.m_quarnId)) {
            // The player's own: the profile's current name, golden while holding the premium pass.
            const std::shared_ptr<PlayerProfile> profile = hooks.profile ? hooks.profile(PlayerProfileType::Player) : nullptr;
            const bool golden = profile != nullptr && profile->HasCurrentPremiumPitPass;
            m_playerNameWidget->Setup(profile != nullptr ? profile->UserName() : record.m_displayName,
                                      golden ? PlayerNameWidget::TextColour::Golden : m_nameTextColour);
        } else {
            m_playerNameWidget->Setup(record.m_displayName, ProfileWidgetsNameColour(record.m_pitPassProId, m_nameTextColour));
        }
    }
    if (m_profilePicture) m_profilePicture->LoadFBProfilePic(record.m_socialId, record.m_frameId);
    // A record without club data gets the role None, which hides all four tags.
    if (m_roleWidget) m_roleWidget->SetRole(record.m_clubData ? record.m_clubData->m_role : QZClubRole::None);
}

// --- the profile popup's name-and-picture block --------------------------------------------

void PlayerInfoWidget::Refresh(const PlayerProfileData& profile) {
    if (m_playerNameWidget) m_playerNameWidget->Setup(profile.m_displayName, ProfileWidgetsNameColour(profile.m_pitPassProId, m_nameTextColour));
    if (m_profilePicture) m_profilePicture->LoadFBProfilePic(profile.m_socialId, profile.m_frameId);
    // Must precede the early return below, so that a block shown for an earlier profile is hidden
    // when this one has no club.
    if (m_clubBlock) m_clubBlock->SetActive(profile.m_clubData.has_value());
    if (!profile.m_clubData) return;
    if (m_clubName) m_clubName->SetText(profile.m_clubData->m_clubName);
    if (m_clubBadge) m_clubBadge->Set(profile.m_clubData->m_clubBadge);
}

// --- the statistics row --------------------------------------------------------------------

bool UIPlayerProfileStatScrollItem::SetIndex(int index) {
    // The base class takes the index first, even when no row is found for it below.
    QZScrollRectItem::SetIndex(index);
    const PlayerStatsDTO* stats = m_popup != nullptr ? m_popup->PlayerStats().get() : nullptr;
    const std::optional<ProfileStatRow> row = ProfileStatRowAt(
        stats, index, [](std::string_view key) { return QuarnText::Localise(key); },
        [](const std::string& line) { QZLogUtil::LogError(k_logSection, line); });
    // Returning false leaves both labels with their previous text.
    if (!row) return false;
    if (m_nameLabel) m_nameLabel->SetText(row->name);
    if (m_valueLabel) m_valueLabel->SetText(row->value);
    return true;
}

// --- a medal -------------------------------------------------------------------------------

void MedalUIGroup::SetupMedal(const std::string& medalSprite, const std::string& flagSprite) {
    m_medalSprite = medalSprite;
    m_flagSprite = flagSprite;
    if (kiln::Image* medal = m_medalImage.Get()) medal->SetSprite(ProfileWidgetsSprite(*this, medalSprite));
    if (kiln::Image* flag = m_medalFlagImage.Get()) {
        // The whole flag object is switched off for an empty path, whereas the medal image stays
        // active and merely gets a null sprite.
        flag->GetGameObject().SetActive(!flagSprite.empty());
        if (!flagSprite.empty()) flag->SetSprite(ProfileWidgetsSprite(*this, flagSprite));
    }
}

}  // namespace pitlune
