/*
 * Covers the opt-in rules without a network: the e-mail check, form validation, the country and
 * environment tables, the exact JSON record, and then OptInPopup itself on recorded services. In
 * the popup tests Submit leaves its POST in a list, and the test plays the service by calling the
 * stored answer with an outcome and a status. Time is a plain number the test moves by hand, so
 * the limit is reached without waiting. What the popup reports is then checked against the saves,
 * profiles, errors and cancels it caused.
 */
#include "features/home/deeplinks/OptInPopup.h"

#include <gtest/gtest.h>

namespace pitlune::optin {
namespace {

TEST(OptInEmail, PatternTable) {
    struct Case { const char* text; bool valid; };
    // The part before @ may hold signs such as ' { } ` and ~, but no dot at its start or end and
    // no two in a row. The domain needs at least two labels, none empty and none starting or
    // ending with a hyphen. Underscores in the domain, blanks and non-ASCII bytes are refused.
    const Case cases[] = {
        {"a@b.co", true}, {"First.Last+tag@mail.example.org", true}, {"o'neil{x}`~@a-b.c9", true},
        {"A@B.CO", true}, {"a@b", false}, {"a@b.", false}, {".a@b.co", false}, {"a..b@b.co", false},
        {"a.@b.co", false}, {"a@-b.co", false}, {"a@b-.co", false}, {"a@b..co", false}, {"@b.co", false},
        {"a@@b.co", false}, {"a b@c.de", false}, {"", false}, {"a@b.c_o", false}, {"\xc3\xa9@b.co", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidEmail(c.text), c.valid) << c.text;
    // Linear on long hostile input (a backtracking pattern takes exponential time here).
    EXPECT_FALSE(IsValidEmail(std::string(50000, 'a') + "@" + std::string(50000, '-')));
}

TEST(OptInValidation, FieldsInOrderFirstMessageWins) {
    OptInFields ok{"Ann", "Lee", "ann@lee.io", "France", "Team"};
    struct Case { OptInFields fields; bool qz, quarn; int errors; const char* key; };
    // Either agreement is enough, and having neither counts as one more error after the five
    // fields. In the fourth row the bad e-mail and the empty country make 2, and the e-mail's
    // message wins because it comes first. In the last row the empty constructor comes before the
    // missing agreement.
    const Case cases[] = {
        {ok, true, false, 0, ""},
        {ok, false, false, 1, "OPTIN_ERROR_AGREE_TERMS"},
        {{"", "", "bad", "", ""}, true, true, 5, "OPTIN_ERROR_FIRSTNAME"},
        {{"Ann", "Lee", "ann@lee", "", "T"}, false, true, 2, "OPTIN_ERROR_EMAIL"},
        {{"Ann", "Lee", "ann@lee.io", "France", ""}, false, false, 2, "OPTIN_ERROR_CONSTRUCTOR"},
    };
    for (const auto& c : cases) {
        auto v = ValidateForm(c.fields, c.qz, c.quarn);
        EXPECT_EQ(v.numErrors, c.errors);
        EXPECT_EQ(v.errorKey, c.key);
    }
    // Country is flagged although the first name failed before it: validation goes on after the
    // first error, so that every failing field can be coloured.
    EXPECT_TRUE(ValidateForm({"", "x", "a@b.co", "", "t"}, true, false).fieldFailed[int(FormField::Country)]);
}

TEST(OptInConstantsTest, ListsCodesAndHostTypes) {
    EXPECT_EQ(kCountryList.front(), std::string("Afghanistan"));
    EXPECT_EQ(kCountryList.back(), std::string("Zimbabwe"));
    // "N/A" is a listed code and differs from no code at all: "russia" gives the text, "Atlantis"
    // gives nullopt. The lookup ignores letter case.
    EXPECT_EQ(GetCountryISOCode("russia"), "N/A");
    EXPECT_EQ(GetCountryISOCode("UNITED KINGDOM"), "GBR");
    EXPECT_EQ(GetCountryISOCode("Atlantis"), std::nullopt);
    OptInSettings s{{"https://d/dev/submissions", "pd", "kd"}, {"https://t/test/submissions", "pt", "kt"},
                    {"https://p/prod/submissions", "pp", "kp"}};
    // Several host types share one environment: Test2 uses the test entry and Dev2026 the dev
    // entry.
    EXPECT_EQ(EndpointFor(HostType::Test2, s)->url, "https://t/test/submissions");
    EXPECT_EQ(EndpointFor(HostType::Test2, s)->apiKey, "kt");
    EXPECT_EQ(EndpointFor(HostType::Dev2026, s)->password, "pd");
    EXPECT_EQ(EndpointFor(HostType::Prod, s)->url, "https://p/prod/submissions");
    EXPECT_FALSE(EndpointFor(HostType::Local, s));
    // A value outside the enum must give no endpoint rather than fall through to one of the three.
    EXPECT_FALSE(EndpointFor(static_cast<HostType>(17), s));
    EXPECT_EQ(AuthorizationHeader("pw"), "Basic cGl0bHVuZTpwdw==");
}

TEST(OptInRecord, GoldenJson) {
    OptInFields f{"Ann", "Lee", "ann@lee.io", "Russia", "Blue Team"};
    // Compared as one string, so key order, the null entries and the wording of the statement are
    // all fixed. 1767139200 seconds is midnight UTC on 31 December 2025, and "Russia" goes out as
    // the text "N/A".
    EXPECT_EQ(SubmissionJson(f, 1767139200),
              R"([{"id":null,"captureDataTime":"2025-12-31T00:00:00Z","country":"N/A","dateOfBirth":null,)"
              R"("emailAddress":"ann@lee.io","qzOptIn":true,"qzOptInStatement":"I want to receive the latest information )"
              R"(from QZ, including relevant news, surveys, offers and promotions","favouriteConstructor":"Blue Team",)"
              R"("favouriteDriver":null,"firstName":"Ann","gender":null,"lastName":"Lee","source":"pitlune"}])");
    f.country = "Nowhere";
    // A country that isn't in the list becomes a bare null, without quotes.
    EXPECT_NE(SubmissionJson(f, 0).find(R"("country":null)"), std::string::npos);
}

// A popup on recorded services: posts are held until the test answers them.
struct OptInFixture : ::testing::Test {
    // One POST the popup has started. Calling answer stands for the transport's callback; until
    // then the popup keeps waiting.
    struct Post {
        std::string url, body;
        std::map<std::string, std::string> headers;
        std::function<void(bool, long, const std::string&)> answer;
    };
    std::vector<Post> posts;
    std::vector<OptInFields> profiles;
    std::vector<OptInSave> saves;
    std::vector<std::string> errors;
    // Seconds on the popup's clock. The start isn't zero, so the limit has to be counted from the
    // moment of Submit.
    double clock = 100;
    // loading goes up on open and down on close, so 0 means that every loading popup opened was
    // closed again.
    int loading = 0, cancels = 0;
    // Make copies this into the services, so a test must set it before calling Make.
    HostType host = HostType::Test2;

    // Pass a save to start from a popup that was seen or answered earlier. The form is filled in
    // validly, but neither agreement is given, so a test must add one before Submit can succeed.
    std::unique_ptr<OptInPopup> Make(OptInSave save = {}) {
        OptInServices s;
        s.hostType = host;
        s.settings = {{"https://n/dev/submissions", "devpw", "devkey"}, {"https://n/test/submissions", "testpw", "testkey"},
                      {"https://n/prod/submissions", "prodpw", "prodkey"}};
        s.serverTime = [] { return int64_t{0}; };
        s.realTime = [this] { return clock; };
        s.post = [this](const std::string& url, const std::map<std::string, std::string>& h, const std::string& body,
                        std::function<void(bool, long, const std::string&)> answer) {
            // The braces follow the order of Post's members, which puts body before headers,
            // unlike the parameters.
            posts.push_back({url, body, h, std::move(answer)});
        };
        s.cancel = [this] { ++cancels; };
        s.storeMarketingProfile = [this](const OptInFields& f) { profiles.push_back(f); };
        s.openLoadingPopup = [this] { ++loading; };
        s.closeLoadingPopup = [this] { --loading; };
        s.writeSave = [this](const OptInSave& save) { saves.push_back(save); };
        s.logError = [this](const std::string& e) { errors.push_back(e); };
        auto popup = std::make_unique<OptInPopup>(std::move(s), save);
        popup->Fields() = {"Ann", "Lee", "ann@lee.io", "France", "Blue Team"};
        return popup;
    }
};

TEST_F(OptInFixture, AgreementMixes) {
    struct Case { bool qz, quarn; size_t posts, profiles; const char* key; };
    // Agreeing to Quarn alone sends no POST: the profile is stored and success shows without an
    // answer to wait for.
    const Case cases[] = {
        {true, false, 1, 0, "OPTIN_SUCCESS"},
        {false, true, 0, 1, "OPTIN_QUARN_SUCCESS"},
        {true, true, 1, 1, "OPTIN_BOTH_SUCCESS"},
    };
    for (const auto& c : cases) {
        posts.clear();
        profiles.clear();
        saves.clear();
        auto popup = Make();
        if (c.qz) popup->OnAgreeToQZTerms();
        if (c.quarn) popup->OnAgreeToQuarnTerms();
        popup->Submit();
        ASSERT_EQ(posts.size(), c.posts);
        // Skipped in the Quarn case, where the list is empty.
        if (!posts.empty()) posts[0].answer(true, 200, "");
        EXPECT_EQ(profiles.size(), c.profiles);
        EXPECT_TRUE(popup->ShowsSuccess());
        EXPECT_EQ(popup->SuccessKey(), c.key);
        EXPECT_EQ(saves, (std::vector<OptInSave>{{true, 1}}));
        EXPECT_EQ(loading, 0);
    }
}

TEST_F(OptInFixture, RequestCarriesTheEnvironmentsCredentialsAndIsSentOnce) {
    auto popup = Make();
    popup->OnAgreeToQZTerms();
    popup->Submit();
    // Without the guard this would add a second entry to posts, as no answer has arrived yet.
    popup->Submit();  // a second press while the first runs
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].url, "https://n/test/submissions");
    EXPECT_EQ(posts[0].headers.at("x-api-key"), "testkey");
    EXPECT_EQ(posts[0].headers.at("Authorization"), AuthorizationHeader("testpw"));
    EXPECT_EQ(posts[0].headers.at("Content-Type"), "application/json");
    // The fixture's server time is 0, hence the second argument.
    EXPECT_EQ(posts[0].body, SubmissionJson(popup->Fields(), 0));
}

TEST_F(OptInFixture, FailuresAreNotSavedAsSubmittedAndCloseRecordsDismissed) {
    struct Case { bool ok; long status; };
    // A transport that reports ok isn't enough: the popup checks the status itself, and even 201
    // counts as a failure here.
    for (Case c : {Case{false, 0}, Case{true, 500}, Case{true, 403}, Case{true, 201}}) {
        saves.clear();
        posts.clear();
        auto popup = Make();
        popup->OnAgreeToQZTerms();
        popup->Submit();
        posts.at(0).answer(c.ok, c.status, "refused");
        EXPECT_EQ(popup->ErrorKey(), "OPTIN_FAIL");
        EXPECT_FALSE(popup->ShowsSuccess());
        // A failure writes nothing, so the response stays 0 and the Close below can still record
        // 2.
        EXPECT_TRUE(saves.empty());
        popup->Close();
        EXPECT_EQ(saves, (std::vector<OptInSave>{{true, 2}}));
    }
    auto done = Make({true, 1});
    done->Close();  // a later close keeps "submitted"
    // The one entry is left from the last pass of the loop; closing a popup that was already
    // submitted writes no other.
    EXPECT_EQ(saves.size(), 1u);
}

TEST_F(OptInFixture, HeldReplyFailsAtTenSeconds) {
    auto popup = Make();
    popup->OnAgreeToQZTerms();
    popup->Submit();
    // Submitted at 100, so the deadline is 110. At 109.9 the request is still running.
    clock += 9.9;
    popup->Update();
    EXPECT_TRUE(popup->IsSubmitting());
    // Reaches 110, which shows that the limit itself already counts as run out.
    clock += 0.1;
    popup->Update();
    EXPECT_FALSE(popup->IsSubmitting());
    EXPECT_EQ(popup->ErrorKey(), "OPTIN_FAIL");
    EXPECT_EQ(cancels, 1);
    // Answers the request that was given up, which the popup must tell apart from the one it waits
    // for now.
    posts[0].answer(true, 200, "");  // the late answer changes nothing
    EXPECT_FALSE(popup->ShowsSuccess());
    popup->Submit();                 // the player may try again
    // The timeout has to release the double-press guard, or this second POST would not be sent.
    EXPECT_EQ(posts.size(), 2u);
}

TEST_F(OptInFixture, UnsupportedHostTypeSendsNothing) {
    // Must come before Make, which copies the host type.
    host = HostType::Local;
    auto popup = Make();
    popup->OnAgreeToQZTerms();
    popup->Submit();
    EXPECT_TRUE(posts.empty());
    EXPECT_EQ(popup->ErrorKey(), "OPTIN_FAIL");
    // The error is logged once, and its text must not carry the password from the settings.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].find("devpw"), std::string::npos);
    EXPECT_TRUE(saves.empty());
}

TEST_F(OptInFixture, ValidationRefusalSendsNothing) {
    auto popup = Make();
    // Has no dot in the domain, so the e-mail check refuses it while the other fields stay valid.
    popup->Fields().emailAddress = "ann@lee";
    popup->OnAgreeToQZTerms();
    popup->Submit();
    EXPECT_TRUE(posts.empty());
    EXPECT_EQ(popup->LastValidation().errorKey, "OPTIN_ERROR_EMAIL");
    // Also fails if a refused form opened the loading popup and left it standing.
    EXPECT_EQ(loading, 0);
}

}  // namespace
}  // namespace pitlune::optin
