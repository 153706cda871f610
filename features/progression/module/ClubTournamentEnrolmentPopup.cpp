/*
 * Builds the enrolment popup's template and runs its two buttons. UseClubTournamentEnrolmentPopup
 * has to register the builder before OpenClubTournamentEnrolmentPopup can show anything; the
 * opened popup then receives its payload in OnDataReceived, which fills the description and
 * reports the view. The payload's MovedOn flag is shared with the opener and tells it whether the
 * player left for the clubs or just closed the popup.
 */
#include "features/progression/module/ClubTournamentEnrolmentPopup.h"
#include "features/progression/module/ClubTournamentAnalytics.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "engine/GameObject.h"
#include "features/home/module/HomeRowTypes.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/TemplateBoxes.h"

#include <string>

namespace pitlune {

namespace {

constexpr kiln::Color kEnrolmentBackdrop{0.20f, 0.10f, 0.26f, 1.0f};
constexpr kiln::Color kEnrolmentButton{0.15f, 0.55f, 0.30f, 1.0f};
constexpr kiln::Color kEnrolmentClose{0.35f, 0.20f, 0.20f, 1.0f};

void BuildEnrolmentPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    template_boxes::Panel(canvas, "Backdrop", {0.1f, 0.2f, 0.8f, 0.6f}, kEnrolmentBackdrop);
    // The component is added before the description and buttons, because their addresses are
    // stored in its fields as they are made.
    auto& popup = root.AddComponent<UIGameClubTournamentEnrolmentPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::ClubTournamentInfoPopup);
    template_boxes::WhiteLabel(canvas, "Title", {0.15f, 0.68f, 0.7f, 0.08f}).SetText("CLUB_TOURNAMENT_ENROLMENT_TITLE");
    // A literal label, since OnDataReceived sets a text that is already localised; the title above
    // is given a key instead.
    popup.m_description = &template_boxes::LiteralWhiteLabel(canvas, "Description", {0.15f, 0.48f, 0.7f, 0.16f});
    popup.m_createOrJoinButton = &template_boxes::ButtonPanel(canvas, "CreateOrJoinClubButton", {0.3f, 0.34f, 0.4f, 0.08f}, kEnrolmentButton);
    template_boxes::Caption(*popup.m_createOrJoinButton, "CLUB_TOURNAMENT_ENROLMENT_CREATE_OR_JOIN");
    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.35f, 0.23f, 0.3f, 0.07f}, kEnrolmentClose);
    template_boxes::Caption(*popup.m_closeButton, "CLUB_TOURNAMENT_ENROLMENT_CLOSE");
}

}  // namespace

// The copy constructor copies the three pointers as they stand, still aimed at the source's
// widgets. A new widget field needs a line both there and here.
void UIGameClubTournamentEnrolmentPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_description);
    remap(m_createOrJoinButton);
    remap(m_closeButton);
}

void UIGameClubTournamentEnrolmentPopup::Awake() {
    QuarnPopupBase::Awake();
    if (m_createOrJoinButton != nullptr) m_createOrJoinButton->onClick.AddListener([this] { OnCreateOrJoinClubButtonClicked(); });
    if (m_closeButton != nullptr) m_closeButton->onClick.AddListener([] { QuarnScreenManager::ClosePopup(PopupNames::ClubTournamentInfoPopup); });
}

// The description names the members a club needs to enter the tournament.
void UIGameClubTournamentEnrolmentPopup::OnDataReceived(const std::shared_ptr<ClubTournamentEnrolmentPayload>& data) {
    QuarnPopupBase::OnDataReceived(data);
    // A missing model or tournament shows as 0 members instead of stopping the popup.
    const int32_t members = data->Model && data->Model->ClubTournament ? data->Model->ClubTournament->MinimumClubMembersRequired : 0;
    if (m_description != nullptr)
        m_description->SetText(QuarnText::Localise(std::string_view("CLUB_TOURNAMENT_ENROLMENT_BODY"), std::to_string(members)));
    if (data->Model) LogClubTournamentScreenViewed(*data->Model, kClubTournamentCreateJoinClub);
}

void UIGameClubTournamentEnrolmentPopup::OnCreateOrJoinClubButtonClicked() {
    // Raised before the popup closes, because the opener's close callback reads it: set
    // afterwards, the callback could still find false and take the player home.
    if (const auto& data = Data(); data && data->MovedOn) *data->MovedOn = true;
    QuarnScreenManager::ClosePopup(PopupNames::ClubTournamentInfoPopup);
    // When the game's main screens manager is not this row, the button does no more than close the
    // popup.
    if (auto* row = dynamic_cast<MainScreensRow*>(Game::MainScreensStateManager())) row->Get().GoToClubsScreen();
}

void OpenClubTournamentEnrolmentPopup(std::shared_ptr<QZ::ClubTournaments::ClubTournamentInfoModel> model,
                                      std::shared_ptr<bool> movedOn) {
    QuarnScreenManager::OpenPopup(PopupNames::ClubTournamentInfoPopup,
                                  std::make_shared<ClubTournamentEnrolmentPayload>(std::move(model), std::move(movedOn)));
}

void UseClubTournamentEnrolmentPopup() { ScreenTemplates::UsePopup(PopupNames::ClubTournamentInfoPopup, BuildEnrolmentPopup); }

}  // namespace pitlune
