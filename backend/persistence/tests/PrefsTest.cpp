/*
 * Checks the key-value store Prefs and the facade QuarnPlayerPrefs against real files in the test
 * world's data folder. Most Prefs tests write through one store object and then read the file's
 * bytes or open a second store on the same name, so that a value must have passed through the
 * disk. The rest put hand-made files in place first and check what opening them does. The facade
 * tests drive frames and pauses through the world, and install FakeCloud to see which of the two
 * stores answers. Default settings, the save block and the facade are static, so a test that
 * changes them puts them back before it ends.
 */
#include "backend/persistence/Prefs.h"
#include "backend/persistence/QuarnPlayerPrefs.h"
#include "backend/persistence/testing/PersistenceTestSupport.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>
#include <sys/stat.h>

namespace pitlune {
namespace {

using pitlune::testing::ReadText;
using pitlune::testing::WriteText;

// Eight upper-case digits with leading zeros, so 0x2A becomes 0000002A; the ninth char of the
// buffer holds the terminator.
std::string Hex8(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

class PrefsTest : public ::testing::Test {
protected:
    // The device name goes into each check value, so two stores opened with different devices
    // share the folder but cannot read each other's entries.
    PrefsSettings Settings(std::string device = "device-1") const {
        PrefsSettings settings;
        settings.folder = world.DataFolder() / "store";
        settings.deviceIdentifier = std::move(device);
        return settings;
    }
    std::filesystem::path File(const std::string& name) const { return world.DataFolder() / "store" / (name + ".dat"); }
    // One entry line with its proper check value.
    std::string Line(const std::string& key, char letter, const std::string& value) const {
        // The check value uses the default device, so these lines fit only stores opened with
        // plain Settings(). The type letter stands outside the hash: a line with a wrong letter
        // still has a matching check value and gets as far as the type check.
        return key + "=" + Hex8(Prefs::CheckValue(key, value, Settings())) + "," + letter + value + "\n";
    }
    bool Logged(const std::string& text) const { return pitlune::testing::Logged(world, text); }

    kiln::testing::TestWorld world;
};

TEST_F(PrefsTest, CheckValueIsFnv1aOverKeyValueDeviceAndSalt) {
    // An empty text mixes in no byte, so the result is the FNV-1a starting value itself; the other
    // two are known results for that hash.
    EXPECT_EQ(Prefs::FNV1aHash32(""), 0x811C9DC5u);
    EXPECT_EQ(Prefs::FNV1aHash32("a"), 0xE40C292Cu);
    EXPECT_EQ(Prefs::FNV1aHash32("foobar"), 0xBF9CF968u);
    PrefsSettings settings = Settings("dev");
    settings.salt = "SALT1234";
    // The four parts are joined in this order with nothing between them; a change of order or a
    // separator would make stores already on disk fail their check.
    EXPECT_EQ(Prefs::CheckValue("key", "value", settings), Prefs::FNV1aHash32("keyvaluedevSALT1234"));
}

TEST_F(PrefsTest, FileLayoutByteForByte) {
    {
        Prefs empty("empty", false, Settings());
        // Saving writes the file even when nothing was set, leaving just the count line.
        empty.Save(false);
    }
    EXPECT_EQ(ReadText(File("empty")), "0\n");

    Prefs prefs("user", false, Settings());
    prefs.SetBool("b", true);
    prefs.SetInt("i", -42);
    prefs.SetLong("l", 9'000'000'000LL);
    prefs.SetFloat("f", 0.1f);
    prefs.SetString("s", "");
    prefs.SetString("t", "a=b,c");
    ASSERT_TRUE(prefs.Save(false));
    // Entries come out sorted by key, not in the order they were set: f was set after i and l but
    // stands before them. A value may hold '=' and ',' as they are, and an empty string leaves
    // only its type letter after the comma.
    const std::string expected = "6\n" + Line("b", 'b', "True") + Line("f", 'f', "0.1") + Line("i", 'i', "-42") +
                                 Line("l", 'l', "9000000000") + Line("s", 's', "") + Line("t", 's', "a=b,c");
    EXPECT_EQ(ReadText(File("user")), expected);
    EXPECT_EQ(prefs.ToString(), expected);
    EXPECT_FALSE(prefs.Dirty());
    struct stat info {};
    ASSERT_EQ(::stat(File("user").c_str(), &info), 0);
    // Only the owner may read or write the file, whatever the umask of the process would otherwise
    // allow to others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PrefsTest, ValuesReadBackWithTheirTypes) {
    {
        Prefs prefs("user", false, Settings());
        prefs.SetBool("yes", true);
        prefs.SetBool("no", false);
        prefs.SetFloat("big", 1e20f);
        prefs.SetFloat("inf", std::numeric_limits<float>::infinity());
        // One third has no exact short decimal form, so the stored text must carry enough digits
        // for the exact comparison below to hold.
        prefs.SetFloat("third", 1.0f / 3.0f);
        prefs.SetLong("min", std::numeric_limits<int64_t>::min());
        prefs.SetString("empty", "");
        prefs.SetString("utf8", "Grüße");
        prefs.Save(false);
    }
    Prefs prefs("user", false, Settings());
    EXPECT_EQ(prefs.Count(), 8);
    EXPECT_TRUE(prefs.GetBool("yes"));
    // The default is the opposite of the stored value, so a lost entry would show; the empty
    // string below is checked against "default" for the same reason.
    EXPECT_FALSE(prefs.GetBool("no", true));
    EXPECT_EQ(prefs.GetFloat("big"), 1e20f);
    EXPECT_TRUE(std::isinf(prefs.GetFloat("inf")));
    EXPECT_EQ(prefs.GetFloat("third"), 1.0f / 3.0f);
    EXPECT_EQ(prefs.GetLong("min"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(prefs.GetString("empty", "default"), "");
    EXPECT_EQ(prefs.GetString("utf8"), "Grüße");
    EXPECT_EQ(prefs.GetInt("absent", 7), 7);
    EXPECT_TRUE(Logged("Prefs: successfully loaded prefs database 'user.dat' with 8 entries."));
    // Another stored type is an error, not a conversion.
    prefs.SetInt("n", 1);
    // The entry is stored as an int, and even the widening to a long, which could lose nothing, is
    // refused.
    EXPECT_THROW(prefs.GetLong("n"), InvalidCastException);
    EXPECT_THROW(prefs.GetString("yes"), InvalidCastException);
}

TEST_F(PrefsTest, HandWrittenTextForms) {
    // The reader takes forms the writer does not produce above: a lower-case bool, an exponent
    // with a plus sign and a signed positive int. Each check value is computed over the text
    // exactly as written, so the lines pass the check and the parsing itself is what is tried.
    const std::string text = "3\n" + Line("b", 'b', "false") + Line("f", 'f', "1E+15") + Line("i", 'i', "+12");
    // No store has saved yet, so the folder has to be made before a file can be put in it.
    std::filesystem::create_directories(File("user").parent_path());
    WriteText(File("user"), text);
    Prefs prefs("user", false, Settings());
    EXPECT_FALSE(prefs.GetBool("b", true));
    EXPECT_EQ(prefs.GetFloat("f"), 1e15f);
    EXPECT_EQ(prefs.GetInt("i"), 12);
}

TEST_F(PrefsTest, RejectedFilesStartEmptyAndAreKeptAsBad) {
    const std::string good = Line("k", 's', "v");
    // Kept apart from the line so that cases can damage one part and leave the check value right,
    // or shorten it to seven digits.
    const std::string goodCheck = Hex8(Prefs::CheckValue("k", "v", Settings()));
    struct Case {
        std::string text;
        // A fragment to look for in the log, not the whole message.
        std::string reason;
    };
    // The cases go from the count line through the shape of a pair to its check value, type letter
    // and value. Those built with Line have a right check value and so fail later: 99999999999
    // passes the check but is above the int limit of 2147483647. In the edited case the hash
    // belongs to "v" while the line says "V".
    const Case cases[] = {
        {"", "parse error!"},
        {"x\n", "parse error!"},
        {"-1\n", "Invalid count"},
        {"2\n" + good, "parse error!"},  // fewer lines than the count
        {"1\nk=" + goodCheck.substr(1) + ",sv\n", "Invalid pair format"},
        {"1\n=" + goodCheck + ",sv\n", "Invalid pair format"},
        {"1\nkv\n", "Invalid pair format"},
        {"1\nk=" + goodCheck + ",\n", "Invalid pair format"},
        {"1\nk=" + goodCheck + ",sV\n", "Check value error"},  // the value edited by hand
        {"1\nk=" + goodCheck + ",xv\n", "Invalid type code"},
        {"1\nk=GGGGGGGG,sv\n", "parse error!"},
        {"1\n" + Line("k", 'x', "v"), "Invalid type code"},
        {"1\n" + Line("k", 'i', "12x"), "parse error!"},
        {"1\n" + Line("k", 'i', "99999999999"), "parse error!"},
        {"1\n" + Line("k", 'b', "yes"), "parse error!"},
        {"2\n" + good + good, "same key"},
    };
    std::filesystem::create_directories(File("user").parent_path());
    for (const Case& c : cases) {
        world.ClearMessages();
        // A user.bad left by the case before would hold the name, and the newly rejected file
        // would be put under another one, as the next test shows.
        std::filesystem::remove(world.DataFolder() / "store" / "user.bad");
        WriteText(File("user"), c.text);
        Prefs prefs("user", false, Settings());
        EXPECT_EQ(prefs.Count(), 0) << c.text;
        // Starting empty after a rejection does not count as a change, so no save follows that
        // would put a new file in the old one's place.
        EXPECT_FALSE(prefs.Dirty());
        EXPECT_TRUE(Logged("Prefs: 'user.dat' parse error!")) << c.text;
        EXPECT_TRUE(Logged(c.reason)) << c.text;
        // The rejected bytes are kept unchanged, including the empty file of the first case.
        EXPECT_EQ(ReadText(world.DataFolder() / "store" / "user.bad"), c.text);
        EXPECT_FALSE(std::filesystem::exists(File("user"))) << c.text;
    }
}

// A file that is there but cannot be read (here a folder in its place: reading it fails as a disk
// error would) is reported and moved aside as ".bad" with what it holds; when an older rejected
// file already has that name, both are kept: the new one under a name with its time.
TEST_F(PrefsTest, AnUnreadableFileIsReportedAndNeverWrittenOver) {
    const std::filesystem::path bad = world.DataFolder() / "store" / "backend.bad";
    for (bool badTaken : {false, true}) {
        SCOPED_TRACE(badTaken);
        world.ClearMessages();
        // The first round leaves a folder named backend.bad behind, so the second must start from
        // nothing before it can put a plain file there.
        std::filesystem::remove_all(world.DataFolder() / "store");
        std::filesystem::create_directories(File("backend"));
        // A file inside the folder shows later where the folder went.
        WriteText(File("backend") / "token", "kept");
        if (badTaken) WriteText(bad, "an older rejected file");
        Prefs prefs("backend", true, Settings());
        EXPECT_EQ(prefs.Count(), 0);
        EXPECT_TRUE(Logged("Prefs: 'backend.dat' cannot be read: "));
        EXPECT_GE(world.CountMessages(kiln::LogType::Error), 1u);
        // This store saves on each change, so the set writes backend.dat at once; that can succeed
        // only if the folder has already been moved out of the way.
        prefs.SetString("token", "new");
        if (!badTaken) {
            EXPECT_EQ(ReadText(bad / "token"), "kept");
            EXPECT_FALSE(prefs.Dirty());
            EXPECT_EQ(Prefs("backend", false, Settings()).GetString("token"), "new");
        } else {
            EXPECT_EQ(ReadText(bad), "an older rejected file");
            std::vector<std::filesystem::path> timed;
            for (const auto& entry : std::filesystem::directory_iterator(world.DataFolder() / "store")) {
                const std::string name = entry.path().filename().string();
                // The time in the name is not known here, so the file is found by its two ends.
                // The fresh backend.dat fails the ending and the older backend.bad is left out by
                // name.
                if (name.starts_with("backend.") && name.ends_with(".bad") && name != "backend.bad") timed.push_back(entry.path());
            }
            ASSERT_EQ(timed.size(), 1u);
            EXPECT_EQ(ReadText(timed[0] / "token"), "kept");
            EXPECT_FALSE(prefs.Dirty());
            EXPECT_EQ(Prefs("backend", false, Settings()).GetString("token"), "new");
        }
    }
}

TEST_F(PrefsTest, AFileFromAnotherDeviceIsRejected) {
    {
        // Saves on each change, so the file is complete when this store goes out of scope; the
        // second store opens the same file name with another device.
        Prefs prefs("backend", true, Settings("phone-A"));
        prefs.SetString("token", "secret");
    }
    Prefs other("backend", true, Settings("phone-B"));
    EXPECT_FALSE(other.HasKey("token"));
    EXPECT_TRUE(Logged("Check value error"));
}

TEST_F(PrefsTest, KeysAndValuesTheLayoutCannotHoldAreRefused) {
    Prefs prefs("backend", true, Settings());
    prefs.SetString("token", "abc");
    const std::string before = ReadText(File("backend"));
    // A line holds one entry and the first '=' ends its key, so a key with '=' or a line break
    // would read back as something else. An empty key is refused too, since loading rejects a line
    // without one.
    for (const std::string key : {"", "a=b", "a\nb", "a\rb", "="}) {
        EXPECT_THROW(prefs.SetString(key, "v"), base::ArgumentException) << key;
        EXPECT_THROW(prefs.SetInt(key, 1), base::ArgumentException) << key;
    }
    EXPECT_THROW(prefs.SetString("k", "line\nbreak"), base::ArgumentException);
    EXPECT_THROW(prefs.SetString("k", "cr\r"), base::ArgumentException);
    // The refusal comes before anything is stored: the count stays at 1, and the file, which would
    // be rewritten on a change, keeps its bytes.
    EXPECT_EQ(prefs.Count(), 1);
    EXPECT_EQ(ReadText(File("backend")), before);
    Prefs reloaded("backend", true, Settings());
    EXPECT_EQ(reloaded.GetString("token"), "abc");
}

TEST_F(PrefsTest, DirtyFlagSavingAndBlocking) {
    Prefs prefs("user", false, Settings());
    EXPECT_FALSE(prefs.Dirty());
    EXPECT_TRUE(Logged("Prefs: database 'user.dat' does not yet exist so nothing to load."));
    prefs.DeleteKey("never-there");
    // Deleting marks the store as changed even when the key was not there.
    EXPECT_TRUE(prefs.Dirty());
    EXPECT_FALSE(std::filesystem::exists(File("user")));  // not saving on every change

    // This flag is static and holds for each store in the process. An ordinary save returns false
    // and writes nothing while it is set; Save(true) writes all the same.
    Prefs::m_blockAutoSave = true;
    EXPECT_FALSE(prefs.Save(false));
    EXPECT_FALSE(std::filesystem::exists(File("user")));
    EXPECT_TRUE(prefs.Save(true));
    Prefs::m_blockAutoSave = false;
    EXPECT_TRUE(std::filesystem::exists(File("user")));

    Prefs other("other", false, Settings());
    other.SetInt("x", 5);
    prefs.Copy(other);
    EXPECT_EQ(prefs.GetInt("x"), 5);
    // This store does not save on a change, yet Clear writes the empty file without a call to
    // Save.
    prefs.Clear();  // saves
    EXPECT_EQ(ReadText(File("user")), "0\n");
}

TEST_F(PrefsTest, AFailedWriteKeepsTheStoreDirtyAndTheOldFile) {
    PrefsSettings settings = Settings();
    settings.folder = world.DataFolder() / "blocked";
    std::filesystem::create_directories(settings.folder);
    Prefs prefs("backend", true, settings);
    prefs.SetString("token", "first");
    ASSERT_FALSE(prefs.Dirty());
    ::chmod(settings.folder.c_str(), 0500);  // no new files in the folder
    if (::geteuid() != 0) {  // root writes anywhere
        // The set does not throw when its write fails. The error goes to the log as one exception
        // message, and the new value stays in memory with the store marked as changed.
        prefs.SetString("token", "second");
        EXPECT_TRUE(prefs.Dirty());
        EXPECT_EQ(world.CountMessages(kiln::LogType::Exception), 1u);
        ::chmod(settings.folder.c_str(), 0700);
        // Opened before the retry, so it reads what the failed write left on disk.
        Prefs reloaded("backend", true, settings);
        EXPECT_EQ(reloaded.GetString("token"), "first");
        // Once the folder can be written again, an ordinary save writes the value that was kept
        // and clears the mark.
        EXPECT_TRUE(prefs.Save(false));
        EXPECT_FALSE(prefs.Dirty());
    }
    ::chmod(settings.folder.c_str(), 0700);
}

// The facade over "user": saved at the end of a frame in which it changed, at most once.
TEST_F(PrefsTest, PlayerPrefsSaveAtTheEndOfAChangedFrameAndOnPause) {
    // Create takes no settings, so the facade's "user" store finds its folder and device through
    // these defaults, which must be set first.
    Prefs::SetDefaultSettings(Settings());
    QuarnPlayerPrefs::Create();
    ASSERT_NE(QuarnPlayerPrefs::LocalPrefs(), nullptr);
    EXPECT_TRUE(Logged("QuarnPlayerPrefs: Cloud storage is UNAVAILABLE"));
    world.RunFrame();
    EXPECT_FALSE(std::filesystem::exists(File("user")));  // unchanged: nothing written

    QuarnPlayerPrefs::SetInt("LoginMethod", 2);
    QuarnPlayerPrefs::SetString("lastknownQuarnID", "abc");
    EXPECT_TRUE(QuarnPlayerPrefs::LocalPrefs()->Dirty());
    world.RunFrame();
    EXPECT_FALSE(QuarnPlayerPrefs::LocalPrefs()->Dirty());
    {
        Prefs reread("user", false, Settings());
        EXPECT_EQ(reread.GetInt("LoginMethod"), 2);
        EXPECT_EQ(reread.GetString("lastknownQuarnID"), "abc");
    }
    EXPECT_EQ(QuarnPlayerPrefs::GetInt("LoginMethod"), 2);
    EXPECT_TRUE(QuarnPlayerPrefs::HasKey("LoginMethod"));

    // Forced on pause, even while saving is blocked.
    Prefs::m_blockAutoSave = true;
    QuarnPlayerPrefs::SetBool("SocialEnabled", true);
    world.RunFrame();
    // The frame has ended but the block held back its save, so the change is still waiting for the
    // pause.
    EXPECT_TRUE(QuarnPlayerPrefs::LocalPrefs()->Dirty());
    world.GetEngine().SetPaused(true);
    // Lifted only after the pause, so the write during SetPaused had to get past the block.
    Prefs::m_blockAutoSave = false;
    EXPECT_FALSE(QuarnPlayerPrefs::LocalPrefs()->Dirty());

    QuarnPlayerPrefs::DeleteAll(true);
    // No frame has run since the call, so DeleteAll(true) itself wrote the empty file.
    EXPECT_EQ(ReadText(File("user")), "0\n");
    QuarnPlayerPrefs::Destroy();
    // Without a component the getters return the caller's default instead of failing.
    EXPECT_EQ(QuarnPlayerPrefs::GetInt("LoginMethod", 9), 9);
    QuarnPlayerPrefs::SetInt("LoginMethod", 3);  // no component: nothing happens
    EXPECT_FALSE(QuarnPlayerPrefs::HasKey("LoginMethod"));
    Prefs::SetDefaultSettings({});
}

// A cloud provider that keeps its own values and records what it was asked.
class FakeCloud : public QuarnPlayerPrefs::ICloudPrefsProvider {
public:
    bool available = true;
    // The transparent comparison lets find take a string_view without building a string.
    std::map<std::string, int32_t, std::less<>> ints;
    std::vector<std::string> calls;
    bool IsAvailable() const override { return available; }
    bool IsSignedIn() const override { return true; }
    // Refuses one fixed key, so a test can have an entry that exists only in the local store.
    bool IsValidKey(std::string_view key) const override { return key != "local-only"; }
    bool HasKey(std::string_view key) const override { return ints.find(key) != ints.end(); }
    void SetInt(std::string_view key, int32_t value) override { ints[std::string(key)] = value; }
    // Only ints are kept; the other setters drop the value and their getters hand back the
    // default.
    void SetBool(std::string_view, bool) override {}
    void SetFloat(std::string_view, float) override {}
    void SetString(std::string_view, std::string_view) override {}
    int32_t GetInt(std::string_view key, int32_t defaultValue) const override {
        const auto found = ints.find(key);
        return found == ints.end() ? defaultValue : found->second;
    }
    bool GetBool(std::string_view, bool d) const override { return d; }
    float GetFloat(std::string_view, float d) const override { return d; }
    std::string GetString(std::string_view, std::string_view d) const override { return std::string(d); }
    void Delete(std::string_view key) override { ints.erase(std::string(key)); }
    void DeleteAll() override { ints.clear(); }
    void Sync() override { calls.push_back("Sync"); }
    void ResolveConflictTakeCloudPrefs() override { calls.push_back("TakeCloud"); }
    void ResolveConflictTakeLocalPrefs() override { calls.push_back("TakeLocal"); }
};

TEST_F(PrefsTest, PlayerPrefsRouteToAnInstalledCloudProvider) {
    Prefs::SetDefaultSettings(Settings());
    auto cloud = std::make_shared<FakeCloud>();
    // Create asks for a provider through this event, so the subscription must be in place before
    // it; afterwards the facade would already have settled on having no cloud.
    auto handle = QuarnPlayerPrefs::RequestCloudPrefsInstance.Subscribe([&] { QuarnPlayerPrefs::SetCloudPrefsInstance(cloud); });
    QuarnPlayerPrefs::Create();
    EXPECT_TRUE(Logged("QuarnPlayerPrefs: Cloud storage is AVAILABLE"));
    Prefs& local = *QuarnPlayerPrefs::LocalPrefs();

    QuarnPlayerPrefs::SetInt("both", 1);
    QuarnPlayerPrefs::SetInt("local-only", 2);  // the provider refuses the key
    // The last argument false keeps the value out of the cloud even for a key the provider would
    // take.
    QuarnPlayerPrefs::SetInt("not-asked", 3, false);
    EXPECT_EQ(cloud->ints, (std::map<std::string, int32_t, std::less<>>{{"both", 1}}));
    // The local store gets all three values, whether or not the cloud took them.
    EXPECT_EQ(local.Count(), 3);

    // Changed behind the facade's back, so cloud and local now differ, 10 against 1, and each read
    // shows which one answered.
    cloud->ints["both"] = 10;
    EXPECT_EQ(QuarnPlayerPrefs::GetInt("both"), 10);        // the cloud has it
    EXPECT_EQ(QuarnPlayerPrefs::GetInt("local-only"), 2);   // falls through to the local store
    EXPECT_FALSE(QuarnPlayerPrefs::HasKey("local-only"));   // the cloud's answer
    EXPECT_TRUE(QuarnPlayerPrefs::HasKey("local-only", false));
    QuarnPlayerPrefs::SetUseLocalFallThru(false);
    // The local store still holds 2, but with the fall-through off the cloud's missing key leads
    // straight to the default.
    EXPECT_EQ(QuarnPlayerPrefs::GetInt("local-only", 7), 7);
    QuarnPlayerPrefs::SetUseLocalFallThru(true);

    QuarnPlayerPrefs::MarkUnresolved();  // cloud off until resolved
    // The local value from the first set, not the cloud's 10.
    EXPECT_EQ(QuarnPlayerPrefs::GetInt("both"), 1);
    QuarnPlayerPrefs::ResolveConflictTakeCloudPrefs();
    EXPECT_TRUE(QuarnPlayerPrefs::UseCloud());
    EXPECT_FALSE(QuarnPlayerPrefs::ConflictInProgress());

    QuarnPlayerPrefs::DeleteKey("both");
    EXPECT_FALSE(local.HasKey("both"));
    EXPECT_TRUE(cloud->ints.empty());
    cloud->available = false;
    QuarnPlayerPrefs::CloudSync();  // saves the local store; no sync without the cloud
    // The one recorded call comes from resolving the conflict; CloudSync added no "Sync" because
    // the provider was not available.
    EXPECT_EQ(cloud->calls, std::vector<std::string>{"TakeCloud"});
    EXPECT_TRUE(std::filesystem::exists(File("user")));

    QuarnPlayerPrefs::BackupTo("backup");
    // Empties the local store in memory, so the value read after the restore can only come from
    // the backup.
    QuarnPlayerPrefs::DeleteAll(false);
    EXPECT_EQ(local.Count(), 0);
    QuarnPlayerPrefs::RestoreFrom("backup");
    EXPECT_EQ(local.GetInt("not-asked"), 3);

    // The provider is held statically and would otherwise still be installed for a later test.
    QuarnPlayerPrefs::SetCloudPrefsInstance(nullptr);
    QuarnPlayerPrefs::Destroy();
    Prefs::SetDefaultSettings({});
}

}  // namespace
}  // namespace pitlune
