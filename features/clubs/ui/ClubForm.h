#pragma once
// The club form's controller: the club model being created or edited (the host's object,
// edited in place), the name rule, the description's censoring, the join type and minimum
// division steppers, the values the edit popups send back, the submit button's state, and the
// submission behind the hard-currency check. The form sends no request: its host does.
// Main thread only.

#include "features/clubs/game/QZClubModel.h"
#include "features/clubs/ui/ClubsScreen.h"

#include <functional>
#include <memory>
#include <string>

namespace pitlune::clubs_ui {

// The values the edit popups route back to the form (and the advanced search's confirmation).
enum class ClubUIEventCodes : int32_t { SetName = 0, SetDescription = 1, SetRegion = 2, SetBadge = 3, ConfirmAdvancedSearch = 4 };

struct ClubFormServices {
    // The profanity manager's censored text ('*' for each censored letter) and its verdict.
    std::function<std::string(const std::string& text)> censored;
    std::function<bool(const std::string& text)> containsProfanity;
    // The currency check: true when the player can pay; otherwise it opens the mini store.
    std::function<bool(int32_t hardCurrency, const std::string& miniStoreTrigger)> canAfford;
    std::function<void(const std::string& line)> log;
};

class ClubFormController {
public:
    enum class Error : int32_t { None = 0, InvalidName = 1, ProfanityFailName = 2, ProfanityFailDesc = 3 };
    static constexpr int32_t k_descriptionLength = 120;
    static constexpr int32_t k_divisions = 13;

    explicit ClubFormController(ClubFormServices services) : m_services(std::move(services)) {}

    void Enable();
    void Disable() { m_subscriptions.Clear(); }

    void SetClub(std::shared_ptr<QZClubModel> club);
    // A member-wise copy of the edited model: the hosts send this.
    std::shared_ptr<QZClubModel> GetClub() const;
    void SetSubmissionCost(int32_t cost);
    std::function<void()> OnSubmit;

    void RefreshView();
    void Submit();
    Error ValidateClubName(const std::optional<std::string>& name) const;
    void ShowError(Error error);
    void NextJoinType() { StepJoinType(1); }
    void PrevJoinType() { StepJoinType(-1); }
    void NextDivisionRequirement() { StepDivision(1); }
    void PrevDivisionRequirement() { StepDivision(-1); }
    // The censored text with every '*' as `censorChar` when the filter changed it; else the text.
    std::string CensorProfanity(const std::string& text, char censorChar) const;

    // The view.
    bool SubmitEnabled() const { return m_submitEnabled; }
    bool InvisibleButtonShown() const { return !m_submitEnabled; }
    Error ShownError() const { return m_shownError; }
    const std::optional<LocText>& SubmitText() const { return m_submitText; }
    const std::string& DescriptionShown() const { return m_descriptionShown; }

private:
    void UpdateSubmitButton() { m_submitEnabled = ValidateClubName(m_club ? m_club->Name : std::nullopt) == Error::None; }
    void StepJoinType(int32_t step);
    void StepDivision(int32_t step);

    ClubFormServices m_services;
    std::shared_ptr<QZClubModel> m_club;
    int32_t m_submissionCost = 0;
    ScopedSubscriptions m_subscriptions;
    bool m_submitEnabled = false;
    Error m_shownError = Error::None;
    std::optional<LocText> m_submitText;
    std::string m_descriptionShown;
};

}  // namespace pitlune::clubs_ui
