/*
 * Turns the search overlay's text field and the advanced popup's filters into a ClubSearchBuilder,
 * and mirrors the club manager's search state into view structs. Both confirm paths end in
 * RouteConfirm, whose event comes back through the overlay's subscription to HandleAdvancedSearch,
 * where the manager starts the search and the spinner goes on. Club_SearchReceived turns it off
 * again. The overlay therefore has to be transitioned in for either path to search. The search
 * models belong to the manager, so popup edits outlive the popup's transitions.
 */
#include "features/clubs/ui/ClubSearch.h"

#include "foundation/EventRouter.h"

namespace pitlune::clubs_ui {

namespace {
using E = pitlune::ClubEventCode;

void RouteConfirm(const std::shared_ptr<Quarn::Clubs::ClubSearchBuilder>& builder) {
    // A null builder routes nothing. The payload is the builder itself, not the shared pointer,
    // because HandleAdvancedSearch casts to exactly that type.
    if (!builder) return;
    pitlune::EventRouter::Global().RouteEvent(ClubUIEventCodes::ConfirmAdvancedSearch, pitlune::EventParameter(*builder));
}

int32_t MemberLimit(const QZClubManager* manager) { return manager ? manager->MaxClubMemberLimit() : 0; }
}  // namespace

QZClubSearchServices SearchServices(const QZClubManager* manager, std::function<std::optional<std::string>()> language,
                                    std::function<int32_t()> currentDivision) {
    QZClubSearchServices s;
    // Captures the raw manager pointer and asks for the limit at each call, so the manager must
    // outlive the returned services; a null manager gives 0.
    s.maxClubMemberLimit = [manager] { return MemberLimit(manager); };
    s.systemLanguage = std::move(language);
    s.currentDivision = std::move(currentDivision);
    return s;
}

// --- the search overlay ---------------------------------------------------------------------

void ClubSearchOverlay::TransitionIn() {
    // Clearing first keeps a repeated TransitionIn from registering the handlers twice, which
    // would start two searches for one confirm.
    m_subscriptions.Clear();
    m_subscriptions.Add({ClubUIEventCodes::ConfirmAdvancedSearch},
                        [this](const pitlune::EventParameter& p) { HandleAdvancedSearch(p); });
    m_subscriptions.Add({E::Club_SearchReceived}, [this](const pitlune::EventParameter&) {
        m_view.spinner = false;
        Refresh();
    });
    Refresh();
}

void ClubSearchOverlay::SubmitBasicSearch() {
    if (!m_manager || m_view.inputText.empty()) return;
    auto search = std::make_shared<QZClubAdvancedSearch>(1, MemberLimit(m_manager), m_search);
    search->ClubSearchTerm = m_view.inputText;
    // These three flags make the free-text search wide: invite-only and inactive clubs are
    // included and non-joinable ones are not excluded.
    search->ExcludeNonJoinable = false;
    search->IncludeInviteOnly = true;
    search->IncludeInactive = true;
    // The model is stored and made active before the event goes out, so a handler that runs during
    // routing already finds it.
    m_manager->BasicSearch = search;
    m_manager->SetSearchAsActive(search);
    RouteConfirm(search->CreateAdvancedSearchBuilder());
}

void ClubSearchOverlay::ClearSearchResults() {
    if (m_manager) {
        m_manager->ResetClubStoredSearchResults();
        if (m_manager->BasicSearch) m_manager->BasicSearch->Reset();
        if (m_manager->AdvancedSearch) m_manager->AdvancedSearch->Reset();
    }
    m_view.inputText.clear();
    Refresh();
}

void ClubSearchOverlay::HandleAdvancedSearch(const pitlune::EventParameter& payload) {
    const auto* builder = std::any_cast<Quarn::Clubs::ClubSearchBuilder>(&payload);
    if (!builder || !m_manager) return;
    m_manager->ClubSearch(*builder);
    m_view.spinner = true;
    Refresh();
}

void ClubSearchOverlay::Refresh() {
    if (!m_manager) return;
    const bool present = m_manager->HasSearchResults();
    const int32_t count = m_manager->GetNumSearchResults();
    const bool stored = m_manager->HasStoredSearchResults();
    // The list is hidden in one case: stored results exist but HasSearchResults is false. The
    // no-results message needs both to be true and a count of 0, so it does not show before a
    // search has stored something.
    m_view.itemsShown = present || !stored;
    m_view.noResults = stored && present && count == 0;
    m_view.rows = count;
    m_view.snappedToTop = true;
}

// --- the advanced search popup --------------------------------------------------------------

QZClubAdvancedSearch* ClubAdvancedSearchPopup::Model() const {
    // Looks the model up through the manager at each call, so handlers follow a replaced search.
    // The pointer is borrowed from the manager's shared pointer and should not be kept.
    return m_manager && m_manager->AdvancedSearch ? m_manager->AdvancedSearch.get() : nullptr;
}

void ClubAdvancedSearchPopup::TransitionIn() {
    m_subscriptions.Clear();
    m_subscriptions.Add({ClubUIEventCodes::SetName}, [this](const pitlune::EventParameter& p) {
        const auto* text = std::any_cast<std::string>(&p);
        if (!text || !Model()) return;
        Model()->ClubSearchTerm = *text;
        Refresh();
    });
    m_subscriptions.Add({ClubUIEventCodes::SetRegion}, [this](const pitlune::EventParameter& p) {
        const auto* location = std::any_cast<ClubLocation>(&p);
        if (!location || !Model()) return;
        Model()->Location = *location;
        Refresh();
    });
    m_listening = true;
    if (!m_manager) return;
    // An existing search is reused, so filters from an earlier visit are still there when the
    // popup opens again.
    if (!m_manager->AdvancedSearch)
        m_manager->AdvancedSearch = std::make_shared<QZClubAdvancedSearch>(1, MemberLimit(m_manager), m_search);
    Refresh();
    m_manager->SetSearchAsActive(m_manager->AdvancedSearch);
}

void ClubAdvancedSearchPopup::TransitionOut() {
    m_subscriptions.Clear();
    m_listening = false;
}

void ClubAdvancedSearchPopup::Reset() {
    if (Model()) Model()->Reset();
    Refresh();
}

void ClubAdvancedSearchPopup::EditName() const {
    const QZClubAdvancedSearch* model = Model();
    m_services.OpenPopup(k_namePopup, std::any(NamePopupData{model ? model->ClubSearchTerm.value_or("") : "", 0}));
}

void ClubAdvancedSearchPopup::EditRegion() const {
    const QZClubAdvancedSearch* model = Model();
    // Without a model the popup starts at WORLD. The chosen row returns as a SetRegion event,
    // which the handler from TransitionIn writes into the model.
    m_services.OpenPopup(k_regionPopup, std::any(RegionPopupData{model ? model->Location : ClubLocation::WORLD}));
}

void ClubAdvancedSearchPopup::Step(void (QZClubAdvancedSearch::*step)()) {
    if (QZClubAdvancedSearch* model = Model()) (model->*step)();
    Refresh();
}

void ClubAdvancedSearchPopup::SetToggle(Toggle toggle, bool value) {
    QZClubAdvancedSearch* model = Model();
    // Switch callbacks that arrive before TransitionIn or after TransitionOut are dropped, so they
    // cannot alter the stored filters.
    if (!m_listening || !model) return;
    switch (toggle) {
        case Toggle::IncludeInviteOnly: model->IncludeInviteOnly = value; break;
        case Toggle::IncludeInactive: model->IncludeInactive = value; break;
        case Toggle::ExcludeNonJoinable: model->ExcludeNonJoinable = value; break;
    }
}

void ClubAdvancedSearchPopup::Confirm() {
    m_services.ClosePopup(k_popupName);
    if (QZClubAdvancedSearch* model = Model()) RouteConfirm(model->CreateAdvancedSearchBuilder());
}

void ClubAdvancedSearchPopup::Refresh() {
    const QZClubAdvancedSearch* model = Model();
    if (!model) return;
    // An unset term and an empty one count as the same: both show the placeholder key at half
    // alpha.
    const bool noTerm = !model->ClubSearchTerm || model->ClubSearchTerm->empty();
    m_view.nameText = noTerm ? "CLUB_NAME_OR_ID" : *model->ClubSearchTerm;
    m_view.nameAlpha = noTerm ? 0.5f : 1.0f;
    m_view.locationKey = ClubLocationExtensions::GetLocKey(model->Location);
    m_view.division = model->RequiredClubDivision;
    m_view.minMembers = std::to_string(model->MinMembers);
    m_view.maxMembers = std::to_string(model->MaxMembers);
    m_view.includeInactive = model->IncludeInactive;
    m_view.excludeNonJoinable = model->ExcludeNonJoinable;
    m_view.includeInviteOnly = model->IncludeInviteOnly;
}

}  // namespace pitlune::clubs_ui
