/*
 * Edits one shared club model in place from popup events and stepper calls, and decides when it
 * may be submitted. Enable subscribes to the popup events, and a handler does nothing if the
 * payload has another type or no club is set. The submit button and Submit use the same name rule,
 * so they agree on what is valid. Submit checks the name, then the cost, then censors the
 * description before it calls OnSubmit.
 */
#include "features/clubs/ui/ClubForm.h"

#include "base/Utf16.h"

namespace pitlune::clubs_ui {

namespace {
template <typename T>
const T* As(const pitlune::EventParameter& p) {
    // The pointer form of any_cast gives null for another type instead of throwing, which the
    // handlers rely on.
    return std::any_cast<T>(&p);
}
}  // namespace

void ClubFormController::Enable() {
    // Clearing first keeps a second Enable from running each handler twice.
    m_subscriptions.Clear();
    m_subscriptions.Add({ClubUIEventCodes::SetName}, [this](const pitlune::EventParameter& p) {
        const auto* name = As<std::string>(p);
        if (!name || !m_club) return;
        m_club->Name = *name;
        UpdateSubmitButton();
    });
    m_subscriptions.Add({ClubUIEventCodes::SetDescription}, [this](const pitlune::EventParameter& p) {
        const auto* text = As<std::string>(p);
        if (!text || !m_club) return;
        m_club->Description = CensorProfanity(*text, '-');
        m_descriptionShown = *m_club->Description;
    });
    m_subscriptions.Add({ClubUIEventCodes::SetRegion}, [this](const pitlune::EventParameter& p) {
        const auto* region = As<pitlune::ClubLocation>(p);
        if (region && m_club) m_club->Location = std::string(pitlune::ClubLocationExtensions::Name(*region));
    });
    m_subscriptions.Add({ClubUIEventCodes::SetBadge}, [this](const pitlune::EventParameter& p) {
        const auto* badge = As<QZ::Clubs::QZClubBadge>(p);
        if (badge && m_club) m_club->ClubBadge = *badge;
    });
    m_shownError = Error::None;
}

void ClubFormController::SetClub(std::shared_ptr<QZClubModel> club) {
    m_club = std::move(club);
    RefreshView();
}

std::shared_ptr<QZClubModel> ClubFormController::GetClub() const {
    return m_club ? std::make_shared<QZClubModel>(*m_club) : nullptr;
}

void ClubFormController::SetSubmissionCost(int32_t cost) {
    m_submissionCost = cost;
    if (cost > 0) m_submitText = LocText{"CLUB_CREATE_BUTTON_TEXT", {std::to_string(cost)}};
}

void ClubFormController::RefreshView() {
    // Only the shown text is censored here; the model keeps its own description.
    m_descriptionShown = m_club ? CensorProfanity(m_club->Description.value_or(""), '-') : "";
    UpdateSubmitButton();
}

ClubFormController::Error ClubFormController::ValidateClubName(const std::optional<std::string>& name) const {
    // A missing name fails like a short one; a length of three is the least that passes.
    if (!name || base::Utf16Length(*name) < 3) return Error::InvalidName;
    // Without this service the profanity rule is skipped.
    if (m_services.containsProfanity && m_services.containsProfanity(*name)) return Error::ProfanityFailName;
    return Error::None;
}

void ClubFormController::ShowError(Error error) {
    // The old error goes first, so passing None also clears what was shown.
    m_shownError = Error::None;
    if (error == Error::None) {
        if (m_services.log) m_services.log("Ignoring NONE error");
        return;
    }
    m_shownError = error;
}

void ClubFormController::Submit() {
    if (!m_club) return;
    const Error error = ValidateClubName(m_club->Name);
    if (error != Error::None) {
        ShowError(error);
        return;
    }
    // A refusal ends quietly, since the currency check itself opens the store.
    if (m_services.canAfford && !m_services.canAfford(m_submissionCost, "ClubCreationFee")) return;
    // This has to come before OnSubmit, so that a copy the host takes through GetClub holds the
    // censored text. A club without a description gets an empty one.
    m_club->Description = CensorProfanity(m_club->Description.value_or(""), '-');
    if (OnSubmit) OnSubmit();
}

std::string ClubFormController::CensorProfanity(const std::string& text, char censorChar) const {
    if (!m_services.censored) return text;
    std::string censored = m_services.censored(text);
    // Text the filter left alone is returned as it is, so a player's own asterisks survive. Once
    // the filter has changed something, every asterisk is replaced, including those the player
    // typed.
    if (censored == text) return text;
    for (char& c : censored) {
        if (c == '*') c = censorChar;
    }
    return censored;
}

void ClubFormController::StepJoinType(int32_t step) {
    if (!m_club) return;
    // Adding 3 keeps the sum from going negative on a step back: from 0, 0 - 1 + 3 = 2, the last
    // type.
    const int32_t next = (static_cast<int32_t>(m_club->JoinType) + step + 3) % 3;
    m_club->JoinType = static_cast<Quarn::Clubs::ClubJoinType>(next);
}

void ClubFormController::StepDivision(int32_t step) {
    if (!m_club) return;
    // The ends wrap in the same way: 0 stepped back gives 12, and 12 stepped forward gives 25 - 12
    // + 13 = 26, which wraps to 0.
    m_club->MinWeeklyLeagueDivision = (m_club->MinWeeklyLeagueDivision + step + k_divisions) % k_divisions;
}

}  // namespace pitlune::clubs_ui
