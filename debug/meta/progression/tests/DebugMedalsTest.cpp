/*
 * Checks how the medals section turns a chosen theme into a grand prix event and then into medals
 * for the profile or for crates. A selection asks the backend for an event id, the reply leads to
 * a second request for the event's name, and the outcome is cached. Requests stay pending in the
 * rig until a test answers them by index, in whatever order it likes, which is how late replies
 * are played. Palette, season, clock and random draws come from the fixture and are fixed, so
 * addresses and payloads can be compared exactly.
 */
#include "debug/meta/progression/DebugMedals.h"

#include "debug/meta/progression/testing/SectionRig.h"
#include "wire/core/messages/DebugMessages.h"

#include <set>

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

// The two ids begin with different characters, which the random id test uses to build distinct
// event names, "GP 1" and "GP a".
const std::string kEventA = "11111111-2222-3333-4444-555555555555";
const std::string kEventB = "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee";

GrandPrixSetup GpSetup(std::string theme, std::string name) {
    GrandPrixSetup setup;
    setup.GPThemeName = std::move(theme);
    setup.Name = std::move(name);
    return setup;
}

std::shared_ptr<DebugGetGPEventIdResponse> IdReply(std::string id) {
    auto reply = std::make_shared<DebugGetGPEventIdResponse>();
    reply->id = std::move(id);
    return reply;
}

std::shared_ptr<DebugGetGPEventResponse> EventReply(std::string name) {
    auto reply = std::make_shared<DebugGetGPEventResponse>();
    reply->name = std::move(name);
    return reply;
}

class DebugMedalsTest : public ::testing::Test {
protected:
    DebugMedalsTest() {
        DebugMedalsServices services;
        services.paletteLoaded = [this] { return paletteLoaded; };
        services.grandPrixPalette = [this] { return &palette; };
        services.subscribePaletteLoaded = [this](std::function<void()> onLoaded) {
            // Keeps the callback so a test decides when the palette arrives. The returned pointer
            // merely stands in for a subscription handle.
            paletteSubscriber = std::move(onLoaded);
            return std::make_shared<int>(0);
        };
        // The season number and the calendar year are deliberately different things: requests
        // carry 5, while the message about a missing event shows the clock's 2024.
        services.userSeason = [] { return 5; };
        services.serverTime = [] { return *base::DateTime::TryParseIso("2024-03-01T12:00:00Z"); };
        services.difficultyName = [](int32_t i) { return "D" + std::to_string(i); };
        services.medalTierName = [](int32_t i) { return "R" + std::to_string(i); };
        services.hasMedal = [this](const std::string& id) { return owned.count(id) > 0; };
        // Records the medal as "id@season"; a medal without an event id would show up with nothing
        // before the sign.
        services.addPlayerMedal = [this](const MedalItemDTO& medal, int32_t season) {
            added.push_back(medal.grandPrixId.value_or("") + "@" + std::to_string(season));
        };
        // Returning the lower bound makes a draw pick the first candidate, so the random id can be
        // predicted.
        services.randomRange = [](int32_t min, int32_t) { return min; };
        services.logError = [this](const std::string& section, const std::string& message) {
            errors.push_back(section + ": " + message);
        };
        services.requestHandler = &rig.requests;
        section = std::make_unique<DebugMedals>(rig.gui, services);
    }
    // Finds the one status line among the labels by its opening words. An empty result means that
    // none of the three forms was drawn.
    std::string Status() {
        for (const auto& label : rig.Captions("label"))
            if (label.rfind("Current Medal", 0) == 0 || label.rfind("No GP", 0) == 0 || label.rfind("Invalid", 0) == 0)
                return label;
        return {};
    }
    // Answers the theme look-up and then the event look-up it leads to.
    void AnswerTheme(size_t index, const std::string& id, const std::string& name) {
        rig.requests.Succeed(index, IdReply(id));
        // The event look-up is sent while the id reply is being handled, so it is the newest call
        // even when other theme requests are still open.
        rig.requests.Succeed(rig.requests.calls.size() - 1, EventReply(name));
    }

    // The rig comes first and the section last, so the section is destroyed before the panel, the
    // request handler and the palette it points to.
    SectionRig rig;
    bool paletteLoaded = true;
    GrandPrixPalette palette{GpSetup("default", "Default"), {GpSetup("MON", "Monaco"), GpSetup("SPA", "Belgium")}};
    std::function<void()> paletteSubscriber;
    std::set<std::string> owned;
    std::vector<std::string> added, errors;
    std::unique_ptr<DebugMedals> section;
};

TEST_F(DebugMedalsTest, BeforeThePaletteLoadsTheSectionWaitsThenBuildsItsLists) {
    // Has to be set before the section opens. It stays false afterwards, so the callback alone
    // must be enough to build the lists.
    paletteLoaded = false;
    rig.Open(*section);
    EXPECT_TRUE(rig.Has("Waiting for the grand prix palette"));
    ASSERT_TRUE(paletteSubscriber);
    paletteSubscriber();
    EXPECT_TRUE(rig.Has("Current Medal Not Set"));
    // "Not Set" plus the two listed grand prix; the palette's default setup gets no entry.
    EXPECT_EQ(section->ThemeOption().Count(), 3);
    EXPECT_EQ(section->ThemeOption().Name(0), "Not Set");
    EXPECT_EQ(section->ThemeOption().Name(2), "SPA : Belgium");
}

TEST_F(DebugMedalsTest, NotSetThemeShowsNoAddButtons) {
    rig.Open(*section);
    EXPECT_EQ(Status(), "Current Medal Not Set");
    EXPECT_FALSE(rig.Has("Add Medal to Profile"));
    EXPECT_TRUE(rig.Has("Clear Debug Medals From Crates"));
}

TEST_F(DebugMedalsTest, ThemeWithoutEventNamesTheYearAndIsNotAskedTwice) {
    rig.Open(*section);
    // Index 0 is "Not Set", so 1 selects MON and 2 selects SPA throughout these tests.
    section->ThemeOption().Select(1);
    ASSERT_EQ(rig.requests.calls.size(), 1u);
    EXPECT_EQ(rig.requests.Last().Url, "debug/api/game/gpevent/5/MON");
    rig.requests.Succeed(0, IdReply("00000000-0000-0000-0000-000000000000"));
    // The season in this text is the year from the server clock, not the 5 used in the request.
    EXPECT_EQ(Status(), "No GP Exists for Selected Theme in Season 2024");
    section->ThemeOption().Select(0);
    section->ThemeOption().Select(1);
    // Still one call in all: no event look-up followed the reply, and the negative answer was
    // remembered as well.
    EXPECT_EQ(rig.requests.calls.size(), 1u);  // from the cache
}

TEST_F(DebugMedalsTest, LateAnswerDoesNotOverwriteANewerSelectionButIsCached) {
    rig.Open(*section);
    section->ThemeOption().Select(1);  // MON asked
    section->ThemeOption().Select(2);  // SPA asked
    ASSERT_EQ(rig.requests.calls.size(), 2u);
    // Call 1 is the SPA request, answered before call 0. Its event look-up becomes call 2.
    AnswerTheme(1, kEventB, "Spa Weekend");
    EXPECT_EQ(section->CurrentGpEventId(), kEventB);
    AnswerTheme(0, kEventA, "Monaco Weekend");  // late: MON is no longer selected
    EXPECT_EQ(section->CurrentGpEventId(), kEventB);
    EXPECT_EQ(section->CurrentGpEventName(), "Spa Weekend");
    // Four calls by now: two theme requests and one event look-up for each. Selecting MON again
    // must not add a fifth.
    const size_t sent = rig.requests.calls.size();
    section->ThemeOption().Select(1);
    EXPECT_EQ(rig.requests.calls.size(), sent);  // the late answer went into the cache
    EXPECT_EQ(section->CurrentGpEventId(), kEventA);
    EXPECT_EQ(Status(), "Current Medal is:   D0 - R0 - MON : Monaco Weekend");
}

TEST_F(DebugMedalsTest, AddAllToProfileSendsTwentyFourRequestsDifficultyOuterRankInner) {
    rig.Open(*section);
    section->ThemeOption().Select(1);
    AnswerTheme(0, kEventA, "Monaco Weekend");
    // The theme request and its event look-up are already recorded, so the medal requests are
    // counted from here.
    const size_t before = rig.requests.calls.size();
    ASSERT_TRUE(rig.Press("Add All Medals to Profile with current theme and season"));
    ASSERT_EQ(rig.requests.calls.size(), before + 24);
    for (int32_t d = 0, n = 0; d < 4; ++d) {
        for (int32_t r = 0; r < 6; ++r, ++n) {
            // The running index follows the nested loops: difficulty 1 with rank 2 is n = 1 * 6 +
            // 2 = 8.
            const auto& call = rig.requests.calls[before + static_cast<size_t>(n)];
            EXPECT_EQ(call.Url, "debug/api/game/addmedal");
            // ordered_json compares members in sequence, so this fixes the order of the payload's
            // fields as well as their values.
            const auto expected = nlohmann::ordered_json{{"grandPrixId", kEventA}, {"version", 0}, {"tier", r},
                                                         {"difficulty", d}, {"icon", "MON"}, {"season", 5}};
            EXPECT_EQ(*call.Payload, expected) << d << "/" << r;
        }
    }
    auto reply = std::make_shared<DebugAddMedalResponse>();
    reply->medal = std::make_shared<MedalItemDTO>();
    reply->medal->grandPrixId = kEventA;
    reply->medal->season = 5;
    // One of the 24 requests is answered and one medal is added: the medal comes from the reply,
    // not from the sending.
    rig.requests.Succeed(before, reply);
    EXPECT_EQ(added, (std::vector<std::string>{kEventA + "@5"}));
    rig.requests.Fail(before + 1, 500, "boom");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "DebugMedals: Failed to add medal. Error code: 500. Description: boom.");
}

TEST_F(DebugMedalsTest, AddAllToCratesCoversTheTwentyFourMedalsOfThePreviousSeason) {
    rig.Open(*section);
    // Must come before the theme is chosen, because the look-up address contains the season: 5
    // becomes 4. With "Not Set" selected the toggle sends nothing, so the SPA request is call 0.
    ASSERT_TRUE(rig.Press("Toggle Season [CURRENT]"));
    section->ThemeOption().Select(2);
    EXPECT_EQ(rig.requests.Last().Url, "debug/api/game/gpevent/4/SPA");
    AnswerTheme(0, kEventB, "Spa");
    ASSERT_TRUE(rig.Press("Add All Medals to Crates with current theme"));
    // The crate list is static and outlives a section. Clearing it at the end keeps these medals
    // out of other tests.
    const auto& medals = DebugMedals::CrateDebugMedals();
    ASSERT_EQ(medals.size(), 24u);
    // Entry 7 is 1 * 6 + 1, the second rank of the second difficulty, so the order matches that of
    // the profile requests.
    EXPECT_EQ(medals[7].Difficulty, 1);
    EXPECT_EQ(medals[7].MedalTier, 1);
    EXPECT_EQ(medals[7].SeasonId, 4);
    EXPECT_EQ(medals[7].ThemeName, "SPA");
    ASSERT_TRUE(rig.Press("Clear Debug Medals From Crates"));
    EXPECT_TRUE(DebugMedals::CrateDebugMedals().empty());
}

TEST_F(DebugMedalsTest, OverrideWithATextThatIsNoGuidIsAnInvalidId) {
    rig.Open(*section);
    section->ThemeOption().Select(1);
    ASSERT_TRUE(rig.Press("Use GP Event ID Override [OFF]"));
    // Written straight into the field in place of typing; the text is judged once Submit is
    // pressed.
    section->m_gpEventIdTextInput = "not-a-guid";
    ASSERT_TRUE(rig.Press("Submit"));
    EXPECT_EQ(Status(), "Invalid GP id!");
}

TEST_F(DebugMedalsTest, RandomIdIsOfferedAfterTheRecentEventsArriveAndFailsWhenAllAreOwned) {
    rig.Open(*section);
    section->ThemeOption().Select(1);
    ASSERT_TRUE(rig.Press("Use GP Event ID Override [OFF]"));
    EXPECT_FALSE(rig.Has("Get random GP id"));
    // The theme request is open too, so the fetch is found by its address instead of a fixed
    // index.
    size_t fetch = 0;
    while (fetch < rig.requests.calls.size() && rig.requests.calls[fetch].Url != "debug/api/game/gpevents/recent/100") ++fetch;
    ASSERT_LT(fetch, rig.requests.calls.size());
    EXPECT_EQ(rig.requests.CountTo("debug/api/game/gpevents/recent/100"), 1u);  // once per section
    auto reply = std::make_shared<DebugFetchRecentGPEventsResponse>();
    // The event list is optional in the reply; this creates an empty one to fill.
    reply->events.emplace();
    for (const auto& id : {kEventA, kEventB}) {
        GPEventInfo info;
        info.id = id;
        info.name = "GP " + id.substr(0, 1);
        reply->events->push_back(info);
    }
    rig.requests.Succeed(fetch, reply);
    // With the first id owned, only the second is left to draw. As the random range returns its
    // lower bound, an unfiltered list would yield the first id instead.
    owned = {kEventA};
    ASSERT_TRUE(rig.Press("Get random GP id"));
    EXPECT_EQ(section->m_gpEventIdTextInput, kEventB);
    EXPECT_EQ(section->CurrentGpEventName(), "GP a");  // from the recent events, no look-up
    owned = {kEventA, kEventB};
    ASSERT_TRUE(rig.Press("Get random GP id"));
    // With no candidate left, the earlier id is removed from the field so it cannot be submitted
    // by mistake.
    EXPECT_TRUE(section->m_gpEventIdTextInput.empty());
    EXPECT_TRUE(rig.Has("ERROR: Can't find available Id"));
}

}  // namespace
}  // namespace pitlune::testing
