#pragma once
// The club search screens: the clubs screen's search overlay (a free-text basic search, the
// results list of the club manager's stored results, the spinner and the no-results message)
// and the advanced search popup over the club manager's advanced search model. Both route
// their document as ConfirmAdvancedSearch; the open overlay starts the search. Main thread only.

#include "features/clubs/game/QZClubAdvancedSearch.h"
#include "features/clubs/ui/ClubForm.h"
#include "features/clubs/ui/ClubsScreen.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pitlune::clubs_ui {

// What the search models read of the game beside the manager's member limit (may stay empty).
QZClubSearchServices SearchServices(const QZClubManager* manager, std::function<std::optional<std::string>()> language = {},
                                    std::function<int32_t()> currentDivision = {});

class ClubSearchOverlay {
public:
    struct View {
        bool spinner = false;
        bool noResults = false;
        bool itemsShown = true;  // m_disableDuringSearch
        int32_t rows = 0;
        bool snappedToTop = false;
        std::string inputText;
    };

    ClubSearchOverlay(ClubUiServices services, QZClubManager* manager, QZClubSearchServices search = {})
        : m_services(std::move(services)), m_manager(manager), m_search(std::move(search)) {}

    void TransitionIn();
    void TransitionOut() { m_subscriptions.Clear(); }
    // The text field's content (the view writes it as the player types).
    void SetInputText(std::string text) { m_view.inputText = std::move(text); }
    void SubmitBasicSearch();
    void ClearSearchResults();
    void Refresh();
    const View& ViewState() const { return m_view; }

private:
    void HandleAdvancedSearch(const pitlune::EventParameter& payload);

    ClubUiServices m_services;
    QZClubManager* m_manager;
    QZClubSearchServices m_search;
    ScopedSubscriptions m_subscriptions;
    View m_view;
};

class ClubAdvancedSearchPopup {
public:
    static constexpr const char* k_popupName = "ClubAdvancedSearchPopup";
    static constexpr const char* k_namePopup = "ClubNameOrIDPopup";
    static constexpr const char* k_regionPopup = "ClubRegionPopup";

    // What the name popup is opened with: an empty entry is accepted and clears the term.
    struct NamePopupData {
        std::string m_name;
        int32_t m_minCharacters = 0;
    };
    struct RegionPopupData {
        ClubLocation m_location = ClubLocation::WORLD;
    };
    struct View {
        std::string nameText;  // the term, or the key CLUB_NAME_OR_ID
        float nameAlpha = 1;
        std::string locationKey;
        ClubDivision division = ClubDivision::Rookie;
        std::string minMembers, maxMembers;
        bool includeInactive = false, excludeNonJoinable = false, includeInviteOnly = false;
    };
    enum class Toggle : int32_t { IncludeInviteOnly, IncludeInactive, ExcludeNonJoinable };

    ClubAdvancedSearchPopup(ClubUiServices services, QZClubManager* manager, QZClubSearchServices search = {})
        : m_services(std::move(services)), m_manager(manager), m_search(std::move(search)) {}

    void TransitionIn();
    void TransitionOut();
    void Reset();
    void EditName() const;
    void EditRegion() const;
    void NextDivision() { Step(&QZClubAdvancedSearch::NextDivision); }
    void PrevDivision() { Step(&QZClubAdvancedSearch::PrevDivision); }
    void IncreaseMinMembers() { Step(&QZClubAdvancedSearch::IncreaseMinMembers); }
    void DecreaseMinMembers() { Step(&QZClubAdvancedSearch::DecreaseMinMembers); }
    void IncreaseMaxMembers() { Step(&QZClubAdvancedSearch::IncreaseMaxMembers); }
    void DecreaseMaxMembers() { Step(&QZClubAdvancedSearch::DecreaseMaxMembers); }
    // A switch's listener: stores the value, no refresh (only while transitioned in).
    void SetToggle(Toggle toggle, bool value);
    // Closes the popup, then routes ConfirmAdvancedSearch with the model's document.
    void Confirm();
    void Refresh();
    const View& ViewState() const { return m_view; }

private:
    void Step(void (QZClubAdvancedSearch::*step)());
    QZClubAdvancedSearch* Model() const;

    ClubUiServices m_services;
    QZClubManager* m_manager;
    QZClubSearchServices m_search;
    ScopedSubscriptions m_subscriptions;
    bool m_listening = false;  // the switches' listeners
    View m_view;
};

}  // namespace pitlune::clubs_ui
