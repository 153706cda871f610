#include "platform/data/marketing/Campaign.h"
#include "platform/data/marketing/QuarnCampaigns.h"
#include "platform/data/marketing/QuarnServer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace pitlune::marketing {
namespace {

CampaignDetails Details(const std::string& json) {
    auto list = ReadCampaignList("[" + json + "]");
    EXPECT_TRUE(list && list->size() == 1 && (*list)[0]);
    return list && !list->empty() && (*list)[0] ? *(*list)[0] : CampaignDetails{};
}

struct Lines {
    std::vector<std::pair<int, std::string>> lines;
    CampaignLog Log() {
        return [this](int level, const std::string& line) { lines.emplace_back(level, line); };
    }
};

TEST(CampaignLocales, LanguageChoiceFallsBackOnEmptyButNotOnAbsent) {
    Campaign c(Details(R"({"id":"c1","ctaType":"Deeplink","messageLocales":{
        "titleen":"T-en","titlehu":"T-hu","en":"M-en","hu":"M-hu",
        "buttonen":"B-en","buttonhu":"","buttones":"B-es",
        "readmoreen":"R-en","readmoreenlink":"L-en","es":"M-es"}})"));
    c.UpdateLocales("HU");
    EXPECT_EQ(c.GetTitle(), "T-hu");
    EXPECT_EQ(c.GetMessage(), "M-hu");
    EXPECT_EQ(c.GetButtonText(), "B-en");

    c.UpdateLocales("ES");  // the Spanish title was not sent: absent, not English
    EXPECT_FALSE(c.GetTitle().has_value());
    EXPECT_EQ(c.GetMessage(), "M-es");

    c.UpdateLocales("EU");  // Basque is not in the table: English
    EXPECT_EQ(c.GetTitle(), "T-en");
    EXPECT_EQ(c.GetButtonText(), "B-en");
    EXPECT_EQ(c.GetReadMoreText(), "");  // read-more not allowed
}

TEST(CampaignLocales, ButtonTextIsEmptyWithoutCallToAction) {
    Campaign c(Details(R"({"id":"c1","ctaType":"None","allowReadMore":true,
        "messageLocales":{"buttonen":"Go","readmoreen":"More","readmoreenlink":"https://x"}})"));
    c.UpdateLocales("EN");
    EXPECT_EQ(c.GetButtonText(), "");
    EXPECT_EQ(c.GetReadMoreText(), "More");
    EXPECT_EQ(c.GetReadMoreLink(), "https://x");
}

TEST(CampaignKinds, ParsingTable) {
    struct Case { std::optional<std::string> text; IntentType intent; bool warns; };
    const Case cases[] = {
        {"InboxMessage", IntentType::InboxMessage, false}, {"Interstitial", IntentType::Interstitial, false},
        {"1", IntentType::Interstitial, false},            {"inboxmessage", IntentType::Unknown, true},
        {std::nullopt, IntentType::Unknown, true},         {"7", IntentType::Unknown, true},
        {"-1", IntentType::Unknown, true},
    };
    for (const auto& c : cases) {
        Lines log;
        EXPECT_EQ(ParseIntent(c.text, log.Log()), c.intent) << c.text.value_or("<absent>");
        EXPECT_EQ(log.lines.size(), c.warns ? 1u : 0u);
        if (c.warns) {
            EXPECT_EQ(log.lines[0].first, k_logWarning);
        }
    }
    Lines log;
    EXPECT_EQ(ParseSchedule("Nope", log.Log()), ScheduleType::Continuous);
    EXPECT_EQ(ParseSchedule("Schedule", log.Log()), ScheduleType::Schedule);
    EXPECT_EQ(ParseCta("Helpshift", log.Log()), CtaType::Helpshift);
    EXPECT_EQ(ParseCta("external", log.Log()), CtaType::None);
    EXPECT_EQ(log.lines[0].second, "Unknown schedule type Nope Exception not a member name");
}

TEST(CampaignCallToAction, TargetsByPlatform) {
    const std::string urls = R"("androidStoreUrl":"as","appleStoreUrl":"ap","androidDeeplinkUrl":"ad",
        "iOsDeeplinkUrl":"id","externalUrl":"ex","helpshiftID":"faq7")";
    struct Case { const char* cta; DevicePlatform platform; const char* target; };
    const Case cases[] = {
        {"Platform", DevicePlatform::Android, "as"}, {"Platform", DevicePlatform::IPhone, "ap"},
        {"Platform", DevicePlatform::Other, "ap"},   {"Deeplink", DevicePlatform::Android, "ad"},
        {"Deeplink", DevicePlatform::IPhone, "id"},  {"External", DevicePlatform::Android, "ex"},
        {"Helpshift", DevicePlatform::IPhone, "faq7"}, {"None", DevicePlatform::Android, ""},
        {"Bogus", DevicePlatform::Android, ""},
    };
    for (const auto& c : cases) {
        Campaign campaign(Details(std::string(R"({"id":"c","ctaType":")") + c.cta + "\"," + urls + "}"));
        EXPECT_EQ(campaign.GetCtaTarget(c.platform), c.target) << c.cta;
    }
}

TEST(CampaignCallToAction, OpensThroughTheActionsAndLogsAnEmptyTarget) {
    std::vector<std::string> opened, faqs;
    CampaignActions actions{[&](const std::string& u) { opened.push_back(u); },
                            [&](const std::string& f) { faqs.push_back(f); }};
    CampaignLinkSettings settings{DevicePlatform::Android, {"survey.example"}, " player 1 "};
    Lines log;
    Campaign empty(Details(R"({"id":"c","name":"N","ctaType":"Platform"})"), log.Log());
    empty.OpenCtaTarget(settings, actions);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], (std::pair<int, std::string>{k_logError, "[N] Error opening Url "}));

    Campaign survey(Details(R"({"id":"c","ctaType":"External","externalUrl":"https://eu.survey.example/s?u=[QuarnID_value]"})"));
    survey.OpenCtaTarget(settings, actions);
    Campaign other(Details(R"({"id":"c","ctaType":"External","externalUrl":"https://evil.example/s?u=[QuarnID_value]"})"));
    other.OpenCtaTarget(settings, actions);
    Campaign faq(Details(R"({"id":"c","ctaType":"Helpshift","helpshiftID":"42"})"));
    faq.OpenCtaTarget(settings, actions);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://eu.survey.example/s?u=player%201",
                                                "https://evil.example/s?u=[QuarnID_value]"}));
    EXPECT_EQ(faqs, std::vector<std::string>{"42"});
}

TEST(CampaignCallToAction, PlayerIdInjectionByHost) {
    const std::vector<std::string> hosts{"survey.example"};
    struct Case { const char* url; bool inject; };
    const Case cases[] = {
        {"https://survey.example/?id=[QuarnID_value]", true},
        {"HTTPS://A.Survey.Example/?id=[quarnid_VALUE]", true},
        {"//survey.example/x/[QuarnID_value]", true},
        {"www.survey.example/[QuarnID_value]", true},  // a subdomain of the listed host
        {"https://notsurvey.example/[QuarnID_value]", false},
        {"https://survey.example.evil/[QuarnID_value]", false},
        {"https://survey.example/no-placeholder", false},
        {"ftp://survey.example/[QuarnID_value]", false},
        {"   ", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsQuarnIdInjectionRequiredForUrl(c.url, hosts), c.inject) << c.url;
    EXPECT_EQ(ReplaceQuarnIdPlaceholder("a[QUARNID_VALUE]b[QuarnID_value]", "x/y"), "ax%2Fybx%2Fy");
    EXPECT_EQ(ReplaceQuarnIdPlaceholder("a[QuarnID_value]", "  "), "a[QuarnID_value]");
}

TEST(CampaignReply, ReadsRecordsAndRefusesWhatIsNotAList) {
    auto list = ReadCampaignList(R"([{"id":"a","campaignVersion":3,"timeActivated":1700000000000,"isTestCampaign":true},null,{"id":""}])");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0]->campaignVersion, 3);
    EXPECT_EQ((*list)[0]->timeActivated, 1700000000000);
    EXPECT_FALSE((*list)[1]);
    for (const char* bad : {"", "{}", "[1]", "[{\"id\":5}]", "[{\"campaignVersion\":\"x\"}]", "[{", "null"})
        EXPECT_FALSE(ReadCampaignList(bad)) << bad;
    EXPECT_TRUE(ReadCampaignList("[]"));
}

TEST(QuarnServerBase, UrlsAndHeader) {
    ServerSettings s{"https://dev.example", "https://sandbox.example", "https://prod.example", "http://127.0.0.1:1114", "user:pa55:word"};
    QuarnServer server(s);
    EXPECT_EQ(server.GetEndpointServerUrl("a/b"), "https://dev.example/a/b");
    server.SetSelectedServer(ServerEnvironments::Production);
    EXPECT_EQ(server.GetEndpointServerUrl("a"), "https://prod.example/a");
    server.SetSelectedServer(ServerEnvironments::Local);
    EXPECT_EQ(server.GetEndpointServerUrl("a"), "http://127.0.0.1:1114/a");
    server.SetSelectedServer(static_cast<ServerEnvironments>(9));
    EXPECT_EQ(server.GetEndpointServerUrl("a"), "https://dev.example/a");
    EXPECT_EQ(QuarnServer(ServerSettings{}).GetEndpointServerUrl("e"), "/e");
    EXPECT_EQ(server.FormatAuthHeader(), (std::map<std::string, std::string>{{"Authorization", " Basic dXNlcjpwYTU1OndvcmQ="}}));
    QuarnServer game(QZQuarnCampaignsSettings("https://campaigns.prod", "user:x"));
    for (auto env : {ServerEnvironments::Dev, ServerEnvironments::Local, ServerEnvironments::Sandbox, ServerEnvironments::Production}) {
        game.SetSelectedServer(env);
        EXPECT_EQ(game.GetEndpointServerUrl("e"), "https://campaigns.prod/e");
    }
    EXPECT_EQ(Base64(""), "");
    EXPECT_EQ(Base64("f"), "Zg==");
    EXPECT_EQ(Base64("fo"), "Zm8=");
    EXPECT_EQ(Base64("foo"), "Zm9v");
    EXPECT_EQ(Base64("\xff\xfe"), "//4=");
}

}  // namespace
}  // namespace pitlune::marketing
