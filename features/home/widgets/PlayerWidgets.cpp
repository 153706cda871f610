/*
 * Shows flag counts, names and pictures of a player, a rival or a score entry on the home screen.
 * While enabled, a widget subscribes to the events of its profile type, and each event calls
 * UpdateInfo, which reads the profile through the installed hooks and fills the labels or images.
 * Names go on to PlayerNameWidget, which picks their colour by animator trigger. A picture widget
 * can also leave its profile and show a given sprite, or one fetched later; it holds a weak handle
 * for that fetch, so a picture arriving after its destruction is dropped.
 */
#include "features/home/widgets/PlayerWidgets.h"

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "features/home/bars/HomeBars.h"
#include "features/progression/IProgressionServices.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"

#include <stdexcept>

namespace pitlune {

namespace {

// The handler holds the widget by reference, so the subscription has to be cancelled before the
// widget goes; OnDisable does that.
RouterSubscription SubscribeUpdate(UIShowPlayerInfoBase& widget, EventValue code) {
    return RouterSubscription(EventRouter::Global(), EventRouter::Handler0([&widget] { widget.UpdateInfo(); }),
                              std::vector<EventValue>{code});
}

}  // namespace

// --- profile binding ---------------------------------------------------------------------

std::shared_ptr<PlayerProfile> UIShowPlayerInfoBase::Profile() const {
    // A score entry is given its content directly. The null result makes the UpdateInfo methods
    // here return without touching what is shown.
    if (m_profileType == PlayerProfileType::ScoreEntry) return nullptr;
    const auto& hooks = PlayerWidgetProfiles::Hooks();
    return hooks.profile ? hooks.profile(m_profileType) : nullptr;
}

void UIShowPlayerInfoBase::OnEnable() {
    // Clearing first keeps a repeated enable from subscribing twice and updating twice per event.
    DisposeSubscriptions();
    switch (m_profileType) {
        case PlayerProfileType::Player:
            m_profileChangeSubscriptions.push_back(SubscribeUpdate(*this, QZEventCode::ProfileDataChanged));
            m_profileChangeSubscriptions.push_back(
                SubscribeUpdate(*this, PitPassEventCodes::Network_ReceivedPitPassPlayerData));
            UpdateInfo();
            break;
        case PlayerProfileType::Rival:
            m_profileChangeSubscriptions.push_back(SubscribeUpdate(*this, MultiplayerEventCode::RivalInfoUpdated));
            // The rival may not be known yet; the first update then comes with RivalInfoUpdated.
            if (Profile()) UpdateInfo();
            break;
        case PlayerProfileType::ScoreEntry:
            // Listens to both sources because SetToPlayerProfile and SetToRivalProfile change the
            // type without a new OnEnable. Until then Profile() is null and the events change
            // nothing.
            m_profileChangeSubscriptions.push_back(SubscribeUpdate(*this, QZEventCode::ProfileDataChanged));
            m_profileChangeSubscriptions.push_back(SubscribeUpdate(*this, MultiplayerEventCode::RivalInfoUpdated));
            break;
    }
}

void UIShowPlayerInfoBase::OnDisable() { DisposeSubscriptions(); }

void UIShowPlayerInfoBase::DisposeSubscriptions() {
    for (RouterSubscription& subscription : m_profileChangeSubscriptions) subscription.Cancel();
    m_profileChangeSubscriptions.clear();
}

// --- flags -------------------------------------------------------------------------------

void UIShowPlayerAllFlags::UpdateInfo() {
    const std::shared_ptr<PlayerProfile> profile = Profile();
    // Without a profile the labels keep their last values.
    if (!profile) return;
    if (m_currentFlagsLabel) m_currentFlagsLabel->SetText(WidgetText::Amount(profile->FlagCount));
    if (m_maxFlagsLabel) m_maxFlagsLabel->SetText(WidgetText::Amount(profile->HighestFlagCount));
}

void UIShowPlayerFlags::Awake() {
    // A text assigned beforehand wins; otherwise the one on the same object is used. Either kind
    // may be missing, and UpdateInfo fills those it has.
    if (!m_text) m_text = kiln::Ref<QuarnText>(GetComponent<QuarnText>());
    if (!m_textPro) m_textPro = kiln::Ref<QuarnTextPro>(GetComponent<QuarnTextPro>());
}

void UIShowPlayerFlags::UpdateInfo() {
    const std::shared_ptr<PlayerProfile> profile = Profile();
    if (!profile) return;
    const std::string number = WidgetText::Amount(ShowHighestFlags ? profile->HighestFlagCount : profile->FlagCount);
    // With no formatting key the bare number is shown; otherwise the number is passed into the
    // localised text.
    const std::string text = FormattingLoc.empty() ? number : QuarnText::Localise(std::string_view(FormattingLoc), number);
    if (m_text) m_text->SetText(text);
    if (m_textPro) m_textPro->SetText(text);
}

// --- names -------------------------------------------------------------------------------

void UIShowPlayerNameBase::UpdateInfo() {
    const std::shared_ptr<PlayerProfile> profile = Profile();
    if (!profile) return;
    std::string name = profile->GetFormattedRaceName();
    bool canShowGolden = profile->HasCurrentPremiumPitPass;
    // A rival without a name is still being searched for. The placeholder takes the name's place
    // and is not golden, even if the profile has the premium pass.
    if (m_profileType == PlayerProfileType::Rival && name.empty()) {
        name = QuarnText::Localise(std::string_view(k_findingOpponentKey));
        canShowGolden = false;
    }
    // Runs after the placeholder is chosen, so that text gets the formatting too.
    if (!m_formattingLoc.empty()) name = QuarnText::Localise(std::string_view(m_formattingLoc), name);
    SetName(name, canShowGolden);
}

void UIShowPlayerName::SetName(const std::string& name, bool canShowGolden) {
    if (!m_playerNameWidget) return;
    // Golden overrides the colour set on this widget, which applies to the other names.
    m_playerNameWidget->Setup(name, canShowGolden ? PlayerNameWidget::TextColour::Golden : m_nameTextColour);
}

void UIShowPlayerNameSimple::SetName(const std::string& name, bool /*canShowGolden*/) { m_playerName.SetText(name); }

PlayerNameWidget::~PlayerNameWidget() = default;

void PlayerNameWidget::Awake() {
    // The colour is triggered in Setup alone, so the animator has to keep its state while disabled
    // or the style would depend on a new Setup.
    if (m_nameAnimator) m_nameAnimator->SetKeepAnimatorControllerStateOnDisable(true);
}

// An assigned style animator comes first. Otherwise an adapter over the name animator is made on
// first use and kept, and with neither the result is null and the name goes unstyled.
IBarAnimator* PlayerNameWidget::StyleAnimator() {
    if (m_styleAnimator) return m_styleAnimator;
    if (!m_nameAnimator) return nullptr;
    if (!m_ownAnimator) m_ownAnimator = std::make_unique<AnimatedUIBarAnimator>(*m_nameAnimator);
    return m_ownAnimator.get();
}

void PlayerNameWidget::Setup(const std::string& playerName, TextColour textColour) {
    if (!m_nameText) {
        QZLogUtil::LogError(k_logSection, "Golden Text is null and needs to be set on " + GetName());
        return;
    }
    // The name is written before the colour is chosen, so an unsupported colour still leaves the
    // right name on screen.
    m_nameText->SetText(playerName);
    const char* trigger = nullptr;
    switch (textColour) {
        case TextColour::Black: trigger = k_defaultNameBlack; break;
        case TextColour::White: trigger = k_defaultNameWhite; break;
        case TextColour::Golden: trigger = k_goldenName; break;
    }
    // Reached with a number outside the enum, which matches no case. The animator keeps its
    // current style.
    if (trigger == nullptr) {
        QZLogUtil::LogException(k_logSection,
                                std::out_of_range("Unsupported text colour: " +
                                                  std::to_string(static_cast<int32_t>(textColour))));
        return;
    }
    IBarAnimator* animator = StyleAnimator();
    if (!animator) return;
    // All three are reset first, so a trigger still pending from an earlier Setup cannot compete.
    // Black followed by golden before the animator reacts leaves just golden set.
    animator->ResetTrigger(k_defaultNameBlack);
    animator->ResetTrigger(k_defaultNameWhite);
    animator->ResetTrigger(k_goldenName);
    animator->SetTrigger(trigger);
}

// --- pictures ----------------------------------------------------------------------------

UIShowPlayerProfilePicture::UIShowPlayerProfilePicture(const UIShowPlayerProfilePicture& other)
    : UIShowPlayerInfoBase(other),
      m_image(other.m_image),
      m_frame(other.m_frame),
      m_seasonLabel(other.m_seasonLabel),
      m_useLargeFrame(other.m_useLargeFrame) {}

UIShowPlayerProfilePicture::~UIShowPlayerProfilePicture() { m_onFacebookProfilePicSuccess = nullptr; }

void UIShowPlayerProfilePicture::Awake() {
    // The object stays active from here on; ShowFrame shows or hides the frame through the
    // component's enabled state.
    if (m_frame) m_frame->GetGameObject().SetActive(true);
    if (m_seasonLabel) m_seasonLabel->SetEnabled(false);
}

// A picture arriving from now on finds the widget gone.
void UIShowPlayerProfilePicture::OnDestroy() {
    UIShowPlayerInfoBase::OnDestroy();
    m_onFacebookProfilePicSuccess = nullptr;
    // Expires the weak handle held by a running fetch, whose callback then returns at once.
    m_self.reset();
}

UIShowPlayerProfilePicture::SpritePtr UIShowPlayerProfilePicture::DefaultImage() {
    const auto& hooks = PlayerProfile::Hooks();
    return hooks.defaultImage ? hooks.defaultImage() : nullptr;
}

void UIShowPlayerProfilePicture::ShowFrame(SpritePtr frameSprite) {
    if (!m_frame) return;
    // Taken before the move, after which frameSprite no longer tells whether there was a frame.
    const bool shown = frameSprite != nullptr;
    m_frame->SetSprite(std::move(frameSprite));
    m_frame->SetEnabled(shown);
}

void UIShowPlayerProfilePicture::UpdateInfo() {
    const std::shared_ptr<PlayerProfile> profile = Profile();
    if (!profile) return;
    // Looked up on the first update that has a profile, if no image was assigned.
    if (!m_image) m_image = kiln::Ref<kiln::Image>(GetComponent<kiln::Image>());
    if (m_image) m_image->SetSprite(profile->ProfilePic());
    ShowFrame(m_useLargeFrame ? profile->LargeFrame() : profile->SmallFrame());
}

// Updates at once instead of waiting for the next profile event, which may be long in coming.
void UIShowPlayerProfilePicture::SetToPlayerProfile() {
    m_profileType = PlayerProfileType::Player;
    UpdateInfo();
}

void UIShowPlayerProfilePicture::SetToRivalProfile() {
    m_profileType = PlayerProfileType::Rival;
    UpdateInfo();
}

// Leaves the profile first, so that a later profile event does not overwrite the given sprite. A
// null sprite shows the default image, and the frame is hidden either way.
void UIShowPlayerProfilePicture::SetSprite(SpritePtr sprite) {
    m_profileType = PlayerProfileType::ScoreEntry;
    if (m_image) m_image->SetSprite(sprite ? std::move(sprite) : DefaultImage());
    ShowFrame(nullptr);
}

void UIShowPlayerProfilePicture::ResetSpriteAndFrame() {
    m_profileType = PlayerProfileType::ScoreEntry;
    if (m_image) m_image->SetSprite(DefaultImage());
    ShowFrame(nullptr);
}

void UIShowPlayerProfilePicture::SetSpriteAndFrame(SpritePtr sprite, const std::string& frameId) {
    m_profileType = PlayerProfileType::ScoreEntry;
    // Without a sprite the default image is shown and the frame is left as it is; frameId is not
    // looked up.
    if (!sprite) {
        if (m_image) m_image->SetSprite(DefaultImage());
        return;
    }
    if (m_image) m_image->SetSprite(std::move(sprite));
    const auto& hooks = PlayerProfile::Hooks();
    ShowFrame(hooks.frame ? hooks.frame(frameId, false) : nullptr);
}

// Unlike the overload with a frame id, a null sprite here keeps the current picture. A null frame
// hides the frame component but leaves its sprite in place.
void UIShowPlayerProfilePicture::SetSpriteAndFrame(SpritePtr sprite, SpritePtr frameSprite) {
    m_profileType = PlayerProfileType::ScoreEntry;
    if (sprite && m_image) m_image->SetSprite(std::move(sprite));
    if (!m_frame) return;
    const bool shown = frameSprite != nullptr;
    if (shown) m_frame->SetSprite(std::move(frameSprite));
    m_frame->SetEnabled(shown);
}

void UIShowPlayerProfilePicture::LoadFBProfilePic(const std::string& socialId, const std::string& frameId) {
    // With no social id there is nothing to fetch, so the default image gets the frame directly.
    if (socialId.empty()) {
        SetSpriteAndFrame(DefaultImage(), frameId);
        return;
    }
    // Clears the previous picture and frame, so the default image shows while the fetch runs, and
    // stays if there is no fetch hook.
    ResetSpriteAndFrame();
    // Stored in the widget and not passed to the fetch, so OnDestroy can drop it. It captures the
    // widget and must not outlive it.
    m_onFacebookProfilePicSuccess = [this, frameId](const Picture& texture) {
        if (!m_image) return;
        if (!texture) {
            QZLogUtil::LogWarning("No Facebook profile picture found...");
            SetSpriteAndFrame(DefaultImage(), frameId);
            return;
        }
        const float width = static_cast<float>(texture->width());
        const float height = static_cast<float>(texture->height());
        // The rectangle covers the whole texture, and the pivot is its centre: a 200 by 100
        // picture gives {0, 0, 200, 100} with the pivot at 100, 50.
        SetSpriteAndFrame(kiln::Sprite::Create(texture, kiln::Rect{0.0f, 0.0f, width, height}, {0.5f, 0.5f}), frameId);
    };
    const auto& hooks = PlayerProfile::Hooks();
    if (!hooks.fetchPicture) return;
    // The handler in force when the picture arrives, not the one of this call.
    hooks.fetchPicture(socialId, [weak = std::weak_ptr<UIShowPlayerProfilePicture*>(m_self)](Picture texture) {
        const std::shared_ptr<UIShowPlayerProfilePicture*> self = weak.lock();
        // The lock fails once OnDestroy has reset m_self, so the widget is not reached after that.
        if (!self) return;
        UIShowPlayerProfilePicture& widget = **self;
        if (widget.m_onFacebookProfilePicSuccess) widget.m_onFacebookProfilePicSuccess(texture);
    });
}

// --- picture tiles -----------------------------------------------------------------------

void UIProfilePictureItem::Show(SpritePtr sprite, std::function<void(UIProfilePictureItem&)> onSelect) {
    // Sprite and handler are replaced together, so a tile that is shown again does not call the
    // handler of its former picture.
    m_sprite = std::move(sprite);
    m_onSelect = std::move(onSelect);
    if (m_pictureImage) m_pictureImage->SetSprite(m_sprite);
}

void UIProfilePictureItem::SetSelected(bool isSelected) {
    if (!m_frameImage) return;
    // White leaves the frame's own colours; the grey of 0.5 dims an unselected one while keeping
    // it opaque.
    m_frameImage->SetColor(isSelected ? kiln::Color{1.0f, 1.0f, 1.0f, 1.0f} : kiln::Color{0.5f, 0.5f, 0.5f, 1.0f});
}

void UIProfilePictureItem::Select() {
    // The tile passes itself, so one handler can serve many tiles and still know which was chosen.
    if (m_onSelect) m_onSelect(*this);
}

}  // namespace pitlune
