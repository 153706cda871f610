// The club search screens: the basic search's document, the advanced popup's defaults and
// steppers, the overlay's spinner, no-results message and clear, and the models made before
// any clubs configuration arrived.

#include "features/clubs/ui/ClubSearch.h"
#include "features/clubs/ui/testing/ClubUiRig.h"

#include <gtest/gtest.h>

namespace {

using namespace pitlune::clubs_ui;
using pitlune::clubs_ui::testing::ClubUiRig;
using R = QZ::Clubs::QZClubRole;

QZClubSearchServices Services(const QZ::Clubs::QZClubManager* manager) {
    return SearchServices(manager, [] { return std::optional<std::string>("PT"); }, [] { return 4; });
}

void AnswerSearch(ClubUiRig& rig, std::vector<std::string> names) {
    auto reply = std::make_shared<Quarn::Clubs::ServerResponses::SearchClubsResponse<QZ::Clubs::QZClub>>();
    reply->clubs.emplace();
    for (const auto& name : names) {
        auto club = std::make_shared<QZ::Clubs::QZClub>();
        club->clubId = base::Guid::NewGuid();
        club->name = name;
        reply->clubs->push_back(club);
    }
    rig.rest->AnswerLast(reply);
}

// The basic search includes invite-only, inactive and full clubs: no must-not-include filter;
// with no clubs configuration yet, the member range is 1 to 0.
TEST(ClubSearchTest, TheBasicSearchSendsItsDocumentAndAnEmptyFieldSendsNothing) {
    ClubUiRig rig;
    ClubSearchOverlay overlay(rig.Services(), rig.manager.get(), Services(rig.manager.get()));
    overlay.TransitionIn();
    overlay.SubmitBasicSearch();
    EXPECT_TRUE(rig.rest->sent.empty());
    EXPECT_FALSE(overlay.ViewState().spinner);

    overlay.SetInputText("pit");
    overlay.SubmitBasicSearch();
    ASSERT_EQ(rig.Paths(), (std::vector<std::string>{"api/game/clubs/search"}));
    EXPECT_EQ(rig.rest->LastBody(),
              R"({"locale":"pt","fromIndex":0,"maxResults":30,"mustInclude":[{"range":{"numMembers":{"gte":1,"lte":0}}},)"
              R"({"range":{"clubDivision":{"gte":0}}},{"range":{"joinType":{"lte":1}}}],"mustNotInclude":[],)"
              R"("shouldInclude":[{"match":{"name":{"query":"pit"}}},{"wildcard":{"name":{"value":"pit*"}}}],"recommend":false})");
    EXPECT_TRUE(rig.manager->BasicSearch != nullptr);
    EXPECT_TRUE(overlay.ViewState().spinner);
    EXPECT_EQ(overlay.ViewState().rows, 0) << "the stored results are dropped when a search starts";

    AnswerSearch(rig, {"Pit Stop", "Pitlane"});
    EXPECT_FALSE(overlay.ViewState().spinner);
    EXPECT_EQ(overlay.ViewState().rows, 2);
    EXPECT_FALSE(overlay.ViewState().noResults);
}

TEST(ClubSearchTest, AnEmptyOrFailedSearchShowsNoResultsAndClearResetsEverything) {
    ClubUiRig rig;
    rig.JoinByMembers(R::Member, {});
    ClubSearchOverlay overlay(rig.Services(), rig.manager.get(), Services(rig.manager.get()));
    overlay.TransitionIn();
    overlay.SetInputText("nobody");
    overlay.SubmitBasicSearch();
    AnswerSearch(rig, {});
    EXPECT_TRUE(overlay.ViewState().noResults);

    // A second search replaces stored results: the items hide until it answers, and a
    // failure reads as an empty list.
    overlay.SubmitBasicSearch();
    EXPECT_FALSE(overlay.ViewState().itemsShown);
    rig.rest->FailLast(0, "transport");
    EXPECT_FALSE(overlay.ViewState().spinner);
    EXPECT_TRUE(overlay.ViewState().noResults);
    EXPECT_TRUE(overlay.ViewState().itemsShown);

    rig.manager->AdvancedSearch = std::make_shared<QZClubAdvancedSearch>(1, 25, Services(rig.manager.get()));
    rig.manager->AdvancedSearch->ClubSearchTerm = "x";
    overlay.ClearSearchResults();
    EXPECT_FALSE(overlay.ViewState().noResults);
    EXPECT_EQ(overlay.ViewState().rows, 0);
    EXPECT_TRUE(overlay.ViewState().inputText.empty());
    EXPECT_FALSE(rig.manager->HasStoredSearchResults());
    EXPECT_EQ(rig.manager->AdvancedSearch->ClubSearchTerm.value_or("?"), "");
    EXPECT_EQ(rig.manager->BasicSearch->ClubSearchTerm.value_or("?"), "");
}

// The popup keeps no state: it reads and writes the club manager's advanced search, made on
// first opening with the clubs configuration's member limit.
TEST(ClubSearchTest, TheAdvancedPopupShowsItsDefaultsStepsAndConfirmsToTheOpenOverlay) {
    ClubUiRig rig;
    rig.JoinByMembers(R::Member, {}, 25);
    ClubAdvancedSearchPopup popup(rig.Services(), rig.manager.get(), Services(rig.manager.get()));
    popup.TransitionIn();
    ASSERT_TRUE(rig.manager->AdvancedSearch != nullptr);
    auto view = popup.ViewState();
    EXPECT_EQ(view.nameText, "CLUB_NAME_OR_ID");
    EXPECT_FLOAT_EQ(view.nameAlpha, 0.5f);
    EXPECT_EQ(view.locationKey, "CLUBREGION_WORLD");
    EXPECT_EQ(view.division, pitlune::ClubDivision::Rookie);
    EXPECT_EQ(view.minMembers, "1");
    EXPECT_EQ(view.maxMembers, "25");
    EXPECT_EQ(std::tie(view.includeInactive, view.excludeNonJoinable, view.includeInviteOnly),
              std::make_tuple(false, true, false));

    popup.NextDivision();
    EXPECT_EQ(popup.ViewState().division, pitlune::ClubDivision(1));
    pitlune::EventRouter::Global().RouteEvent(ClubUIEventCodes::SetName, pitlune::EventParameter(std::string("Apex")));
    pitlune::EventRouter::Global().RouteEvent(ClubUIEventCodes::SetName, pitlune::EventParameter(int32_t{3}));  // ignored
    EXPECT_EQ(popup.ViewState().nameText, "Apex");
    EXPECT_FLOAT_EQ(popup.ViewState().nameAlpha, 1.0f);
    popup.SetToggle(ClubAdvancedSearchPopup::Toggle::IncludeInviteOnly, true);
    EXPECT_TRUE(rig.manager->AdvancedSearch->IncludeInviteOnly);

    popup.EditName();
    EXPECT_EQ(rig.ui.back(), "open ClubNameOrIDPopup");
    const auto* data = std::any_cast<ClubAdvancedSearchPopup::NamePopupData>(&rig.popupData.back());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_name, "Apex");
    EXPECT_EQ(data->m_minCharacters, 0);

    // Confirmed with no overlay open: nothing is searched.
    popup.Confirm();
    EXPECT_TRUE(rig.rest->sent.empty());
    EXPECT_EQ(rig.ui.back(), "close ClubAdvancedSearchPopup");
    // With the overlay open, its handler starts the search.
    ClubSearchOverlay overlay(rig.Services(), rig.manager.get());
    overlay.TransitionIn();
    popup.Confirm();
    ASSERT_EQ(rig.Paths(), (std::vector<std::string>{"api/game/clubs/search"}));
    EXPECT_NE(rig.rest->LastBody().find(R"({"match":{"name":{"query":"Apex"}}})"), std::string::npos) << rig.rest->LastBody();
    EXPECT_TRUE(overlay.ViewState().spinner);

    // Reset gives the defaults again; the values are the manager's, kept across openings.
    popup.TransitionOut();
    ClubAdvancedSearchPopup again(rig.Services(), rig.manager.get());
    again.TransitionIn();
    EXPECT_EQ(again.ViewState().nameText, "Apex");
    again.Reset();
    EXPECT_EQ(again.ViewState().nameText, "CLUB_NAME_OR_ID");
    EXPECT_EQ(again.ViewState().division, pitlune::ClubDivision::Rookie);
    again.Confirm();
    ASSERT_EQ(rig.rest->sent.size(), 2u);
    EXPECT_NE(rig.rest->LastBody().find(R"("recommend":true)"), std::string::npos) << rig.rest->LastBody();
    EXPECT_EQ(rig.rest->LastBody().find(R"("name")"), std::string::npos) << rig.rest->LastBody();
}

}  // namespace
