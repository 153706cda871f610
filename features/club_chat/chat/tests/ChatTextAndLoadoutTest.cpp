// The censor of flagged words and the shared loadout's text form: round trips, the exact
// JSON before compression, the compact GUIDs, and texts that give no model (an inflate bomb
// among them).

#include "features/club_chat/chat/ClubChatTextFilters.h"
#include "features/club_chat/chat/ShareLoadoutMessageModel.h"
#include "engine/HeadlessHost.h"
#include "foundation/text/LanguageProfanityManager.h"
#include "foundation/utilities/Base64.h"
#include "foundation/utilities/Extensions.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Quarn::Clubs::Chat;

// The numeric fields are 0 in each result, so the expected stars have to follow from the words and
// the text alone.
std::shared_ptr<std::vector<ProfanityResult>> Words(std::vector<std::string> words) {
    auto results = std::make_shared<std::vector<ProfanityResult>>();
    for (auto& w : words) results->push_back(ProfanityResult{std::move(w), 0, 0, 0, {}});
    return results;
}

TEST(ChatCensorTest, FlaggedWholeWordsAreStarred) {
    struct Case {
        std::string text;
        std::vector<std::string> words;
        std::string censored;
    };
    // Letters, digits and the underscore belong to a word, so the comma ends one but cat_1 and
    // 9cat are left whole. The match minds case, which keeps Cat. Stars are counted in characters,
    // not bytes: wörld takes six bytes in UTF-8 and gets five stars. An empty word or one that
    // does not occur changes nothing.
    const std::vector<Case> cases = {
        {"concat cat, cat_1 cat", {"cat"}, "concat ***, cat_1 ***"},
        {"cat", {"cat"}, "***"},
        {"Cat cat9 9cat", {"cat"}, "Cat cat9 9cat"},
        {"bad dog bad", {"bad", "dog"}, "*** *** ***"},
        {"catcat cat", {"catcat", "cat"}, "****** ***"},
        {"same text", {"", "x"}, "same text"},
        {"héllo wörld", {"wörld"}, "héllo *****"},
        {"", {"cat"}, ""},
    };
    ClubChatServerProfanityHandler handler;
    for (const Case& c : cases) EXPECT_EQ(handler.Censor(c.text, Words(c.words)), c.censored) << c.text;
    // No result list at all means nothing was flagged, so the text passes unchanged.
    EXPECT_EQ(handler.Censor("cat", nullptr), "cat");
    EXPECT_EQ(DummyClubChatMessageTextFilter().CensorText("as typed"), "as typed");
}

// The filter over the game's profanity manager answers from the shipped word lists; until the
// game has made its manager nothing is profane and texts stay as typed.
TEST(ChatCensorTest, TheProfanityFilterAsksTheGamesManagerWhileThereIsOne) {
    kiln::HeadlessHost host;  // the manager logs to the engine
    Quarn::Profanity::LanguageProfanityManager manager(
        [](const std::string& name) -> std::optional<std::string> {
            // Other names get an empty text instead of no value, so the profane words come from
            // this list alone.
            if (name == "blacklist-eng") return std::string("en,darn\nen,heck\n");
            return std::string();
        },
        [] { return std::string("EN"); });
    manager.InitProfanityController("EN");
    Quarn::Profanity::LanguageProfanityManager* current = nullptr;
    // The lambda holds the pointer variable by reference and the filter asks it on use. Setting
    // current further down therefore changes the answers of this same const filter.
    const QZClubChatMessageTextProfanityFilter filter([&current] { return current; });

    EXPECT_FALSE(filter.DoesContainProfanity("well darn it"));
    EXPECT_EQ(filter.CensorText("well darn it"), "well darn it");
    current = &manager;
    EXPECT_TRUE(filter.DoesContainProfanity("well darn it"));
    EXPECT_FALSE(filter.DoesContainProfanity("a fine day"));
    const std::string censored = filter.CensorText("well darn it");
    // Compared with the manager's own answer so that the form of the masking is not fixed here;
    // the next check makes sure the word is really gone.
    EXPECT_EQ(censored, manager.CensorProfanity("well darn it"));
    EXPECT_EQ(censored.find("darn"), std::string::npos) << censored;
    EXPECT_EQ(filter.CensorText("a fine day"), "a fine day");
    // A filter built without a way to get the manager behaves as if there were none.
    EXPECT_FALSE(QZClubChatMessageTextProfanityFilter(nullptr).DoesContainProfanity("darn"));
}

// Makes eight cards that differ in the GUID's last digit and in level, so a mix-up of two slots
// shows up in a comparison. With level 3, card(4) ends in f4 and has level 7. The number has to
// stay a single digit for the GUID to keep its length.
ShareLoadoutMessageModel Sample(int level = 3) {
    auto card = [level](int n) {
        return CardIdentifier("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f" + std::to_string(n), level + n);
    };
    return ShareLoadoutMessageModel(card(0), card(1), card(2), card(3), card(4), card(5), card(6), card(7));
}

TEST(ShareLoadoutTest, RoundTripAndTheTextBeforeCompression) {
    const ShareLoadoutMessageModel model = Sample();
    const std::string text = ShareLoadoutMessageModel::SerialiseCompressed(model);
    const auto back = ShareLoadoutMessageModel::DeserialiseCompressedModel(text);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->Equals(&model));
    EXPECT_EQ(back->GetHashCode(), model.GetHashCode());
    // The GUIDs are the same in both samples and the levels are one apart, so levels take part in
    // equality.
    EXPECT_FALSE(Sample(4).Equals(&model));

    const std::string json = *ShareLoadoutMessageModel::DecompressString(text);
    EXPECT_EQ(json.front(), '[');
    EXPECT_EQ(json.find(' '), std::string::npos);
    // Skips the opening bracket and takes the first element with its comma, 45 + 1 characters.
    // This pins the key names, their order and the level as a bare number, which a round trip
    // alone would not notice.
    EXPECT_EQ(json.substr(1, 46), R"({"Guid":"PSwbCl9OcWCCk6S1xtfo8A==","Level":3},)");
    const auto compact = ShareLoadoutMessageModel::SerialiseCompressedGuid("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f0");
    // A GUID's sixteen bytes make 24 Base64 characters: fifteen bytes give 20, and the last byte
    // gives two more and the padding ==.
    EXPECT_EQ(compact.size(), 24u);
    EXPECT_EQ(compact.substr(22), "==");
    EXPECT_EQ(*ShareLoadoutMessageModel::DeserialiseCompressedGuid(compact), "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f0");
}

TEST(ShareLoadoutTest, UpperCaseGuidsComeBackInLowerCase) {
    const CardIdentifier upper("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F0", 1);
    const ShareLoadoutMessageModel model(upper, upper, upper, upper, upper, upper, upper, upper);
    const auto back = ShareLoadoutMessageModel::DeserialiseCompressedModel(ShareLoadoutMessageModel::SerialiseCompressed(model));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Driver1Card().Guid, "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f0");
    // The packed bytes carry no letter case, while equality compares the GUIDs with their case. A
    // model made with capitals is thus unequal to its own round trip.
    EXPECT_FALSE(back->Equals(&model));
}

// Compresses any JSON, so a bad case gets past Base64 and inflating and is refused for its
// content.
std::string Packed(const std::string& json) { return ShareLoadoutMessageModel::CompressString(json); }

TEST(ShareLoadoutTest, TextsThatAreNotALoadoutGiveNoModel) {
    const std::string element = R"({"Guid":"PSwbCl9OcWCCk6S1xtfo8A==","Level":3})";
    // The extra part lands after the last element and before the closing bracket, so it brings its
    // own comma. array(7, extra) with one element in it has the right count of eight, and what is
    // wrong with that element is then the reason for refusal.
    auto array = [&](int n, const std::string& extra = "") {
        std::string json = "[";
        for (int i = 0; i < n; ++i) json += (i ? "," : "") + element;
        return json + extra + "]";
    };
    EXPECT_TRUE(ShareLoadoutMessageModel::DeserialiseCompressedModel(Packed(array(9))));  // extras ignored
    // The cases go step by step: no text, no Base64, bytes that don't inflate, one element too
    // few, an object in place of the array, a GUID of three bytes, a level given as text, an
    // element without a GUID, deeply nested brackets, and a text cut short. One bad slot is enough
    // to refuse the whole loadout.
    const std::vector<std::string> bad = {
        "",
        "not base64!",
        pitlune::Base64::Encode(std::vector<uint8_t>{1, 2, 3}),
        Packed(array(7)),
        Packed("{}"),
        Packed(array(7, R"(,{"Guid":"AAAA","Level":1})")),
        Packed(array(7, R"(,{"Guid":"PSwbCl9OcWCCk6S1xtfo8A==","Level":"3"})")),
        Packed(array(7, R"(,{"Level":3})")),
        Packed(std::string(200, '[')),
        Packed(array(8)).substr(0, 40),
    };
    for (const std::string& text : bad) EXPECT_FALSE(ShareLoadoutMessageModel::DeserialiseCompressedModel(text)) << text;
}

TEST(ShareLoadoutTest, AnInflateBombGivesNoModel) {
    // A valid loadout followed by 8 MiB of blanks: a small text that unpacks past the bound.
    const std::string model = *ShareLoadoutMessageModel::DecompressString(ShareLoadoutMessageModel::SerialiseCompressed(Sample()));
    std::string bomb = model;
    // The blanks go in before the closing bracket, where JSON allows them. The text stays a valid
    // loadout, so size is the one thing left to refuse it for.
    bomb.insert(bomb.size() - 1, std::string(8u << 20, ' '));
    const std::string text = Packed(bomb);
    // Makes sure the packed text is within the length limit, so the refusal below comes from the
    // unpacked size.
    EXPECT_LT(text.size(), ShareLoadoutMessageModel::kMaxTextBytes);
    EXPECT_FALSE(ShareLoadoutMessageModel::DeserialiseCompressedModel(text));
    // Just inside the bound it still reads.
    std::string fits = model;
    // Pads to exactly kMaxUnpackedBytes, so the bound itself is still accepted.
    fits.insert(fits.size() - 1, std::string(ShareLoadoutMessageModel::kMaxUnpackedBytes - model.size(), ' '));
    EXPECT_TRUE(ShareLoadoutMessageModel::DeserialiseCompressedModel(Packed(fits)));
    EXPECT_FALSE(ShareLoadoutMessageModel::DeserialiseCompressedModel(std::string(ShareLoadoutMessageModel::kMaxTextBytes + 4, 'A')));
}

TEST(ShareLoadoutTest, ALoadoutWithAnEmptySlotHasNoSharedForm) {
    pitlune::TeamLoadoutData loadout;
    // One filled slot out of eight is not enough; the model is made for a complete loadout or not
    // at all.
    loadout.m_driver1Component = CardIdentifier("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f0", 1);
    EXPECT_FALSE(ShareLoadoutMessageModel::MakeModel(loadout));
}

}  // namespace
