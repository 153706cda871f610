#include "platform/data/marketing/Campaign.h"
#include "platform/data/marketing/QuarnCampaigns.h"
#include "platform/data/marketing/QuarnServer.h"

#include "base/JsonReader.h"
#include "base/Record.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>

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

// The reply's reader against base's member-table reader over the same record, which the
// campaigns client read with before: the same campaigns, or the same refusal, for keys in other
// letter cases, keys given twice, nulls, numbers at and past their ranges, decimals, unknown
// keys over any value, and locales with nulls and repeated keys.
struct CampaignRecordReference {
    std::optional<std::string> id, appId, name;
    std::optional<int32_t> campaignVersion;
    std::optional<std::string> assetUrl, thumbnailUrl, intent;
    std::optional<bool> isTestCampaign, allowReadMore;
    std::optional<int32_t> maxTitleLength, maxMessageLength, maxInterstitialTitleLength, maxInterstitialMessageLength;
    std::optional<std::string> ctaType, androidStoreUrl, appleStoreUrl, androidDeeplinkUrl, iOsDeeplinkUrl, externalUrl,
        helpshiftID, scheduleType;
    std::optional<int64_t> timeActivated, deactivationTime;
    std::optional<int32_t> durationHours;
    std::optional<int64_t> timeCreated;
    std::optional<std::string> customData;
    std::optional<bool> messageActive;
    std::optional<std::map<std::string, std::optional<std::string>>> messageLocales;
    BASE_RECORD(CampaignRecordReference, id, appId, name, campaignVersion, assetUrl, thumbnailUrl, intent, isTestCampaign,
                allowReadMore, maxTitleLength, maxMessageLength, maxInterstitialTitleLength,
                maxInterstitialMessageLength, ctaType, androidStoreUrl, appleStoreUrl, androidDeeplinkUrl,
                iOsDeeplinkUrl, externalUrl, helpshiftID, scheduleType, timeActivated, deactivationTime,
                durationHours, timeCreated, customData, messageActive, messageLocales)
};

std::string CampaignModelText(const std::optional<std::string>& t) { return t ? "\"" + *t + "\"" : "none"; }
template <typename T>
std::string Number(const std::optional<T>& n) { return std::to_string(n.value_or(T{})); }

std::string Described(const CampaignRecordReference& r) {
    std::ostringstream o;
    o << CampaignModelText(r.id) << CampaignModelText(r.appId) << CampaignModelText(r.name) << '|' << Number(r.campaignVersion) << CampaignModelText(r.assetUrl)
      << CampaignModelText(r.thumbnailUrl) << CampaignModelText(r.intent) << r.isTestCampaign.value_or(false) << r.allowReadMore.value_or(false) << '|'
      << Number(r.maxTitleLength) << ',' << Number(r.maxMessageLength) << ',' << Number(r.maxInterstitialTitleLength)
      << ',' << Number(r.maxInterstitialMessageLength) << CampaignModelText(r.ctaType) << CampaignModelText(r.androidStoreUrl)
      << CampaignModelText(r.appleStoreUrl) << CampaignModelText(r.androidDeeplinkUrl) << CampaignModelText(r.iOsDeeplinkUrl) << CampaignModelText(r.externalUrl)
      << CampaignModelText(r.helpshiftID) << CampaignModelText(r.scheduleType) << '|' << Number(r.timeActivated) << ','
      << Number(r.deactivationTime) << ',' << Number(r.timeCreated) << ',' << Number(r.durationHours)
      << CampaignModelText(r.customData) << r.messageActive.value_or(false) << '|';
    if (!r.messageLocales) o << "no locales";
    else for (const auto& [key, text] : *r.messageLocales) o << key << '=' << CampaignModelText(text) << ';';
    return o.str();
}

std::string Described(const CampaignDetails& d) {
    CampaignRecordReference r{d.id, d.appId, d.name, d.campaignVersion, d.assetUrl, d.thumbnailUrl, d.intent,
                              d.isTestCampaign, d.allowReadMore, d.maxTitleLength, d.maxMessageLength,
                              d.maxInterstitialTitleLength, d.maxInterstitialMessageLength, d.ctaType, d.androidStoreUrl,
                              d.appleStoreUrl, d.androidDeeplinkUrl, d.iOsDeeplinkUrl, d.externalUrl, d.helpshiftID,
                              d.scheduleType, d.timeActivated, d.deactivationTime, d.durationHours, d.timeCreated,
                              d.customData, d.messageActive, std::nullopt};
    if (d.messageLocales) r.messageLocales = d.messageLocales->Texts();
    return Described(r);
}

// "refused", or one line per entry.
std::string ReadByReference(const std::string& body) {
    const size_t first = body.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || body[first] != '[') return "refused";
    try {
        auto list = base::ReadJson<std::vector<std::optional<CampaignRecordReference>>>(body, "reference");
        std::string all;
        for (const auto& entry : list) all += (entry ? Described(*entry) : std::string("null")) + "\n";
        return all;
    } catch (const std::exception&) {
        return "refused";
    }
}

std::string ReadByReply(const std::string& body) {
    auto list = ReadCampaignList(body);
    if (!list) return "refused";
    std::string all;
    for (const auto& entry : *list) all += (entry ? Described(*entry) : std::string("null")) + "\n";
    return all;
}

TEST(CampaignReply, ReadsAsTheMemberTableReaderDid) {
    const char* const bodies[] = {
        R"([{"id":"a","ID":"b","Id":null,"APPID":"x","campaignversion":7,"CampaignVersion":8}])",
        R"([{"id":"a","id":null,"name":"n","name":"m","isTestCampaign":true,"isTestCampaign":null}])",
        R"([{"maxTitleLength":2147483647,"maxMessageLength":-2147483648,"timeActivated":9223372036854775807,"timeCreated":-9223372036854775808}])",
        R"([{"maxTitleLength":2147483648}])",
        R"([{"durationHours":-2147483649}])",
        R"([{"timeActivated":9223372036854775808}])",
        R"([{"campaignVersion":1.0}])",
        R"([{"campaignVersion":1e2}])",
        R"([{"timeCreated":"1"}])",
        R"([{"allowReadMore":1}])",
        R"([{"messageActive":"true"}])",
        R"([{"customData":{"Tags":[]}}])",
        R"([{"ctaType":["Deeplink"]}])",
        R"([{"unknown":{"deep":[1,2,{"x":null}]},"other":[true],"id":"kept","Unknown":5}])",
        R"([{"messageLocales":{"en":"E","en":null,"titleen":"T","titleen":"T2","fr":null,"de":""}}])",
        R"([{"messageLocales":{"en":"E"},"messageLocales":{"fr":"F"}}])",
        R"([{"messageLocales":{"en":"E"},"MESSAGELOCALES":null}])",
        R"([{"messageLocales":{"en":5}}])",
        R"([{"messageLocales":["en"]}])",
        R"([{"messageLocales":"en"}])",
        R"([null,{},null,{"id":"\u00e9\ud83d\ude00"}])",
        R"([{"id":"a"},7])",
        R"([{"id":"a"},[]])",
        R"([{"id":"a"}] x)",
        R"([{"id":"a"},])",
        "[{\"id\":\"\xff\"}]",
        "  [ ] ",
        "[[]]",
        "[true]",
    };
    for (const char* body : bodies) EXPECT_EQ(ReadByReply(body), ReadByReference(body)) << body;
    // The reply as a whole stays within the nesting limit of outside text.
    const std::string deep = "[{\"unknown\":" + std::string(300, '[') + std::string(300, ']') + "}]";
    EXPECT_EQ(ReadByReply(deep), "refused");
    EXPECT_EQ(ReadByReference(deep), "refused");
    const std::string shallow = "[{\"unknown\":" + std::string(200, '[') + std::string(200, ']') + ",\"id\":\"s\"}]";
    EXPECT_EQ(ReadByReply(shallow), ReadByReference(shallow));
    EXPECT_NE(ReadByReply(shallow), "refused");
}

TEST(CampaignReply, LocalesKeepTheLastTextOfAKeyAndTellNullFromEmpty) {
    const CampaignDetails d = Details(R"({"messageLocales":{"en":"E","titleen":"T","en":null,"titleen":"T2","de":"","fr":"F"}})");
    ASSERT_TRUE(d.messageLocales);
    const MessageLocales& texts = *d.messageLocales;
    EXPECT_EQ(texts.Get("en"), std::nullopt);
    EXPECT_EQ(texts.Get("titleen"), "T2");
    EXPECT_EQ(texts.Get("de"), "");
    EXPECT_EQ(texts.Get("fr"), "F");
    EXPECT_EQ(texts.Get("FR"), std::nullopt) << "keys are matched exactly";
    EXPECT_EQ(texts.Get("titlee"), std::nullopt);
    const MessageLocales copy = texts;  // a campaign's copy owns its texts
    EXPECT_EQ(copy.Get("titleen"), "T2");
    EXPECT_FALSE(Details(R"({"messageLocales":null})").messageLocales);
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
    // The credential's encoding at each padding, bytes above 0x7f included.
    const std::pair<const char*, const char*> credentials[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"\xff\xfe", "//4="}};
    for (const auto& [user, encoded] : credentials) {
        ServerSettings settings;
        settings.authUser = user;
        EXPECT_EQ(QuarnServer(settings).FormatAuthHeader().at("Authorization"), std::string(" Basic ") + encoded) << encoded;
    }
}

}  // namespace
}  // namespace pitlune::marketing
