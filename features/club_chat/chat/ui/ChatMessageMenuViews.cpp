/*
 * Turns clicks on a chat message's menu and on the report popup into calls on ChatMessageMenu or
 * on callbacks supplied by the owner. The menu needs Init once and Configure for each message; its
 * report button opens the popup and hands over an action that closes the menu. The popup keeps
 * that action when its own report button is pressed and runs it from the closeMenu callback of its
 * flows. Those flows are built on first use from services fetched anew at each opening. The two
 * Build functions create the objects and connect their references.
 */
#include "features/club_chat/chat/ui/ChatMessageMenuViews.h"

#include "app/QZEventCode.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/TemplateBoxes.h"

namespace Quarn::Clubs::Chat {

namespace {

namespace template_boxes = pitlune::template_boxes;

// Logs to the engine under a section, for flows whose owner gave no logger.
class SectionLogger : public pitlune::ILogger {
public:
    explicit SectionLogger(std::string section) : m_section(std::move(section)) {}
    void Log(const std::string& m) override { pitlune::QZLogUtil::Log(m_section, m); }
    void LogWarning(const std::string& m) override { pitlune::QZLogUtil::LogWarning(m_section, m); }
    void LogError(const std::string& m) override { pitlune::QZLogUtil::LogError(m_section, m); }
    // Only the text of what() is kept, logged as an error under the same section.
    void LogException(const std::exception& e) override { pitlune::QZLogUtil::LogError(m_section, e.what()); }

private:
    std::string m_section;
};

}  // namespace

// --- long press -------------------------------------------------------------------------------

void UIChatMessageLongPress::Update() {
    // Unscaled time keeps the press length the same when the game's time scale changes. The
    // listener is updated before the callback is looked at, so it follows the press even while no
    // callback is set.
    const float delta = GetGameObject().GetEngine().GetTime().GetUnscaledDeltaTime();
    if (m_listener.Update(delta, interactable) && onLongPress) onLongPress();
}

// --- the menu ---------------------------------------------------------------------------------

UIQZClubChatMessageControlMenu::UIQZClubChatMessageControlMenu(const UIQZClubChatMessageControlMenu& other)
    : kiln::Component(other),
      m_menuRectTransform(other.m_menuRectTransform),
      m_profileButtonRoot(other.m_profileButtonRoot),
      m_reportButtonRoot(other.m_reportButtonRoot),
      m_muteButtonAnimator(other.m_muteButtonAnimator),
      m_profileButton(other.m_profileButton),
      m_muteButton(other.m_muteButton),
      m_reportButton(other.m_reportButton) {}

// The copy constructor takes over the source's references, and this passes each of them to the
// remap. A new reference field has to be added in both places. The flows and services are not
// copied, so a copy needs its own Init.
void UIQZClubChatMessageControlMenu::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_menuRectTransform);
    remap(m_profileButtonRoot);
    remap(m_reportButtonRoot);
    remap(m_muteButtonAnimator);
    remap(m_profileButton);
    remap(m_muteButton);
    remap(m_reportButton);
}

// Call this once per instance: it adds listeners without looking for existing ones, so a second
// call would make one click on the mute button act twice. A button that is not set is skipped.
void UIQZClubChatMessageControlMenu::Init(std::shared_ptr<ChatMessageMenu> flows, ChatMenuViewServices services) {
    m_flows = std::move(flows);
    m_services = std::move(services);
    if (kiln::Button* b = m_profileButton.Get()) b->onClick.AddListener([this] { OnProfileButtonClicked(); });
    if (kiln::Button* b = m_muteButton.Get()) b->onClick.AddListener([this] { OnMuteButtonClicked(); });
    if (kiln::Button* b = m_reportButton.Get()) b->onClick.AddListener([this] { OnReportButtonClicked(); });
}

// The profile button is hidden first and shown again only for a club member, so nothing is left
// over from the previous message. A null model or a missing isClubMember callback leaves it
// hidden.
void UIQZClubChatMessageControlMenu::Configure(const ViewModelPtr& model) {
    m_model = model;
    kiln::GameObject* profile = m_profileButtonRoot.Get();
    if (profile != nullptr) profile->SetActive(false);
    if (model && m_services.isClubMember && m_services.isClubMember(model->QuarnId)) {
        if (m_services.loadProfilePicture) m_services.loadProfilePicture(model->QuarnId);
        if (profile != nullptr) profile->SetActive(true);
    }
    // The mute button's look follows the model from the next frame on (a restart drops the wait).
    m_mutedUpdateAfterFrame = GetGameObject().GetEngine().GetTime().GetFrameCount();
}

// Acts once per Configure: if that ran in frame 10, an Update in frame 10 returns early and the
// one in frame 11 sets the parameter. The wait is cleared even when there is no animator or model,
// so it is not tried again each frame.
void UIQZClubChatMessageControlMenu::Update() {
    if (!m_mutedUpdateAfterFrame || GetGameObject().GetEngine().GetTime().GetFrameCount() <= *m_mutedUpdateAfterFrame) return;
    m_mutedUpdateAfterFrame.reset();
    if (kiln::Animator* animator = m_muteButtonAnimator.Get(); animator != nullptr && m_model) {
        animator->SetBool(k_isMutedParameter, m_model->IsMuted);
    }
}

// The order matters: the menu is first placed at the message's position, and only then is its
// anchored position read and lowered by half the message's height. For a message 80 units high the
// menu ends up 40 units lower.
void UIQZClubChatMessageControlMenu::UpdatePosition(const kiln::RectTransform& messageView) {
    kiln::RectTransform* menu = m_menuRectTransform.Get();
    if (menu == nullptr) return;
    menu->GetTransform().SetPosition(messageView.GetTransform().GetPosition());
    kiln::Vector2 local = menu->GetAnchoredPosition();
    local.y -= messageView.GetRect().height * 0.5f;
    menu->SetAnchoredPosition(local);
}

// Without a club or a model nothing happens and the menu stays open. An author who is not a club
// member is logged as an error, and the menu closes all the same.
void UIQZClubChatMessageControlMenu::OnProfileButtonClicked() {
    const std::optional<PlayerClub> club = m_services.playerClub ? m_services.playerClub() : std::nullopt;
    if (!club || !m_model) return;
    if (m_services.isClubMember && m_services.isClubMember(m_model->QuarnId)) {
        if (m_services.openMemberProfile) m_services.openMemberProfile(m_model->QuarnId);
    } else {
        pitlune::QZLogUtil::LogError(k_logSectionName, "Can't find player with ID " + m_model->QuarnId.ToString() +
                                                           " among club members. Club ID: " + club->clubId.ToString());
    }
    CloseMenu();
}

// The menu stays open while the popup is up; it closes only when the popup runs the action passed
// here. The reason given is always Spam.
void UIQZClubChatMessageControlMenu::OnReportButtonClicked() {
    if (!m_model || !m_services.openReport) return;
    m_services.openReport(m_model, ClubChatReportType::Spam, [this] { CloseMenu(); });
}

void UIQZClubChatMessageControlMenu::OnMuteButtonClicked() {
    if (m_model && m_flows) m_flows->OnMuteButtonClicked(*m_model);
}

// Hides nothing directly: it only routes the event, and whoever handles that event hides the menu.
void UIQZClubChatMessageControlMenu::CloseMenu() {
    pitlune::EventRouter::Global().RouteEvent(pitlune::QZEventCode::HideClubChatMessageControlMenu);
}

// Builds the menu inactive and without behaviour: the buttons do nothing until Init adds their
// listeners. Each panel is given as left, bottom, width and height in fractions of its parent, so
// the three buttons span 0.02 to 0.32, 0.35 to 0.65 and 0.68 to 0.98.
UIQZClubChatMessageControlMenu& BuildChatMessageControlMenu(kiln::GameObject& root) {
    kiln::RectTransform& rect = kiln::EnsureRectTransform(root);
    rect.SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {360.0f, 120.0f}, {0.5f, 0.5f});
    root.AddComponent<pitlune::QuarnImage>().SetColor(ChatMenuColours::Menu);
    auto& menu = root.AddComponent<UIQZClubChatMessageControlMenu>();
    menu.m_menuRectTransform = &rect;
    kiln::Button& profile = template_boxes::ButtonPanel(root, "ProfileButton", {0.02f, 0.1f, 0.3f, 0.8f}, ChatMenuColours::ProfileButton);
    menu.m_profileButtonRoot = &profile.GetGameObject();
    menu.m_profileButton = &profile;
    kiln::Button& mute = template_boxes::ButtonPanel(root, "MuteButton", {0.35f, 0.1f, 0.3f, 0.8f}, ChatMenuColours::MuteButton);
    menu.m_muteButton = &mute;
    // The mute button's look: mute, or unmute while "IsMuted" holds.
    auto looks = std::make_shared<kiln::AnimatorController>("MuteButton");
    const int layer = looks->AddLayer("Base Layer");
    looks->SetDefaultState(layer, looks->AddState(layer, "Mute", 0.0f, true));
    // Update sets this parameter through the same constant, so the name has to be changed there
    // and not here.
    looks->AddParameter(std::string(UIQZClubChatMessageControlMenu::k_isMutedParameter), kiln::AnimatorControllerParameterType::Bool);
    kiln::Animator& animator = mute.GetGameObject().AddComponent<kiln::Animator>();
    animator.SetRuntimeAnimatorController(std::move(looks));
    menu.m_muteButtonAnimator = &animator;
    kiln::Button& report = template_boxes::ButtonPanel(root, "ReportButton", {0.68f, 0.1f, 0.3f, 0.8f}, ChatMenuColours::ReportButton);
    menu.m_reportButtonRoot = &report.GetGameObject();
    menu.m_reportButton = &report;
    root.SetActive(false);
    return menu;
}

// --- the report popup ---------------------------------------------------------------------------

QZClubChatReportMessageReviewPopup::QZClubChatReportMessageReviewPopup(const QZClubChatReportMessageReviewPopup& other)
    : QuarnPopupBase(other),
      m_reportButton(other.m_reportButton),
      m_guidelinesButton(other.m_guidelinesButton),
      m_makeServices(other.m_makeServices) {}

// The base class remaps its own references first. The service factory is a plain function and
// needs no remapping; a copy shares it and so can fetch services of its own.
void QZClubChatReportMessageReviewPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_reportButton);
    remap(m_guidelinesButton);
}

// Runs at every opening. Dropping the flows makes the next click build them from the services just
// fetched instead of the previous ones. A missing factory gives empty services, and a missing
// logger is replaced, so the flows get a logger in either case. The listener counts keep a second
// opening from binding the buttons twice.
void QZClubChatReportMessageReviewPopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    m_services = m_makeServices ? m_makeServices() : ReportPopupServices{};
    if (!m_services.logger) m_services.logger = std::make_shared<SectionLogger>(k_logSectionName);
    m_flows.reset();
    // Bound once per instance: the template's copy carries no listeners of its own.
    if (kiln::Button* b = m_reportButton.Get(); b != nullptr && b->onClick.GetListenerCount() == 0) {
        b->onClick.AddListener([this] { OnReportButtonClicked(); });
    }
    if (kiln::Button* b = m_guidelinesButton.Get(); b != nullptr && b->onClick.GetListenerCount() == 0) {
        b->onClick.AddListener([this] { OnReadGuidelinesClicked(); });
    }
}

// Needs OnWillTransitionIn to have run, since the services are copied into the flows here. The
// callbacks hold only a weak reference to the popup's alive token: an answer that arrives after
// the popup is destroyed finds it expired and does nothing.
ChatMessageMenu& QZClubChatReportMessageReviewPopup::Flows() {
    if (m_flows) return *m_flows;
    std::weak_ptr<bool> alive = m_alive;
    ChatMenuScreens screens;
    screens.openLoading = m_services.openLoading;
    screens.closeLoading = m_services.closeLoading;
    screens.openRules = m_services.openRules;
    screens.closeReportPopup = [this, alive] {
        if (alive.lock()) Close();
    };
    // After the popup closed: the opener's action (the menu's CloseMenu), taken at the report's answer.
    screens.closeMenu = [this, alive] {
        if (!alive.lock()) return;
        // Emptied before it is called, so the action runs at most once per report even if the call
        // leads back here.
        if (auto reported = std::exchange(m_onReported, nullptr)) reported();
    };
    m_flows = std::make_unique<ChatMessageMenu>(m_services.requests, std::move(screens), m_services.logger);
    return *m_flows;
}

void QZClubChatReportMessageReviewPopup::OnReportButtonClicked() {
    if (!HasData() || !Data()->MessageModel) return;
    const std::optional<PlayerClub> club = m_services.playerClub ? m_services.playerClub() : std::nullopt;
    // Kept alive for the answer: the popup's data may be replaced by another opening meanwhile.
    const std::shared_ptr<ReportMessageReviewData> data = Data();
    // Stored before the flows are started, so it is in place even if the answer arrives during the
    // call below. Without club data an empty club is passed on, and the flows have to deal with
    // it.
    m_onReported = data->OnMessageReported;
    Flows().OnReportButtonClicked(*data->MessageModel, data->ReportType, club);
}

void QZClubChatReportMessageReviewPopup::OnReadGuidelinesClicked() { Flows().OnReadGuidelinesClicked(); }

// Puts the panel under the child named Canvas, or directly under the root when there is none. The
// factory is only stored here; it is first called when the popup opens, which is also when the
// buttons get their listeners.
QZClubChatReportMessageReviewPopup& BuildReportMessageReviewPopup(kiln::GameObject& root,
                                                                  std::function<ReportPopupServices()> makeServices) {
    kiln::GameObject* canvas = root.FindChild("Canvas");
    if (canvas == nullptr) canvas = &root;
    kiln::GameObject& panel = template_boxes::Panel(*canvas, "ReportPanel", {0.1f, 0.3f, 0.8f, 0.4f}, ChatMenuColours::Popup);
    auto& popup = root.AddComponent<QZClubChatReportMessageReviewPopup>();
    popup.SetAnimationType(pitlune::ScreenAnimationNames::None);
    popup.SetPopupName(pitlune::PopupNames::ClubPopup_ReportPlayer);
    popup.m_reportButton = &template_boxes::ButtonPanel(panel, "ReportButton", {0.1f, 0.1f, 0.35f, 0.3f}, ChatMenuColours::PopupReportButton);
    popup.m_guidelinesButton = &template_boxes::ButtonPanel(panel, "GuidelinesButton", {0.55f, 0.1f, 0.35f, 0.3f}, ChatMenuColours::GuidelinesButton);
    popup.m_makeServices = std::move(makeServices);
    return popup;
}

}  // namespace Quarn::Clubs::Chat
