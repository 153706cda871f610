/*
 * Feeds payloads to a DeepLinkProcessor whose services are recording lambdas, then compares the
 * recorded lines with the expected ones, order included. A link passes two stages:
 * TryProcessDeepLinkData picks an action and keeps it waiting, and InvokeCachedAction runs it;
 * RunLink joins the two. Links that wait for an outside answer, a club search or a triggered
 * offer, are finished by calling the processor's answer methods by hand. The last test goes the
 * other way and builds a share link from a club.
 */
#include "features/home/deeplinks/DeepLinkProcessor.h"

#include <gtest/gtest.h>

namespace pitlune::deeplinks {
namespace {

// Every call the actions make, as one line each, in order.
struct Recorder {
    std::vector<std::string> calls;
    // Positions count: a ShowOfferAction link for "o2" is expected to open the store at offer
    // index 1.
    std::vector<std::string> offers{"o1", "o2"};
    bool raceWeekend = false;
    // The lambdas keep a pointer to this recorder, so it must outlive the processor and stay where
    // it is. They read offers and raceWeekend when called, so a test may change those after the
    // processor is built.
    DeepLinkServices Services() {
        DeepLinkServices s;
        // The enums are written as numbers: "store 3 1 0" is section 3, scroll mode 1, offer index
        // 0. Renumbering either enum breaks the expected lines. Plain GotoStore links, which name
        // no offer, expect index -1.
        s.goToStore = [this](const StoreScreenRequest& r) {
            calls.push_back("store " + std::to_string(int(r.section)) + " " + std::to_string(int(r.scrollMode)) + " " +
                            std::to_string(r.offerIndex));
        };
        s.currentOfferIds = [this] { return offers; };
        s.showOfferEndedPopup = [this] { calls.push_back("offer ended"); };
        s.hasCurrentRaceWeekend = [this] { return raceWeekend; };
        s.goToGameModeScreen = [this] { calls.push_back("game mode"); };
        s.showGrandPrixEndedPopup = [this] { calls.push_back("gp ended"); };
        s.openLoadingPopup = [this] { calls.push_back("loading"); };
        s.closeLoadingPopup = [this] { calls.push_back("loaded"); };
        s.triggerSystemicOffer = [this](const std::string& e) { calls.push_back("trigger " + e); };
        // One id is known and every other gives no offer, so a test can put an unusable id in
        // front of a good one.
        s.getValidOfferById = [](const std::string& id) -> std::optional<ValidOffer> {
            if (id == "valid") return ValidOffer{id, true};
            return std::nullopt;
        };
        s.openNewSpecialOfferPopup = [this](const ValidOffer& o, const std::string& src) {
            calls.push_back("special " + o.id + " " + (o.isPlayerCompensation ? "comp " : "") + src);
        };
        s.showTriggerOfferErrorPopup = [this] { calls.push_back("trigger error"); };
        s.showClubNotFoundPopup = [this] { calls.push_back("club not found"); };
        s.searchClubById = [this](const base::Guid& g) { calls.push_back("search " + g.ToString()); };
        s.openClubProfile = [this](size_t i) { calls.push_back("club profile " + std::to_string(i)); };
        // Recorded during TryProcessDeepLinkData, before the waiting action runs, so tests that
        // clear the calls between the two stages don't see it.
        s.routeReceivedDeepLinkAction = [this] { calls.push_back("routed"); };
        s.logError = [this](const std::string& e) { calls.push_back("error " + e); };
        return s;
    }
};

// Lower case, because the search line is built with Guid::ToString and compared with this text as
// it stands.
constexpr const char* k_club = "0123abcd-0000-4000-8000-00000000beef";

// A refused payload isn't invoked, so the result then holds just what processing recorded, such as
// the error line for an unmatched action.
std::vector<std::string> RunLink(Recorder& r, DeepLinkProcessor& p, const DeepLinkData& data) {
    r.calls.clear();
    if (p.TryProcessDeepLinkData(data)) p.InvokeCachedAction();
    return r.calls;
}

TEST(DeepLinks, ActionsTable) {
    struct Case { DeepLinkData data; std::vector<std::string> calls; };
    // Section names match in another letter case ("specialoffer" gives section 3), action names
    // don't ("gotostore" is an error). A club id that can't be parsed is logged during processing,
    // yet the link is accepted and ends in the not-found popup. An empty or absent action is
    // refused without a log line.
    const std::vector<Case> cases = {
        {{{"DeepLinkAction", "GotoStore"}}, {"routed", "store 0 1 -1"}},
        {{{"DeepLinkAction", "GotoStore"}, {"StoreSection", "specialoffer"}}, {"routed", "store 3 0 -1"}},
        {{{"DeepLinkAction", "GotoStore"}, {"StoreSection", "Crates"}}, {"routed", "store 4 1 -1"}},
        {{{"DeepLinkAction", "GotoStore"}, {"StoreSection", "4"}}, {"routed", "store 0 1 -1"}},  // names only
        {{{"DeepLinkAction", "ShowOfferAction"}, {"OfferID", "o1"}}, {"routed", "store 3 1 0"}},
        {{{"DeepLinkAction", "ShowOfferAction"}, {"OfferID", "o2"}}, {"routed", "store 3 1 1"}},
        {{{"DeepLinkAction", "ShowOfferAction"}, {"OfferID", "gone"}}, {"routed", "offer ended"}},
        {{{"DeepLinkAction", "ShowGrandPrix"}}, {"routed", "gp ended"}},
        {{{"DeepLinkAction", "ShowClubAction"}, {"ClubID", "foo"}},
         {"error Failed to parse club id in deep link: 'foo'", "routed", "club not found"}},
        {{{"DeepLinkAction", "ShowClubAction"}, {"ClubID", k_club}}, {"routed", "loading", std::string("search ") + k_club}},
        {{{"DeepLinkAction", "gotostore"}}, {"error Received a Deep Link that had no matching action [gotostore]"}},
        {{{"DeepLinkAction", ""}}, {}},
        {{{"StoreSection", "Cards"}}, {}},
    };
    for (const auto& c : cases) {
        Recorder r;
        DeepLinkProcessor p(r.Services());
        EXPECT_EQ(RunLink(r, p, c.data), c.calls) << c.data.begin()->second;
    }
}

TEST(DeepLinks, EachLinkStartsFromNoOfferAndNoClub) {
    Recorder r;
    DeepLinkProcessor p(r.Services());
    RunLink(r, p, {{"DeepLinkAction", "ShowOfferAction"}, {"OfferID", "o2"}});
    // The "o2" of the link before must be forgotten; if it lingered, this would record "store 3 1
    // 1".
    EXPECT_EQ(RunLink(r, p, {{"DeepLinkAction", "ShowOfferAction"}}), (std::vector<std::string>{"routed", "offer ended"}));
    RunLink(r, p, {{"DeepLinkAction", "ShowClubAction"}, {"ClubID", k_club}});
    // Ends the pending search, so the next link starts with nothing awaited. A link without a
    // ClubID then goes to the not-found popup, and unlike the unparsable "foo" it logs no error.
    p.OnClubSearchReceived(0);
    EXPECT_EQ(RunLink(r, p, {{"DeepLinkAction", "ShowClubAction"}}), (std::vector<std::string>{"routed", "club not found"}));
}

TEST(DeepLinks, OnlyTheLatestWaitingActionRunsAndAKeylessPayloadKeepsIt) {
    Recorder r;
    DeepLinkProcessor p(r.Services());
    r.raceWeekend = true;
    // The payload type is spelled out because TryProcessDeepLinkData also takes JSON text.
    EXPECT_TRUE(p.TryProcessDeepLinkData(DeepLinkData{{"DeepLinkAction", "GotoStore"}}));
    EXPECT_TRUE(p.TryProcessDeepLinkData(DeepLinkData{{"DeepLinkAction", "ShowGrandPrix"}}));
    EXPECT_FALSE(p.TryProcessDeepLinkData(DeepLinkData{{"other", "x"}}));
    r.calls.clear();
    p.InvokeCachedAction();
    // The first call used the waiting action up, so this one must add no second "game mode".
    p.InvokeCachedAction();
    EXPECT_EQ(r.calls, std::vector<std::string>{"game mode"});
    EXPECT_FALSE(p.HasCachedAction());
    EXPECT_TRUE(p.TryProcessDeepLinkData(DeepLinkData{{"DeepLinkAction", "GotoStore"}}));
    EXPECT_FALSE(p.TryProcessDeepLinkData(DeepLinkData{{"DeepLinkAction", "Nope"}}));
    EXPECT_FALSE(p.HasCachedAction());  // an unregistered key clears the waiting action
}

TEST(DeepLinks, JsonTextFromTheDebugPanel) {
    Recorder r;
    DeepLinkProcessor p(r.Services());
    // Nothing but a JSON object counts as a payload; other text is refused without any service
    // being called.
    for (const char* bad : {"", "[1]", "\"GotoStore\"", "{", "null"}) EXPECT_FALSE(p.TryProcessDeepLinkData(std::string(bad))) << bad;
    EXPECT_TRUE(r.calls.empty());
    // The number under "n" must not spoil the payload: entries that aren't strings are tolerated
    // beside the ones the action needs.
    EXPECT_TRUE(p.TryProcessDeepLinkData(std::string(R"({"DeepLinkAction":"ShowOfferAction","OfferID":"o1","n":3})")));
    r.calls.clear();
    p.InvokeCachedAction();
    EXPECT_EQ(r.calls, std::vector<std::string>{"store 3 1 0"});
}

TEST(DeepLinks, TriggerOfferAnswers) {
    struct Case { std::optional<std::vector<std::string>> answer; bool fails; std::vector<std::string> after; };
    // The first id that resolves to an offer wins, so "bad" is passed over for "valid". An answer
    // with no usable id, an empty one, an absent one and a failed request all close the loading
    // popup and show the same error.
    const std::vector<Case> cases = {
        {std::vector<std::string>{"bad", "valid"}, false, {"loaded", "special valid comp Boot:Popup"}},
        {std::vector<std::string>{"bad"}, false, {"loaded", "trigger error"}},
        {std::vector<std::string>{}, false, {"loaded", "trigger error"}},
        {std::nullopt, false, {"loaded", "trigger error"}},
        {std::nullopt, true, {"loaded", "trigger error"}},
    };
    for (const auto& c : cases) {
        Recorder r;
        DeepLinkProcessor p(r.Services());
        EXPECT_EQ(RunLink(r, p, {{"DeepLinkAction", "TriggerOffer"}, {"OfferEvent", "ev7"}}),
                  (std::vector<std::string>{"routed", "loading", "trigger ev7"}));
        r.calls.clear();
        if (c.fails) p.OnTriggerOfferRequestFailed();
        else p.OnProcessedTriggeredOffers(c.answer);
        // If this were still handled, a second "loaded" and "trigger error" would follow the
        // expected lines.
        p.OnTriggerOfferRequestFailed();  // answers after the first are not awaited
        EXPECT_EQ(r.calls, c.after);
        EXPECT_FALSE(p.AwaitsTriggeredOffers());
    }
}

TEST(DeepLinks, ClubSearchAnswer) {
    Recorder r;
    DeepLinkProcessor p(r.Services());
    RunLink(r, p, {{"DeepLinkAction", "ShowClubAction"}, {"ClubID", k_club}});
    r.calls.clear();
    // The first answer closes the loading popup and opens the profile at index 0, although it
    // carries a 2. The second finds no search awaited and is dropped.
    p.OnClubSearchReceived(2);
    p.OnClubSearchReceived(1);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"loaded", "club profile 0"}));
}

TEST(DeepLinks, ClubShareLinkAndText) {
    ClubShareSettings settings{"links.example", "https://www.example/game page"};
    // Parsed from upper case to show that the link carries the id in lower case.
    auto club = base::Guid::Parse("0123ABCD-0000-4000-8000-00000000BEEF");
    const std::string link = GenerateDeepLinkURL(club, settings);
    EXPECT_EQ(link, "https://links.example/iViG?pid=client&af_dp=pitlune%3A%2F%2F"
                    "&af_web_dp=https%3A%2F%2Fwww.example%2Fgame%20page"
                    "&c=ClubsShare&DeepLinkAction=ShowClubAction&ClubID=0123abcd-0000-4000-8000-00000000beef");
    // The link takes the place of {0} in the message, and the club's name becomes the second field
    // of the share call.
    EXPECT_EQ(ShareClub(club, "Fast Ones", "Join my club! {0}", settings),
              (ShareSheetCall{"Join my club! " + link, "Fast Ones", ""}));
}

}  // namespace
}  // namespace pitlune::deeplinks
