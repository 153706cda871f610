/*
 * Builds the help popup's screen, fills its body text and closes it again, all under one popup
 * name. UseClubTournamentHelpPopup ties the builder to that name, and OpenClubTournamentHelpPopup
 * asks the screen manager for the popup with a payload of three numbers. The builder hands the
 * description label and the close button to the component, whose Awake and OnDataReceived then
 * work on them.
 */
#include "features/club_chat/module/ClubTournamentHelpPopup.h"

#include "app/compose/ScreenTemplates.h"
#include "engine/GameObject.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/TemplateBoxes.h"

#include <string>

namespace pitlune {

namespace {

constexpr kiln::Color kHelpBackdrop{0.12f, 0.18f, 0.30f, 1.0f};
constexpr kiln::Color kHelpClose{0.35f, 0.20f, 0.20f, 1.0f};

void BuildHelpPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    // The whole screen shaded: what lies below takes no tap while the popup is open.
    template_boxes::Panel(canvas, "Shade", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.5f});
    template_boxes::Panel(canvas, "Backdrop", {0.1f, 0.2f, 0.8f, 0.6f}, kHelpBackdrop);
    auto& popup = root.AddComponent<UIGameClubTournamentHelpPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::ClubTournamentHelpPopup);
    template_boxes::WhiteLabel(canvas, "Title", {0.15f, 0.68f, 0.7f, 0.08f}).SetText("CLUB_TOURNAMENT_HELP_TITLE");
    popup.m_description = &template_boxes::LiteralWhiteLabel(canvas, "Description", {0.15f, 0.40f, 0.7f, 0.24f});
    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.35f, 0.25f, 0.3f, 0.08f}, kHelpClose);
    template_boxes::Caption(*popup.m_closeButton, "CLUB_TOURNAMENT_HELP_CLOSE");
}

}  // namespace

// The copy constructor takes over the source's widget pointers, so both go through the remap to
// reach the copy's own widgets. A new widget pointer has to be added here and in the copy
// constructor.
void UIGameClubTournamentHelpPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_description);
    remap(m_closeButton);
}

void UIGameClubTournamentHelpPopup::Awake() {
    QuarnPopupBase::Awake();
    // The listener captures nothing and closes by popup name, so it holds no pointer to this
    // component.
    if (m_closeButton != nullptr) m_closeButton->onClick.AddListener([] { QuarnScreenManager::ClosePopup(PopupNames::ClubTournamentHelpPopup); });
}

void UIGameClubTournamentHelpPopup::OnDataReceived(const std::shared_ptr<ClubTournamentHelpPayload>& data) {
    QuarnPopupBase::OnDataReceived(data);
    if (m_description != nullptr)
        m_description->SetText(QuarnText::Localise(std::string_view("CLUB_TOURNAMENT_HELP_BODY"), std::to_string(data->MinNumOfMembers)));
}

void OpenClubTournamentHelpPopup(const QZ::ClubTournaments::ClubTournamentInfoModel& model, int32_t maxClubMembers) {
    // A model without a tournament gives 0, and the description then names 0 members.
    const int64_t minMembers = model.ClubTournament ? model.ClubTournament->MinimumClubMembersRequired : 0;
    QuarnScreenManager::OpenPopup(PopupNames::ClubTournamentHelpPopup,
                                  std::make_shared<ClubTournamentHelpPayload>(minMembers, maxClubMembers,
                                                                              model.MinReputationRequiredForClubReward()));
}

void UseClubTournamentHelpPopup() { ScreenTemplates::UsePopup(PopupNames::ClubTournamentHelpPopup, BuildHelpPopup); }

}  // namespace pitlune
