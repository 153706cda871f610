/*
 * Pins the behaviour of the XML and JSON readers, including their odd results for unusual input,
 * and of the profanity manager. The reader tests parse literal texts and look into the returned
 * trees. The profanity tests share a fixture that serves word lists from a map, records which
 * lists are asked for and collects the log messages of a headless host, so loading can be checked
 * without real files.
 */
#include <gtest/gtest.h>

#include <map>

#include "base/Exceptions.h"
#include "engine/HeadlessHost.h"
#include "foundation/text/LanguageProfanityManager.h"
#include "foundation/text/LightXML.h"

namespace {

using namespace LightXML;

// Throws when the key is missing or holds a container, so a wrong shape fails the test instead of
// reading as empty text.
std::string TextReadersText(const JsonTable& table, const std::string& key) { return std::get<std::string>(table.values.at(key)); }

TEST(XmlReader, ElementsAttributesAndSelfClosingForms) {
    const auto root = XMLParser().Parse("<?xml version=\"1.0\"?><!-- note --><a x=\"1\">hi</a>");
    ASSERT_EQ(root->Children("a").size(), 1u);
    const XMLNode& a = *root->Children("a")[0];
    EXPECT_EQ(a.Text("_name"), "a");
    EXPECT_EQ(a.Text("_text"), "hi");
    EXPECT_EQ(a.Text("@x"), "1");
    // The '>' after the attribute stores a nameless, empty one.
    EXPECT_TRUE(a.Has("@"));
    EXPECT_FALSE(root->Has("_name"));

    // The blank before the slash lets "b" end as a name, so both elements close themselves and c
    // becomes their sibling. The markup inside the CDATA section stays text.
    const auto spaced = XMLParser().Parse("<a><b /><b /><c><![CDATA[<raw> & text]]></c></a>");
    const XMLNode& a2 = *spaced->Children("a")[0];
    EXPECT_EQ(a2.Children("b").size(), 2u);
    EXPECT_EQ(a2.Children("c")[0]->Text("_text"), "<raw> & text");

    const auto unspaced = XMLParser().Parse("<a><b/></a>");
    const XMLNode& a3 = *unspaced->Children("a")[0];
    ASSERT_EQ(a3.Children("b/").size(), 1u);  // opens "b/", which </a> closes
    EXPECT_TRUE(a3.Children("b").empty());
}

TEST(XmlReader, StrayClosersAreIgnoredAndDepthIsBounded) {
    const auto root = XMLParser().Parse("</x></y><a>t</a></a></b>");
    ASSERT_EQ(root->Children("a").size(), 1u);
    EXPECT_EQ(root->Children("a")[0]->Text("_text"), "t");
    std::string deep;
    // 300 open elements exceed kMaxDepth of 256 and the 200 further down do not. None is closed,
    // which the reader accepts.
    for (int i = 0; i < 300; ++i) deep += "<n>";
    EXPECT_THROW(XMLParser().Parse(deep), base::FormatException);
    std::string fits;
    for (int i = 0; i < 200; ++i) fits += "<n>";
    EXPECT_NO_THROW(XMLParser().Parse(fits));
}

TEST(JsonReader, WorkedValues) {
    EXPECT_EQ(TextReadersText(*JSON::ParseJSON(R"({"a":"b"})"), "a"), "b");
    // The blank after the colon is part of an unquoted token.
    EXPECT_EQ(TextReadersText(*JSON::ParseJSON(R"({"n": 5})"), "n"), " 5");
    const auto nested = JSON::ParseJSON(R"({"o":{"x":"1"}})");
    EXPECT_EQ(TextReadersText(*std::get<std::shared_ptr<JsonTable>>(nested->values.at("o")), "x"), "1");
    // The inner brace stores x and returns to the outer table; the end of the text then stores the
    // empty token under the empty key.
    EXPECT_EQ(TextReadersText(*nested, ""), "");
    const auto tiny = JSON::ParseJSON("{}");
    ASSERT_EQ(tiny->values.size(), 1u);
    EXPECT_EQ(TextReadersText(*tiny, ""), "");
    const auto list = JSON::ParseJSON(R"({"l":["a","b"]})");
    const auto& items = std::get<std::shared_ptr<JsonList>>(list->values.at("l"))->values;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(std::get<std::string>(items[0]), "a");
    // A list that ends the table is kept, not replaced by the empty token stored at the end.
    const auto last = JSON::ParseJSON(R"({"a":"1","l":["x"]})");
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<JsonList>>(last->values.at("l")));
}

TEST(JsonReader, ContainersInListsSurplusClosersAndDepth) {
    // The list gets the table, an empty text from the comma, the inner list, and another empty
    // text from its own closer. The surplus closers only write empty text under the empty key of
    // the top table.
    const auto table = JSON::ParseJSON(R"({"l":[{"x":"1"},["y"]]}]]})");
    const auto& items = std::get<std::shared_ptr<JsonList>>(table->values.at("l"))->values;
    // The comma after a container stores the empty token, as after any value.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(TextReadersText(*std::get<std::shared_ptr<JsonTable>>(items[0]), "x"), "1");
    EXPECT_EQ(std::get<std::string>(items[1]), "");
    EXPECT_EQ(std::get<std::string>(std::get<std::shared_ptr<JsonList>>(items[2])->values[0]), "y");
    // Each surplus brace writes to the same empty key, so one entry remains.
    EXPECT_EQ(JSON::ParseJSON("{}}}}")->values.size(), 1u);
    EXPECT_THROW(JSON::ParseJSON("{" + std::string(300, '[') + "}"), base::FormatException);
}

using Quarn::Profanity::LanguageProfanityManager;

// Manager builds a manager over the fixture's map, and a test reads the effects back through
// requested and Log. The loader captures the fixture, so a manager must not outlive it.
class ProfanityTest : public ::testing::Test {
protected:
    LanguageProfanityManager Manager(std::string language = "EN") {
        return LanguageProfanityManager(
            [this](const std::string& name) -> std::optional<std::string> {
                // Recorded before the lookup, so lists that do not exist show up too.
                requested.push_back(name);
                const auto found = lists.find(name);
                if (found == lists.end()) return std::nullopt;
                return found->second;
            },
            [language] { return language; });
    }
    // Gives only the message texts of one type, in order of arrival.
    std::vector<std::string> Log(kiln::LogType type) const {
        std::vector<std::string> out;
        for (const auto& [text, t] : m_log) {
            if (t == type) out.push_back(text);
        }
        return out;
    }

    // The English lists mix line endings and include a line without a comma and an empty one. The
    // word "pardiez" is on both Spanish lists, and there is no Spanish stop-word list, which
    // exercises the missing case.
    std::map<std::string, std::string> lists{
        {"blacklist-eng", "en,darn\r\nen,heck\nno comma line\n\n"},
        {"whitelist-eng", "en,heckle\r"},
        {"stopwords-eng", ""},
        {"blacklist-spa", "es,caramba\nes,pardiez"},
        {"whitelist-spa", "es,pardiez"},
    };
    std::vector<std::string> requested;
    kiln::HeadlessHost m_host;
    std::vector<std::pair<std::string, kiln::LogType>> m_log;
    // Declared last because its initialiser uses m_host and its callback writes to m_log; both
    // exist before a message can arrive.
    base::ScopedEventHandle m_handle{m_host.GetEngine().GetLog().MessageReceived.Subscribe(
        [this](const std::string& c, const std::string&, kiln::LogType t) { m_log.emplace_back(c, t); })};
};

TEST_F(ProfanityTest, ListsOfEnglishAndThePlayersLanguage) {
    using Quarn::Profanity::ListTag;
    // Either separator and either letter case are accepted, and a language without lists gives an
    // empty tag.
    EXPECT_EQ(ListTag("ES-MX"), "spa");
    EXPECT_EQ(ListTag("zh_TW"), "zho");
    EXPECT_EQ(ListTag("PL"), "");
    // The line without a comma and the empty line give no record. The first comma ends the
    // language code but stays in the text, and a trailing carriage return is dropped.
    const auto records = Quarn::Profanity::ParseWordList("en,darn\r\nen,heck\nno comma line\n\nfr,a,b\r");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].languageCode, "fr");
    EXPECT_EQ(records[2].text, ",a,b");

    auto manager = Manager();
    manager.InitProfanityController("ES-MX");
    // English is requested first, then the player's language; the missing last list does not stop
    // the set-up.
    EXPECT_EQ(requested, (std::vector<std::string>{"blacklist-eng", "whitelist-eng", "stopwords-eng", "blacklist-spa",
                                                   "whitelist-spa", "stopwords-spa"}));
    EXPECT_EQ(Log(kiln::LogType::Log)[0], "Loaded blacklist-eng containing 2 words.");
    EXPECT_TRUE(manager.ContainsProfanity("well darn it"));
    // Letter case and punctuation next to the word do not hide it.
    EXPECT_TRUE(manager.ContainsProfanity("Caramba!"));
    EXPECT_FALSE(manager.ContainsProfanity("pardiez"));  // white-listed in its language
    EXPECT_FALSE(manager.ContainsProfanity(""));
    EXPECT_EQ(manager.CensorProfanity(""), "");
    EXPECT_EQ(manager.CensorProfanity("a fine day"), "a fine day");
    // Checks only that the text changes, leaving the form of the mask open.
    EXPECT_NE(manager.CensorProfanity("well darn it"), "well darn it");

    // Cleared so that the next checks see only new requests.
    requested.clear();
    manager.InitProfanityController("PL");
    EXPECT_TRUE(requested.empty());  // a second call changes nothing
    manager.ReInitializeProfanityController("PL");
    EXPECT_EQ(requested.size(), 3u);  // English only
    // The Spanish words of the first set-up are gone after the second.
    EXPECT_FALSE(manager.ContainsProfanity("caramba"));
}

TEST_F(ProfanityTest, ACheckBeforeInitialisationInitialisesFirst) {
    // No language is passed to an initialising call here, so the manager has to take it from the
    // function given at construction.
    auto manager = Manager("ES-MX");
    EXPECT_FALSE(manager.IsInitialized());
    EXPECT_TRUE(manager.ContainsProfanity("caramba"));
    EXPECT_TRUE(manager.IsInitialized());
    const auto errors = Log(kiln::LogType::Error);
    // One error is logged for the early check, and it names the language used.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Profanity filter not initialized yet!"), std::string::npos);
    EXPECT_NE(errors[0].find("ES-MX"), std::string::npos);
}

}  // namespace
