#pragma once
// The views of a clubmate's message menu and of the report popup, with their code-built
// templates:
// - `UIChatMessageLongPress` sits on every message row: a press held for the hold duration runs
//   the row's long-press action once (the chat tab opens the menu beside the row);
// - `UIQZClubChatMessageControlMenu` (owned by the chat tab): the sender's profile button
//   (shown only for a member of the player's club), mute or unmute (the button's animator shows
//   which, one frame after the menu was configured) and report; closing routes
//   HideClubChatMessageControlMenu, on which the tab hides it;
// - `QZClubChatReportMessageReviewPopup` ("ClubPopup_ReportPlayer"): the report and the chat's
//   guidelines. A report the backend records closes the popup and then the menu; a refused one
//   closes the popup and leaves the menu open. The guidelines open the rules popup for reading.
// Requests go to the chat manager through the `ChatMessageMenu` flows; every request shows the
// loading popup until it ends. Main thread only.

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/EventSystem.h"
#include "features/club_chat/chat/ChatMessageMenu.h"
#include "ui/core/QuarnPopupBase.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kiln {
class Animator;
class Button;
class GameObject;
class RectTransform;
}  // namespace kiln

namespace Quarn::Clubs::Chat {

// Colours of the menu's and the popup's parts (a capture finds them by these).
struct ChatMenuColours {
    static constexpr kiln::Color Menu{0.18f, 0.20f, 0.26f, 1.0f};
    static constexpr kiln::Color ProfileButton{0.25f, 0.55f, 0.85f, 1.0f};
    static constexpr kiln::Color MuteButton{0.85f, 0.55f, 0.20f, 1.0f};
    static constexpr kiln::Color ReportButton{0.80f, 0.20f, 0.25f, 1.0f};
    static constexpr kiln::Color Popup{0.12f, 0.12f, 0.16f, 1.0f};
    static constexpr kiln::Color PopupReportButton{0.75f, 0.15f, 0.20f, 1.0f};
    static constexpr kiln::Color GuidelinesButton{0.30f, 0.60f, 0.45f, 1.0f};
};

// A press and hold on a row: `onLongPress` runs once per press when it was held for
// `holdDuration` seconds (unscaled frame time) while `interactable` holds.
class UIChatMessageLongPress : public kiln::Component, public kiln::IPointerDownHandler, public kiln::IPointerUpHandler {
public:
    UIChatMessageLongPress() = default;
    UIChatMessageLongPress(const UIChatMessageLongPress& other) : kiln::Component(other), onLongPress(other.onLongPress) {}

    void OnPointerDown(kiln::PointerEventData&) override { m_listener.OnPointerDown(); }
    void OnPointerUp(kiln::PointerEventData&) override { m_listener.OnPointerUp(); }
    void Update() override;

    std::function<void()> onLongPress;
    bool interactable = true;

private:
    QZButtonLongPressListener m_listener;
};

// What the menu reaches beyond the chat manager: the player's club (none outside a club),
// whether a player is a member of it, the profile popup of a member and the profile picture.
struct ChatMenuViewServices {
    std::function<std::optional<PlayerClub>()> playerClub;
    std::function<bool(const base::Guid& player)> isClubMember;
    std::function<void(const base::Guid& member)> openMemberProfile;
    std::function<void(const base::Guid& member)> loadProfilePicture;
    // Opens the report popup (the screen manager's "ClubPopup_ReportPlayer").
    std::function<void(ViewModelPtr model, ClubChatReportType type, std::function<void()> onMessageReported)> openReport;
};

class UIQZClubChatMessageControlMenu : public kiln::Component {
public:
    static constexpr const char* k_logSectionName = "UIQZClubChatMessageControlMenu";
    static constexpr std::string_view k_isMutedParameter = "IsMuted";

    UIQZClubChatMessageControlMenu() = default;
    UIQZClubChatMessageControlMenu(const UIQZClubChatMessageControlMenu& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    // The requests' flows (the chat manager's mute and unmute) and the neighbours.
    void Init(std::shared_ptr<ChatMessageMenu> flows, ChatMenuViewServices services);
    void Configure(const ViewModelPtr& model);
    // Over the message row: the row's position, lowered by half the row's height.
    void UpdatePosition(const kiln::RectTransform& messageView);
    void OnProfileButtonClicked();
    void OnReportButtonClicked();
    void OnMuteButtonClicked();
    // Routes HideClubChatMessageControlMenu.
    void CloseMenu();
    void Update() override;

    const ViewModelPtr& Model() const { return m_model; }

    // Designer data.
    kiln::Ref<kiln::RectTransform> m_menuRectTransform;
    kiln::Ref<kiln::GameObject> m_profileButtonRoot;
    kiln::Ref<kiln::GameObject> m_reportButtonRoot;
    kiln::Ref<kiln::Animator> m_muteButtonAnimator;
    kiln::Ref<kiln::Button> m_profileButton;
    kiln::Ref<kiln::Button> m_muteButton;
    kiln::Ref<kiln::Button> m_reportButton;

private:
    std::shared_ptr<ChatMessageMenu> m_flows;
    ChatMenuViewServices m_services;
    ViewModelPtr m_model;
    std::optional<int64_t> m_mutedUpdateAfterFrame;  // the frame the delayed update waits past
};

// Builds the menu on `root` (hidden until the tab shows it), its buttons bound.
UIQZClubChatMessageControlMenu& BuildChatMessageControlMenu(kiln::GameObject& root);

class ReportMessageReviewData : public pitlune::QuarnPopupData {
public:
    ReportMessageReviewData(ViewModelPtr model, ClubChatReportType type, std::function<void()> onMessageReported)
        : MessageModel(std::move(model)), ReportType(type), OnMessageReported(std::move(onMessageReported)) {}
    ViewModelPtr MessageModel;
    ClubChatReportType ReportType = ClubChatReportType::Spam;
    std::function<void()> OnMessageReported;
};

// What the popup reaches: the chat manager's report and rules text, the loading popup, the
// rules popup, the player's club; members may stay empty.
struct ReportPopupServices {
    ChatMenuRequests requests;
    std::function<void()> openLoading;
    std::function<void()> closeLoading;
    std::function<void(const std::string& rulesText, bool isReviewMode)> openRules;
    std::function<std::optional<PlayerClub>()> playerClub;
    std::shared_ptr<pitlune::ILogger> logger;  // unset: the engine log under the popup's section
};

class QZClubChatReportMessageReviewPopup : public pitlune::QuarnPopupBase<ReportMessageReviewData> {
public:
    static constexpr const char* k_logSectionName = "QZClubChatReportMessageReviewPopup";

    QZClubChatReportMessageReviewPopup() = default;
    QZClubChatReportMessageReviewPopup(const QZClubChatReportMessageReviewPopup& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void OnWillTransitionIn() override;
    void OnReportButtonClicked();
    void OnReadGuidelinesClicked();

    // Designer data.
    kiln::Ref<kiln::Button> m_reportButton;
    kiln::Ref<kiln::Button> m_guidelinesButton;
    std::function<ReportPopupServices()> m_makeServices;

private:
    ChatMessageMenu& Flows();
    ReportPopupServices m_services;
    std::unique_ptr<ChatMessageMenu> m_flows;
    std::function<void()> m_onReported;  // the opener's action of the report in flight
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Adds the popup and its content to a popup template's root (which carries the screen
// manager's popup parts and a "Canvas" child); `makeServices` is asked at every opening.
QZClubChatReportMessageReviewPopup& BuildReportMessageReviewPopup(kiln::GameObject& root,
                                                                  std::function<ReportPopupServices()> makeServices);

}  // namespace Quarn::Clubs::Chat
