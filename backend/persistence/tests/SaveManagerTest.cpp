/*
 * Checks how saves are written to and recovered from disk, using the real SaveManager and, for the
 * async calls, a manager of the small CountingSave. Save and SaveLocal only queue a write for a
 * disk thread; FlushWrites waits for it and tells whether it succeeded, so tests flush before they
 * read a file. A save goes through name_temp.dat into name.dat, the one before it is kept as
 * name_prev.dat, and a file that cannot be parsed becomes name.bad. The tests make such files by
 * hand or make the disk fail or stall, then compare the files with the object in memory.
 */
#include "backend/persistence/SaveManager.h"
#include "backend/persistence/testing/PersistenceTestSupport.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>

#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using pitlune::testing::ReadText;
using pitlune::testing::WriteText;

// A small root that counts its hooks.
struct CountingSave : QuarnSaveRoot {
    int32_t m_value = 0;
    // Differs from the "disk" that the load test writes to its file.
    std::string m_text = "new";
    // The counters are static because the manager creates the save objects itself; AsyncSaveTest
    // sets them to 0 before each of its tests.
    static inline int postLoads = 0;
    static inline int preSaves = 0;
    void PostLoad() override { ++postLoads; }
    void PreSave() override { ++preSaves; }
    // These names are the keys in the JSON, as in the {"m_value":41,"m_text":"disk"} used below.
    static constexpr auto OwnFields() {
        return base::Fields(base::Field("m_value", &CountingSave::m_value), base::Field("m_text", &CountingSave::m_text));
    }
};
constexpr auto RecordMembers(base::RecordTag<CountingSave>) {
    return base::ConcatFields(CountingSave::OwnFields(), SaveRootFields());
}
using CountingManager = QuarnSaveManager<CountingSave>;

class SaveManagerTest : public ::testing::Test {
protected:
    SaveManagerTest() {
        SaveManager::Create<SaveManager>();
        // The path comes from the instance, so the manager must exist first. The folder is then
        // made at once because several tests put files in it before anything is saved.
        folder = SaveManager::Instance().LocalSavePath();
        std::filesystem::create_directories(folder);
    }
    // The identifier is static and outlives the manager, so a value set by one test would be
    // stamped into the saves of the next.
    ~SaveManagerTest() override { QuarnSaveManagerBase::SetVendorIdentifier({}); }

    std::filesystem::path File(const std::string& name) const { return folder / name; }
    // A whole save in which only this number differs from the defaults, so the number tells which
    // file was loaded.
    std::string Json(int32_t racesFinished) const {
        Save save;
        save.m_racesFinished = racesFinished;
        return SaveManager::SerializeSave(save);
    }
    bool Logged(const std::string& text) const { return pitlune::testing::Logged(world, text); }

    // Members are built before the constructor body runs, so the world is there when the manager
    // is created in it.
    kiln::testing::TestWorld world;
    std::filesystem::path folder;
};

TEST_F(SaveManagerTest, LoadTable) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::optional<int32_t> loaded;  // m_racesFinished of the loaded save; none: no load
        std::vector<std::string> existAfter;
        std::vector<std::string> goneAfter;
        const char* logged = nullptr;
        // Set only where the rejected bytes themselves are compared.
        std::optional<std::string> badContent = std::nullopt;
    };
    // The first 40 characters of a save, as a write that was cut off would leave it; its 5 must
    // never turn up as a loaded value.
    const std::string torn = Json(5).substr(0, 40);
    // Together the rows give the order of recovery. A whole save.dat wins and a leftover temp file
    // is ignored. If the main file is missing or empty, a whole temp file takes its name. If that
    // fails too, or the main file is rejected and moved to save.bad, the previous copy is loaded;
    // it stays where it is and save.dat is not made anew by the load. An empty main file is
    // removed, not kept as bad.
    const std::vector<Case> cases = {
        {"nothing", {}, std::nullopt, {}, {"save.dat"}},
        {"empty main, whole temp", {{"save.dat", ""}, {"save_temp.dat", Json(2)}}, 2, {"save.dat"}, {"save_temp.dat"}},
        {"empty main, no temp", {{"save.dat", ""}}, std::nullopt, {}, {"save.dat"}},
        {"no main, whole temp", {{"save_temp.dat", Json(3)}}, 3, {"save.dat"}, {"save_temp.dat"}},
        {"main and an interrupted temp", {{"save.dat", Json(4)}, {"save_temp.dat", torn}}, 4, {"save_temp.dat"}, {}},
        {"keys in any order, extra and missing",
         {{"save.dat", R"({"zzz":1,"m_racesFinished":6,"m_firstTimeSetup":false})"}}, 6, {}, {}},
        {"legacy two lines",
         {{"save.dat", "QuarnSave v1\n{\"m_racesFinished\":7,\"m_nope\":true,\"_version\":3}\nignored"}}, 7, {}, {}},
        {"one rejected line", {{"save.dat", "not json"}}, std::nullopt, {"save.bad"}, {"save.dat"},
         "QuarnSave: exception loading local save 'save'"},
        {"a legacy value of the wrong kind", {{"save.dat", "x\n{\"m_racesFinished\":\"many\"}"}}, std::nullopt,
         {"save.bad"}, {"save.dat"}},
        {"a null document", {{"save.dat", "null"}}, std::nullopt, {"save.bad"}, {}},
        {"rejected main, previous copy", {{"save.dat", "{\"m_racesFinished\":"}, {"save_prev.dat", Json(8)}}, 8,
         {"save.bad", "save_prev.dat"}, {"save.dat"}, "recovered the save 'save' from its previous copy",
         "{\"m_racesFinished\":"},
        {"empty main, torn temp, previous copy",
         {{"save.dat", ""}, {"save_temp.dat", torn}, {"save_prev.dat", Json(9)}}, 9, {}, {"save.dat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Files left by the case before would otherwise serve as recovery copies.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const auto& [name, text] : c.files) WriteText(File(name), text);
        // Drops the object loaded by the case before, so that a failed load can be seen to leave
        // no current save.
        SaveManager::ClearLocal();
        world.ClearMessages();
        const bool loaded = SaveManager::LoadLocal("save");
        EXPECT_EQ(loaded, c.loaded.has_value());
        if (c.loaded) {
            ASSERT_NE(SaveManager::Current(), nullptr);
            EXPECT_EQ(SaveManager::Current()->m_racesFinished, *c.loaded);
            EXPECT_EQ(SaveManager::Instance().LocalName(), "save");
        } else {
            EXPECT_EQ(SaveManager::Current(), nullptr);
        }
        for (const auto& name : c.existAfter) EXPECT_TRUE(std::filesystem::exists(File(name))) << name;
        for (const auto& name : c.goneAfter) EXPECT_FALSE(std::filesystem::exists(File(name))) << name;
        if (c.logged) {
            EXPECT_TRUE(Logged(c.logged)) << c.logged;
        }
        if (c.badContent) {
            EXPECT_EQ(ReadText(File("save.bad")), *c.badContent);  // what was rejected, byte for byte
        }
    }
}

TEST_F(SaveManagerTest, LegacyLayoutSetsOnlyTheNamedMembers) {
    WriteText(File("save.dat"), "header\n{\"m_winStreak\":-2,\"m_lastViewedStoreCards\":[\"a\"],\"unknown\":1}\n");
    ASSERT_TRUE(SaveManager::LoadLocal("save"));
    const Save& save = *SaveManager::Current();
    EXPECT_EQ(save.m_winStreak, -2);
    EXPECT_EQ(save.m_lastViewedStoreCards, std::vector<std::string>{"a"});
    // Members the document does not name keep the defaults of a new Save, here true and -1.
    EXPECT_TRUE(save.m_firstTimeSetup);
    EXPECT_EQ(save.m_clubsRulesAcceptedForVersion, -1);
}

TEST_F(SaveManagerTest, SavingNamesStampsAndKeepsThePreviousCopy) {
    EXPECT_FALSE(SaveManager::SaveLocal());  // no save object: nothing written
    EXPECT_FALSE(std::filesystem::exists(File("save.dat")));

    QuarnSaveManagerBase::SetVendorIdentifier("android-id-1");
    // Creates the object in memory under this name, which the later Save uses for its file.
    SaveManager::ResetLocal("save");
    EXPECT_FALSE(std::filesystem::exists(File("save.dat")));  // a reset writes nothing
    SaveManager::Current()->m_racesFinished = 1;
    ASSERT_TRUE(SaveManager::Save());
    EXPECT_EQ(SaveManager::Current()->_deviceId, "android-id-1");
    // Without this wait the second save could replace the first in the queue; the value 1 would
    // then never reach the disk and there would be no previous copy of it.
    ASSERT_TRUE(SaveManager::Instance().FlushWrites());
    SaveManager::Current()->m_racesFinished = 2;
    ASSERT_TRUE(SaveManager::SaveLocal());
    ASSERT_TRUE(SaveManager::Instance().FlushWrites());
    EXPECT_EQ(SaveManager::ParseSave(ReadText(File("save.dat")), "save")->m_racesFinished, 2);
    EXPECT_EQ(SaveManager::ParseSave(ReadText(File("save_prev.dat")), "prev")->m_racesFinished, 1);
    EXPECT_FALSE(std::filesystem::exists(File("save_temp.dat")));
    EXPECT_TRUE(SaveManager::SaveExists("save"));

    // Saving under another name also makes it the current name, so the SaveLocal without a name
    // below goes to other.dat.
    ASSERT_TRUE(SaveManager::SaveLocal("other"));
    EXPECT_EQ(SaveManager::Instance().LocalName(), "other");
    ASSERT_TRUE(SaveManager::SaveLocal());
    EXPECT_TRUE(SaveManager::SaveExists("other"));  // queued or written: there for the game
    ASSERT_TRUE(SaveManager::Instance().FlushWrites());
    EXPECT_TRUE(std::filesystem::exists(File("other.dat")));

    // A new save is on the disk once the pause has returned.
    SaveManager::Current()->m_racesFinished = 3;
    // Nothing calls Save for the value 3: pausing takes the save itself and waits for the disk, so
    // the file can be read with no flush.
    world.GetEngine().SetPaused(true);
    EXPECT_EQ(SaveManager::ParseSave(ReadText(File("other.dat")), "save")->m_racesFinished, 3);
}

TEST_F(SaveManagerTest, AFailedWriteLeavesTheOldSave) {
    SaveManager::ResetLocal("save");
    SaveManager::Current()->m_racesFinished = 1;
    ASSERT_TRUE(SaveManager::Save());
    ASSERT_TRUE(SaveManager::Instance().FlushWrites());
    if (::geteuid() == 0) return;  // root writes anywhere
    ::chmod(folder.c_str(), 0500);
    SaveManager::Current()->m_racesFinished = 2;
    // True means only that the write was queued; that it failed is known from FlushWrites.
    ASSERT_TRUE(SaveManager::Save());  // queued
    EXPECT_FALSE(SaveManager::Instance().FlushWrites());
    ::chmod(folder.c_str(), 0700);
    world.RunFrames(1);  // the disk thread's log lines reach the engine log on the main thread
    EXPECT_TRUE(Logged("ERROR unable to open/create JSON file " + File("save_temp.dat").string()));
    // The write failed on the temp file, before save.dat was touched, so the old value 1 is still
    // there.
    EXPECT_EQ(SaveManager::ParseSave(ReadText(File("save.dat")), "save")->m_racesFinished, 1);
}

TEST_F(SaveManagerTest, ASaveMakesAMissingFolder) {
    // Removes what the fixture made, so the write has to create the folder itself.
    std::filesystem::remove_all(folder);
    SaveManager::ResetLocal("save");
    SaveManager::Current()->m_racesFinished = 3;
    ASSERT_TRUE(SaveManager::Save());
    ASSERT_TRUE(SaveManager::Instance().FlushWrites());
    EXPECT_EQ(SaveManager::ParseSave(ReadText(File("save.dat")), "save")->m_racesFinished, 3);
    EXPECT_FALSE(std::filesystem::exists(File("save_temp.dat")));
}

// A save several times the size of the pieces the file gets while it is serialised, with
// texts that need escaping and the read-only values after the fields.
void FillHeavy(Save& save) {
    // Each text has quotes, a line break and a three-byte UTF-8 character, so escapes are likely
    // to fall on the border between two pieces.
    for (int i = 0; i < 4000; ++i) save.m_lastViewedStoreCards.push_back("card \"" + std::to_string(i) + "\"\n\xE2\x80\xA8");
    for (int i = 0; i < 2000; ++i) {
        // A new Guid for each entry keeps all 2000 apart in the map.
        save.m_clearedMessages[base::Guid::NewGuid()] = base::DateTime(2024, 1, 1, base::DateTimeKind::Utc).AddSeconds(i);
    }
    for (int i = 0; i < 300; ++i) {
        save.m_RaceWeekendCrateMetas["crate-" + std::to_string(i)] =
            base::JsonText::FromTrustedText(R"({"Division":3,"Tier":[1,2,3]})");
    }
}

// The file holds exactly the serialiser's text, and the previous copy exactly the save before.
TEST_F(SaveManagerTest, AHeavySaveIsWrittenByteForByte) {
    SaveManager::ResetLocal("save");
    FillHeavy(*SaveManager::Current());
    ASSERT_TRUE(SaveManager::Save());
    ASSERT_TRUE(SaveManager::Instance().FlushWrites());
    // Serialised after the save, because saving stamps values such as _deviceId into the object
    // and an earlier text could lack them.
    const std::string first = SaveManager::SerializeSave(*SaveManager::Current());
    // Guards the test itself: a save that shrank below this size would no longer be written in
    // several pieces.
    ASSERT_GT(first.size(), 200'000u);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two texts of this size.
    EXPECT_TRUE(ReadText(File("save.dat")) == first);
    // Makes the second save shorter than the first, so leftover bytes of the longer one would show
    // at the end of the file.
    SaveManager::Current()->m_lastViewedStoreCards.resize(10);
    ASSERT_TRUE(SaveManager::Save());
    ASSERT_TRUE(SaveManager::Instance().FlushWrites());
    const std::string second = SaveManager::SerializeSave(*SaveManager::Current());
    EXPECT_TRUE(ReadText(File("save.dat")) == second);
    EXPECT_TRUE(ReadText(File("save_prev.dat")) == first);
    for (const char* left : {"save_temp.dat", "save_prev.dat.tmp"}) EXPECT_FALSE(std::filesystem::exists(File(left))) << left;
}

// A write that fails part way through a save (the file size limit here) leaves the old save
// and no temporary file, and the next save succeeds.
TEST_F(SaveManagerTest, AWriteFailingPartWayLeavesTheOldSave) {
    SaveManager::ResetLocal("save");
    SaveManager::Current()->m_racesFinished = 1;
    ASSERT_TRUE(SaveManager::Save());
    ASSERT_TRUE(SaveManager::Instance().FlushWrites());
    const std::string old = ReadText(File("save.dat"));
    FillHeavy(*SaveManager::Current());
    // A write beyond the size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored the write fails with an error instead, which is the case wanted here.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit limit = oldLimit;
    // Below the 200,000 bytes that the test above requires of the same filling, so the write
    // starts well and then fails. Only the soft limit is lowered; with the hard limit unchanged it
    // can be raised again.
    limit.rlim_cur = 150'000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The flush belongs inside the limited stretch, since the disk thread does the writing. The
    // result is kept and checked only after limit and signal handler are back, so a failed check
    // cannot leave them changed.
    const bool saved = SaveManager::Save() && SaveManager::Instance().FlushWrites();
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    world.RunFrames(1);  // the disk thread's log lines reach the engine log on the main thread
    EXPECT_TRUE(Logged("ERROR unable to open/create JSON file " + File("save_temp.dat").string()));
    EXPECT_TRUE(ReadText(File("save.dat")) == old);
    EXPECT_FALSE(std::filesystem::exists(File("save_temp.dat")));
    // The heavy object is still in memory, so saving again needs nothing but the restored limit.
    ASSERT_TRUE(SaveManager::Save());
    ASSERT_TRUE(SaveManager::Instance().FlushWrites());
    EXPECT_TRUE(ReadText(File("save.dat")) == SaveManager::SerializeSave(*SaveManager::Current()));
}

// Holds the disk thread at its next write until released, as a slow or busy disk would.
struct DiskGate {
    // Guards released and writes, which the disk thread and the test thread both use.
    std::mutex mutex;
    std::condition_variable changed;
    // Stays true once set, so later writes pass Enter without waiting.
    bool released = false;
    int writes = 0;

    // Runs on the disk thread. The count goes up before the wait, so WaitWrites can return while
    // this write is still held.
    void Enter() {
        std::unique_lock lock(mutex);
        ++writes;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    }
    // Gives up after five seconds and returns false, so a write that never starts fails the test
    // instead of hanging it.
    bool WaitWrites(int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(5), [&] { return writes >= count; });
    }
    void Release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

// While the disk is busy the game goes on saving: no save and no frame waits for the disk, the
// latest state is the one written next, and the component's end writes what is still queued.
TEST_F(SaveManagerTest, SavesNeverWaitForABusyDiskAndTheLatestWins) {
    // Shared with the hook, which holds its own reference, so the gate lives as long as the disk
    // thread may call it.
    auto gate = std::make_shared<DiskGate>();
    SaveManager::Instance().SetDiskHookForTesting([gate](const std::string&) { gate->Enter(); });
    SaveManager::ResetLocal("save");
    SaveManager::Current()->m_racesFinished = 1;
    ASSERT_TRUE(SaveManager::Save());
    // The first write must have left the queue before more saves are made; otherwise the later
    // ones could replace it and the counts below would change.
    ASSERT_TRUE(gate->WaitWrites(1));  // the disk thread is inside the first write
    // A save that waited for the disk would not return before this watchdog opens the gate.
    std::atomic<bool> finished{false};
    std::atomic<bool> forced{false};
    // Wakes when finished is set, or after three seconds opens the gate itself and sets forced. A
    // save that blocks then shows as a failure and not as a test that never ends.
    std::thread watchdog([&] {
        std::unique_lock lock(gate->mutex);
        if (!gate->changed.wait_for(lock, std::chrono::seconds(3), [&] { return finished.load(); })) {
            forced = true;
            gate->released = true;
            gate->changed.notify_all();
        }
    });
    for (int value = 2; value <= 5; ++value) {
        SaveManager::Current()->m_racesFinished = value;
        EXPECT_TRUE(SaveManager::Save());
        world.RunFrames(1);
    }
    {
        // Set under the mutex the watchdog waits with, so the change cannot fall between its check
        // and its sleep and go unnoticed.
        std::lock_guard lock(gate->mutex);
        finished = true;
        gate->changed.notify_all();
    }
    watchdog.join();
    EXPECT_FALSE(forced) << "a save waited for the disk";
    gate->Release();
    ASSERT_TRUE(SaveManager::Instance().FlushWrites());
    EXPECT_EQ(gate->writes, 2);  // the first, then only the latest of the four behind it
    EXPECT_EQ(SaveManager::ParseSave(ReadText(File("save.dat")), "save")->m_racesFinished, 5);
    // The previous copy is the last save that reached the disk, so it holds 1; the values 2 to 4
    // were replaced while queued.
    EXPECT_EQ(SaveManager::ParseSave(ReadText(File("save_prev.dat")), "prev")->m_racesFinished, 1);

    // A save still queued when the component goes is written, not lost.
    SaveManager::Current()->m_racesFinished = 6;
    ASSERT_TRUE(SaveManager::Save());
    // Read straight afterwards with no flush, so destroying the object must itself wait until the
    // queue is written.
    world.GetEngine().DestroyImmediate(&SaveManager::Instance().GetGameObject());
    EXPECT_FALSE(SaveManager::HasInstance());
    EXPECT_EQ(SaveManager::ParseSave(ReadText(File("save.dat")), "save")->m_racesFinished, 6);
}

class AsyncSaveTest : public ::testing::Test {
protected:
    // The load or save runs on a real thread, so frames are run until the condition holds in real
    // time, not for a fixed number.
    bool RunUntil(const std::function<bool()>& condition) { return pitlune::testing::RunUntilRealTime(world, condition); }

    AsyncSaveTest() {
        CountingManager::Create();
        folder = CountingManager::Instance().LocalSavePath();
        std::filesystem::create_directories(folder);
        // Static counters keep their values from one test to the next.
        CountingSave::postLoads = 0;
        CountingSave::preSaves = 0;
    }
    kiln::testing::TestWorld world;
    std::filesystem::path folder;
};

TEST_F(AsyncSaveTest, LoadCompletesOnTheMainThreadWithOnePostLoad) {
    WriteText(folder / "slot.dat", R"({"m_value":41,"m_text":"disk"})");
    std::vector<bool> results;
    auto handle = CountingManager::Instance().AsyncLoadComplete.Subscribe([&](bool ok) {
        // The loaded object must already be in place when the event is raised.
        EXPECT_NE(CountingManager::Current(), nullptr);
        results.push_back(ok);
    });
    ASSERT_TRUE(CountingManager::LoadLocalAsync("slot"));
    EXPECT_FALSE(CountingManager::LoadLocalAsync("slot"));  // one at a time
    // Completion is handed over during a frame, so without running frames the handler would never
    // be called.
    ASSERT_TRUE(RunUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(CountingManager::Current()->m_value, 41);
    // Counts one PostLoad for the two requests so far: the refused second one did not load.
    EXPECT_EQ(CountingSave::postLoads, 1);
    EXPECT_EQ(CountingManager::Instance().LocalName(), "slot");
    EXPECT_FALSE(CountingManager::LoadLocalAsync("slot"));  // a save object exists
}

TEST_F(AsyncSaveTest, SaveWritesWhatTheObjectHeldWhenItStarted) {
    CountingManager::ResetLocal("slot");
    CountingManager::Current()->m_value = 1;
    std::vector<bool> results;
    auto handle = CountingManager::Instance().AsyncSaveComplete.Subscribe([&](bool ok) { results.push_back(ok); });
    ASSERT_TRUE(CountingManager::SaveLocalAsync());
    EXPECT_FALSE(CountingManager::SaveLocalAsync());  // the first is still running
    CountingManager::Current()->m_value = 2;          // the worker has its own bytes
    ASSERT_TRUE(RunUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<bool>{true});
    // The refused second call did not run the hook.
    EXPECT_EQ(CountingSave::preSaves, 1);
    // The file holds 1 although the object was set to 2 before the write was known to be done, so
    // the bytes were taken when the save started.
    EXPECT_EQ(CountingManager::ParseSave(ReadText(folder / "slot.dat"), "slot")->m_value, 1);
    EXPECT_FALSE(CountingManager::Instance().IsAsyncInProgress());
}

TEST_F(AsyncSaveTest, AThrowingActionNeitherStopsTheRestNorRunsAgain) {
    std::vector<int> ran;
    auto& manager = CountingManager::Instance();
    manager.ExecuteOnMainThread([&] { ran.push_back(1); });
    // Records itself before it throws, so a second run would show as another 2 in the list.
    manager.ExecuteOnMainThread([&] {
        ran.push_back(2);
        throw std::runtime_error("action failed");
    });
    manager.ExecuteOnMainThread([&] { ran.push_back(3); });
    // One frame is enough to run the queue; the others give an action that was wrongly kept the
    // chance to run again.
    world.RunFrames(3);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(world.CountMessages(kiln::LogType::Exception), 1u);
}

}  // namespace
}  // namespace pitlune

namespace pitlune {
namespace {

TEST_F(SaveManagerTest, EncryptedLayoutNeedsAKeyAndReadsBackAfterARestart) {
    auto& manager = SaveManager::Instance();
    manager.SetSerializerFormat(SerializerType::EncryptedBinary);
    SaveManager::ResetLocal("save");
    SaveManager::Current()->m_racesFinished = 11;
    // The missing key is reported by Save to its caller, not later by the flush.
    EXPECT_THROW(SaveManager::Save(), base::InvalidOperationException);  // no key set
    std::vector<uint8_t> key(32);
    // Gives 1, 8, 15 and so on up to 218 for the last index, so the bytes are all different and
    // none overflows.
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i * 7 + 1);
    // Half the length is refused with an exception, and the full 32 bytes are accepted after it.
    EXPECT_THROW(manager.SetEncryptionKey(std::span(key).first(16)), base::ArgumentException);
    manager.SetEncryptionKey(key);
    ASSERT_TRUE(SaveManager::Save());
    ASSERT_TRUE(manager.FlushWrites());
    const std::string stream = ReadText(File("save.dat"));
    // A member name that stands in the plain JSON must not be found in the encrypted file.
    EXPECT_EQ(stream.find("m_racesFinished"), std::string::npos);
    ASSERT_TRUE(SaveManager::Save());
    ASSERT_TRUE(manager.FlushWrites());
    EXPECT_NE(ReadText(File("save.dat")).substr(0, 24), stream.substr(0, 24));  // a fresh salt and IV

    // Empties the memory as a restart would, so the 11 below must come from the file.
    SaveManager::ClearLocal();
    ASSERT_TRUE(SaveManager::LoadLocal("save"));
    EXPECT_EQ(SaveManager::Current()->m_racesFinished, 11);

    // Flips all bits of one byte, turning 1 into 254. The previous copy cannot rescue the load
    // either, as both files were written with the first key.
    key[0] ^= 0xFF;  // another key does not read it
    manager.SetEncryptionKey(key);
    SaveManager::ClearLocal();
    EXPECT_FALSE(SaveManager::LoadLocal("save"));
}

}  // namespace
}  // namespace pitlune
