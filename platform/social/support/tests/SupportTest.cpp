// Gift codes over the A/B attributes and the preferences; the file helpers on a scratch folder;
// the type registry; the MD5 digest against RFC 1321's vectors.

#include "platform/social/support/QuarnGiftCodes.h"
#include "platform/social/support/QuarnSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <thread>

#include <unistd.h>

namespace pitlune::support {
namespace {

// Stands in for the A/B attributes and the stored preferences. The functions from Bind capture
// this, so a Config must outlive each QuarnGiftCodes made from it and must not be moved. Since
// prefs lives here and not in the gift codes, a second object over the same Config behaves like a
// restarted game.
struct Config {
    std::map<std::string, std::string> strings;
    std::map<std::string, bool> bools;
    std::map<std::string, int32_t> prefs;
    std::vector<std::string> logs;
    QuarnGiftCodes::Services Bind() {
        return {[this](const std::string& k) -> std::optional<std::string> {
                    const auto f = strings.find(k);
                    return f == strings.end() ? std::nullopt : std::optional<std::string>(f->second);
                },
                [this](const std::string& k, bool d) { return bools.count(k) ? bools[k] : d; },
                [this](const std::string& k, int32_t d) { return prefs.count(k) ? prefs[k] : d; },
                [this](const std::string& k, int32_t v) { prefs[k] = v; },
                [this](const std::string& l) { logs.push_back(l); }};
    }
};

// Slot 0 has no Active entry and is redeemable, so a missing one counts as active. Slot 3 has a
// code but no gift and is not added. Slot 9 is complete but switched off, so its code is refused.
TEST(QuarnGiftCodes, SlotsRedemptionOnceAndRestarts) {
    Config config;
    config.strings = {{"GiftCode0_Code", "SPRING"}, {"GiftCode0_Gift", "crate_gold"},
                      {"GiftCode3_Code", "NOGIFT"},
                      {"GiftCode9_Code", "OFF"}, {"GiftCode9_Gift", "coins_100"}};
    config.bools = {{"GiftCode9_Active", false}};
    std::vector<std::string> redeemed;
    // The event is static and shared by all QuarnGiftCodes objects, so the handler is tied to this
    // handle. redeemed is declared first and so outlives the handle that refers to it.
    auto handle = QuarnGiftCodes::GiftCodeRedeemed.Subscribe(
        [&](const std::string& code, const std::string& gift) { redeemed.push_back(code + ":" + gift); });

    QuarnGiftCodes codes(config.Bind());
    EXPECT_TRUE(codes.IsGiftCodeRedeemable("SPRING"));
    EXPECT_EQ(codes.GetGiftCode("NOGIFT"), nullptr);
    EXPECT_FALSE(codes.IsGiftCodeRedeemable("OFF"));
    EXPECT_FALSE(codes.RedeemGiftCode("OFF"));
    EXPECT_FALSE(codes.RedeemGiftCode("UNKNOWN"));
    EXPECT_TRUE(codes.RedeemGiftCode("SPRING"));
    // The second attempt returns false and raises no event, so redeemed keeps a single entry.
    EXPECT_FALSE(codes.RedeemGiftCode("SPRING"));
    EXPECT_EQ(redeemed, (std::vector<std::string>{"SPRING:crate_gold"}));
    EXPECT_EQ(config.prefs.at("GiftCodeUsed_SPRING"), 1);
    EXPECT_EQ(config.logs.front(), "QuarnGiftCodes: gift code added: SPRING => crate_gold [active] [unused]");

    // The new object has no memory of the redemption; it learns of it from the GiftCodeUsed_SPRING
    // preference. Setting the slots up again reads the same mark and does not make the code
    // usable.
    QuarnGiftCodes restarted(config.Bind());
    EXPECT_FALSE(restarted.IsGiftCodeRedeemable("SPRING"));
    restarted.SetupGiftCodes();  // new A/B data: still used
    EXPECT_TRUE(restarted.GetGiftCode("SPRING")->m_bUsed);
    EXPECT_FALSE(restarted.AddGiftCode("X", std::nullopt, true));
}

// Digests are compared as lowercase hexadecimal. The last two texts need a second 64-byte block:
// 62 characters plus the padding byte and the 8-byte length make 71, and 80 characters are more
// than one block by themselves.
TEST(QuarnGiftCodes, Md5MatchesRfc1321) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890", "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : vectors) EXPECT_EQ(QuarnGiftCodes::CalculateMD5Hash(text), digest) << text;
}

TEST(QuarnSystem, FileHelpers) {
    const auto folder = std::filesystem::temp_directory_path() / ("pitlune_support_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "identity.txt").string();
    const std::string empty = (folder / "empty.bin").string();

    EXPECT_EQ(QuarnSystem::FileGetSize(file), -1);
    EXPECT_FALSE(QuarnSystem::FileExists(file));
    EXPECT_FALSE(QuarnSystem::FileDelete(file));
    QuarnSystem::FileWriteAllText(file, "device-42");
    // An empty file must report 0 bytes, which keeps it apart from the -1 of a missing one.
    QuarnSystem::FileWriteAllBytes(empty, {});
    EXPECT_EQ(QuarnSystem::FileGetSize(file), 9);
    EXPECT_EQ(QuarnSystem::FileGetSize(empty), 0);
    EXPECT_EQ(QuarnSystem::FileReadAllText(file), "device-42");
    // Shorter than the text before it: without truncation the file would read "xevice-42".
    QuarnSystem::FileWriteAllText(file, "x");
    EXPECT_EQ(QuarnSystem::FileReadAllBytes(file), (std::vector<uint8_t>{'x'}));
    EXPECT_TRUE(QuarnSystem::FileDelete(file));
    EXPECT_FALSE(QuarnSystem::FileExists(file));
    EXPECT_THROW(QuarnSystem::FileReadAllText(file), base::FileNotFoundException);
    // The folder "no" does not exist, and writing does not create it, so opening the file fails.
    EXPECT_THROW(QuarnSystem::FileWriteAllText((folder / "no" / "such.txt").string(), "x"), base::IOException);
    // A folder is not a file: deleting a non-empty one fails and says so.
    std::filesystem::create_directories(folder / "full" / "inner");
    // The inner folder matters: std::filesystem::remove deletes an empty directory, and only a
    // filled one makes it fail.
    EXPECT_FALSE(QuarnSystem::FileDelete((folder / "full").string()));
    std::filesystem::remove_all(folder);
}

TEST(QuarnSystem, FindTypeStripsQualifiersAndTheRegistryAnswers) {
    struct Case {
        const char* name;
        const char* stripped;
    };
    // The first name is cut to its end, the second only up to the first ']', so the rest of the
    // generic name survives. In the next three "Version" starts at index 0 or 1, too early for a
    // separator of two characters, and the name stays whole.
    const Case cases[] = {
        {"Game.Card, Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null", "Game.Card, Game"},
        {"List`1[[Game.Card, Game, Version=1.0.0.0, Culture=neutral]], Core", "List`1[[Game.Card, Game]], Core"},
        {"Version", "Version"},
        {"VersionInfo", "VersionInfo"},
        {"aVersion", "aVersion"},
        {"Game.Card", "Game.Card"},
    };
    for (const Case& c : cases) EXPECT_EQ(QuarnSystem::StripQualifiers(c.name), c.stripped) << c.name;

    // Names and bases are registered in their stripped form, the one FindType searches for.
    // Types() belongs to the whole process, so these entries remain after the test.
    QuarnSystem::Types().Register({"Game.Card, Game", false, true, false, false, {"Game.Base, Game"}});
    QuarnSystem::Types().Register({"Game.Base, Game", false, true, false, false, {}});
    TypeRegistry module;
    module.Register({"Mod.Kind, Mod", true, false, true, false, {}});
    // Lists the address of a local object, so the list is cleared at the end, before module goes
    // out of scope.
    QuarnSystem::GetLoadedAssemblies().push_back(&module);

    // Looked up after both Register calls, because another one could move the entries this pointer
    // refers to.
    const TypeInfo* card = QuarnSystem::FindType(cases[0].name);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isClass);
    ASSERT_NE(QuarnSystem::FindType("Mod.Kind, Mod, Version=2.0"), nullptr);
    EXPECT_TRUE(QuarnSystem::FindType("Mod.Kind, Mod")->isEnum);
    EXPECT_EQ(QuarnSystem::FindType(""), nullptr);
    try {
        // The message carries the stripped name, without ", Version=1". ADD_FAILURE is reached
        // only when nothing was thrown.
        QuarnSystem::FindType("Nowhere.Type, X, Version=1");
        ADD_FAILURE();
    } catch (const TypeLoadException& e) {
        EXPECT_STREQ(e.what(), "Unable to find type Nowhere.Type, X.");
    }
    const TypeInfo* base = QuarnSystem::FindType("Game.Base, Game");
    // The wanted base goes first and the candidate second; swapped, the answer is false, as
    // Game.Base lists no bases.
    EXPECT_TRUE(QuarnSystem::IsAssignableFrom(*base, *card));
    EXPECT_FALSE(QuarnSystem::IsAssignableFrom(*card, *base));
    QuarnSystem::GetLoadedAssemblies().clear();
}

// The recorded thread is process-wide, so the first check relies on no earlier code in this
// process having recorded this thread.
TEST(QuarnSystem, IsMainThreadIsTheExecutorsThread) {
    EXPECT_FALSE(QuarnSystem::IsMainThread());
    QuarnSystem::SetMainThread(std::this_thread::get_id());
    EXPECT_TRUE(QuarnSystem::IsMainThread());
    // Starts as true so that only the other thread's answer can make it false; join finishes that
    // write before it is read.
    bool other = true;
    std::thread([&] { other = QuarnSystem::IsMainThread(); }).join();
    EXPECT_FALSE(other);
}

}  // namespace
}  // namespace pitlune::support
