/*
 * Shows the club just joined or founded and lets a clubs_ui::ClubJoinCreateConfirmPopup model fade
 * the music around it. The payload arrives in OnDataReceived, which creates the model on first
 * use, hands it the data and fills the texts and badge colours. The transitions then only pass on
 * to the model, so data has to arrive before the popup comes in or there is no model to start the
 * fade.
 */
#include "features/clubs/module/ClubJoinedPopup.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "engine/GameObject.h"
#include "features/clubs/module/ClubUiRow.h"
#include "media/audio/QuarnAudioManager.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnAudioEventCode.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

namespace pitlune {

namespace {

namespace boxes = template_boxes;

constexpr kiln::Color kJoinedBackdrop{0.12f, 0.14f, 0.20f, 1.0f};
// Stands in for both badge colours until a palette and a club are there.
constexpr kiln::Color kJoinedBadgeBlank{0.30f, 0.30f, 0.34f, 1.0f};
constexpr kiln::Color kJoinedContinue{0.15f, 0.55f, 0.30f, 1.0f};

// The badge colour's three channels are taken over and alpha is fixed at 1, so the badge is
// opaque.
kiln::Color Colour(const clubs_ui::BadgeColor& c) { return kiln::Color{c.r, c.g, c.b, 1.0f}; }

void Tint(kiln::GameObject& panel, const std::string& path, kiln::Color colour) {
    kiln::GameObject* object = panel.FindChild(path);
    if (auto* image = object != nullptr ? object->GetComponent<QuarnImage>() : nullptr) image->SetColor(colour);
}

void SetText(kiln::GameObject& panel, const std::string& path, const std::string& shown) {
    kiln::GameObject* object = panel.FindChild(path);
    if (auto* text = object != nullptr ? object->GetComponent<QuarnText>() : nullptr; text != nullptr && text->GetText() != shown) {
        text->SetText(shown);
    }
}

// The badge (its background with the foreground inside) at the top, the "joined" or "founded"
// line and the club's name under it, continue along the bottom.
void BuildJoinedClubPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    boxes::TapBlocker(canvas);  // taps beside the popup reach neither the screen nor the bars
    kiln::GameObject& panel = boxes::Panel(canvas, "Backdrop", {0.1f, 0.2f, 0.8f, 0.6f}, kJoinedBackdrop);
    auto& popup = root.AddComponent<UIGameJoinedClubPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::JoinedClubPopup);
    // The foreground is a child of the badge, so its path is "Badge/Foreground". Its box starts at
    // 0.2 and is 0.6 wide, which centres it with a 0.2 border.
    kiln::GameObject& badge = boxes::Panel(panel, "Badge", {0.38f, 0.62f, 0.24f, 0.32f}, kJoinedBadgeBlank);
    boxes::Panel(badge, "Foreground", {0.2f, 0.2f, 0.6f, 0.6f}, kJoinedBadgeBlank);
    boxes::LiteralWhiteLabel(panel, "InfoText", {0.05f, 0.45f, 0.9f, 0.12f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
    boxes::LiteralWhiteLabel(panel, "ClubName", {0.05f, 0.3f, 0.9f, 0.13f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
    boxes::Caption(boxes::ButtonPanel(panel, "ContinueButton", {0.3f, 0.05f, 0.4f, 0.16f}, kJoinedContinue), "CLUB_JOINED_CONTINUE");
}

}  // namespace

// The close handler captures nothing and closes by name, so it does not depend on the model.
void UIGameJoinedClubPopup::Start() {
    QuarnPopupBase::Start();
    kiln::GameObject* object = GetGameObject().FindChild("Canvas/Backdrop/ContinueButton");
    if (auto* button = object != nullptr ? object->GetComponent<kiln::Button>() : nullptr) {
        button->onClick.AddListener([] { QuarnScreenManager::ClosePopup(PopupNames::JoinedClubPopup); });
    }
}

// Can run again for a later club: the model is kept and only its data, texts and colours are
// replaced.
void UIGameJoinedClubPopup::OnDataReceived(const std::shared_ptr<JoinedClubPopupPayload>& data) {
    QuarnPopupBase::OnDataReceived(data);
    // Built once and not per payload, because a new model would lose the state of a fade still
    // under way.
    if (!m_logic) {
        clubs_ui::ClubJoinCreateConfirmPopup::Audio audio;
        audio.musicVolume = [] { return audio::QuarnAudioManager::MusicVolume(); };
        // Reading the volume asks the audio manager directly, but setting it goes through a routed
        // event.
        audio.setMusicVolume = [](float volume) {
            EventRouter::Global().RouteEvent(QuarnAudioEventCode::SetMusicVolume, EventParameter(volume));
        };
        m_logic = std::make_unique<clubs_ui::ClubJoinCreateConfirmPopup>(MakeGameClubUiServices(), std::move(audio),
                                                                          JoinedClubLook::k_targetFadeOutMusicVolume,
                                                                          JoinedClubLook::k_fadeSpeed);
    }
    // Comes before the texts below, which are read back from the model.
    m_logic->SetData(data->Confirm);
    // Dereferenced without a check: the template must provide "Canvas/Backdrop".
    kiln::GameObject& panel = *GetGameObject().FindChild("Canvas/Backdrop");
    SetText(panel, "InfoText", Game::Localise(m_logic->InfoText().key, m_logic->InfoText().args));
    SetText(panel, "ClubName", m_logic->ClubName());
    kiln::Color background = kJoinedBadgeBlank, foreground = kJoinedBadgeBlank;
    // Without a palette or a club both colours stay blank, and they are still written below, so a
    // reused popup does not keep the last club's badge.
    if (const clubs_ui::ClubBadgePalette* palette = GameClubBadgePalette(); palette != nullptr && data->Confirm.Club) {
        const clubs_ui::ClubBadgePalette::BadgeDisplayData shown = palette->GetDisplayData(data->Confirm.Club->ClubBadge);
        background = Colour(shown.BackgroundColor);
        foreground = Colour(shown.ForegroundColor);
    }
    Tint(panel, "Badge", background);
    Tint(panel, "Badge/Foreground", foreground);
}

void UIGameJoinedClubPopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    if (m_logic) m_logic->TransitionIn();
}

// The model is told to leave but not destroyed, as it still has the music to bring back.
void UIGameJoinedClubPopup::OnWillTransitionOut() {
    QuarnPopupBase::OnWillTransitionOut();
    if (m_logic) m_logic->TransitionOut();
}

void UIGameJoinedClubPopup::OnDestroy() {
    m_logic.reset();
    QuarnPopupBase::OnDestroy();
}

void UseGameJoinedClubPopup() { ScreenTemplates::UsePopup(PopupNames::JoinedClubPopup, BuildJoinedClubPopup); }

}  // namespace pitlune
