/*
 * Exercises save slots against real files in a temporary folder: creating, saving, renaming,
 * loading, exporting, zipping and deleting. The fixture fills a live data folder, and the slots
 * work on subfolders of it, while the injected services record logs, resets, reloads and shares in
 * the fixture's lists. The load tests matter most for order: the slot's files are staged first,
 * then the live state is reset, the files are moved in, and the stores reload. Two tests inject
 * failures before and after the reset to show that the live files survive both.
 */
#include "debug/meta/SaveSlot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace pitlune {
namespace {
namespace fs = std::filesystem;

// A missing file reads as an empty string, so comparing with "" does not prove that the file
// exists; pair it with an existence check.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole content. The temporary stream closes at the end of the statement, so the
// bytes can be read back right after the call.
void Write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// A data folder on real files with the live save, the stores and the device identifier.
class SaveSlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix keeps tests that run at the same time out of each other's folders.
        root = fs::temp_directory_path() / ("saveslot-" + std::to_string(std::random_device{}()));
        data = root / "persistent";
        fs::create_directories(data);
        fs::create_directories(root / "Download");
        Write(data / "save.dat", "live-save");
        Write(data / "user.dat", "live-user");
        Write(data / "backend.dat", "live-tokens");
        Write(data / "deviceid.dat", "device-1");
        // The archive and the loose .slot file lie beside the live files to show that a save does
        // not copy them into the slot.
        Write(data / "old.zip", "zip");
        Write(data / "stray.slot", "slot");
    }
    void TearDown() override {
        // The error_code overloads do not report failures by throwing, so a cleanup problem cannot
        // fail a test that passed.
        std::error_code ignored;
        fs::permissions(root, fs::perms::owner_all, ignored);
        fs::remove_all(root, ignored);
    }
    // Builds a new object over the same folder on each call. A second slot with the same index
    // therefore starts without cached metadata and has to read it from disk. The services capture
    // the fixture, so the slot must not outlive it.
    SaveSlot MakeSlot(int32_t index) {
        SaveSlotSettings settings;
        settings.dataFolder = data;
        settings.downloadsFolder = root / "Download";
        SaveSlotServices services;
        services.log = [this](const std::string& line) { logs.push_back(line); };
        services.resetLiveState = [this] {
            events.push_back("reset");
            Write(data / "save.dat", "default-save");
            fs::remove(data / "backend.dat");
        };
        // Records what save.dat holds at the moment of the reload, so the event itself shows
        // whether the files were already in place.
        services.reloadStores = [this] { events.push_back("reload:" + Read(data / "save.dat")); };
        services.share = [this](const fs::path& file, const std::string& title, const std::string& subject) {
            shared.push_back(file.filename().string() + "|" + title + "|" + subject);
        };
        return SaveSlot(index, settings, services);
    }
    bool Save(SaveSlot& slot) {
        // The result is ignored on purpose: it is false for a slot that already has data, and the
        // helper must also work for a second save.
        slot.CreateNewSave();
        return slot.CopyContentsOfActiveSave("player-7", 7, "1.2.3", SlotHostType::Test, "2",
                                             base::DateTime(2026, 3, 4, 5, 6, 7, base::DateTimeKind::Utc));
    }

    fs::path root, data;
    std::vector<std::string> logs, events, shared;
};

TEST_F(SaveSlotTest, NewSlotIsNamedByIndexAndEmptyUntilCreated) {
    SaveSlot slot = MakeSlot(0);
    EXPECT_EQ(slot.GetPath(), data / "SaveSlot_0");
    EXPECT_EQ(slot.GetSaveSlotName(), "Slot 0");
    EXPECT_FALSE(slot.HasSaveFile());
    EXPECT_TRUE(slot.CreateNewSave());
    EXPECT_TRUE(slot.HasSaveFile());
    // The metadata file is created empty, so the values checked below are defaults and not text
    // read from it.
    EXPECT_EQ(Read(data / "SaveSlot_0" / "Slot 0.slot"), "");
    const auto& meta = slot.GetSlotMetaData();
    EXPECT_EQ(meta.Environment, SlotHostType::Dev);
    EXPECT_EQ(meta.LastPlayedVersion, "");
    EXPECT_FALSE(slot.CreateNewSave());  // a slot with data is left alone
}

TEST_F(SaveSlotTest, SavingCopiesLiveFilesAndWritesSevenExactLines) {
    SaveSlot slot = MakeSlot(1);
    ASSERT_TRUE(Save(slot));
    // A second save must replace the metadata and not append to it.
    ASSERT_TRUE(Save(slot));  // twice: still seven lines
    const fs::path folder = data / "SaveSlot_1";
    EXPECT_EQ(Read(folder / "save.dat"), "live-save");
    EXPECT_EQ(Read(folder / "backend.dat"), "live-tokens");
    EXPECT_FALSE(fs::exists(folder / "old.zip"));
    EXPECT_FALSE(fs::exists(folder / "stray.slot"));
    // The comparison is exact: the order of the lines matters, the last one has no line break
    // after it, and the token line keeps its key but has no value.
    EXPECT_EQ(Read(folder / "Slot 1.slot"),
              "Quarn ID = player-7\n"
              "User Season Index = 7\n"
              "Last Save Date (MM/DD/YYYY) = 03/04/2026 05:06:07\n"
              "Server Environment = Test\n"
              "RESTAPIToken = \n"
              "RESTAPITokenType = 2\n"
              "Last Played Version = 1.2.3");
    EXPECT_NE(logs.front().find("Attempting file copy. Source file: "), std::string::npos);
    EXPECT_NE(logs.front().find(" | Overwrite: True"), std::string::npos);
}

TEST_F(SaveSlotTest, MetaDataReadsBackAndDropsAnOldTokenLine) {
    SaveSlot slot = MakeSlot(2);
    ASSERT_TRUE(Save(slot));
    // A separate object proves the round trip, since the first one could answer from memory.
    SaveSlot reread = MakeSlot(2);
    const auto& meta = reread.GetSlotMetaData();
    EXPECT_EQ(meta.QuarnId, "player-7");
    EXPECT_EQ(meta.UserSeasonIndex, 7);
    EXPECT_EQ(meta.LastSaveDate, base::DateTime(2026, 3, 4, 5, 6, 7, base::DateTimeKind::Utc));
    EXPECT_EQ(meta.Environment, SlotHostType::Test);
    EXPECT_EQ(meta.RESTAPITokenType, "2");

    // Bad values fall back field by field without spoiling the rest: "x" gives season index -1,
    // "bad" gives the minimum date, and the numeric environment "2" is read as Prod. The line for
    // the last played version may be absent.
    const auto old = SaveSlot::MetaData::Parse("Quarn ID = a\nUser Season Index = x\nLast Save Date (MM/DD/YYYY) = bad\n"
                                               "Server Environment = 2\nRESTAPIToken = secret-token\n");
    EXPECT_EQ(old.QuarnId, "a");
    EXPECT_EQ(old.UserSeasonIndex, -1);
    EXPECT_EQ(old.LastSaveDate, base::DateTime::MinValue);
    EXPECT_EQ(old.Environment, SlotHostType::Prod);
    // A token found in an older file must not be written out again.
    for (const auto& line : old.GetMetaDataFileLines()) EXPECT_EQ(line.find("secret-token"), std::string::npos);
    EXPECT_EQ(SaveSlot::MetaData::Parse("").QuarnId, "Not yet set");
    EXPECT_THROW(MakeSlot(3).GetSlotMetaData(), std::exception);  // a missing file reaches the panel
}

TEST_F(SaveSlotTest, RenameMovesTheMetadataFileAndRefusesUnsafeNames) {
    SaveSlot slot = MakeSlot(1);
    ASSERT_TRUE(slot.CreateNewSave());
    EXPECT_TRUE(slot.NameSlot("beta"));
    EXPECT_TRUE(fs::exists(data / "SaveSlot_1" / "beta.slot"));
    EXPECT_FALSE(fs::exists(data / "SaveSlot_1" / "Slot 1.slot"));
    // A new object finds the name from the renamed file on disk.
    EXPECT_EQ(MakeSlot(1).GetSaveSlotName(), "beta");
    // The name becomes a file name, so separators, "..", even inside "x..y", and blank names are
    // refused. A refusal leaves the current name in force.
    for (const char* bad : {"a/b", "a\\b", "..", "x..y", "   ", ""}) {
        EXPECT_FALSE(slot.NameSlot(bad)) << bad;
        EXPECT_EQ(slot.GetSaveSlotName(), "beta") << bad;
    }
}

TEST_F(SaveSlotTest, LoadReplacesLiveFilesAndReloadsStoresAfterTheCopy) {
    SaveSlot slot = MakeSlot(0);
    ASSERT_TRUE(Save(slot));
    // The slot copy and the live file get different contents, so the check after the load tells
    // which one won.
    Write(data / "SaveSlot_0" / "save.dat", "slot-save");
    Write(data / "save.dat", "newer-live");
    ASSERT_TRUE(slot.LoadSave());
    EXPECT_EQ(Read(data / "save.dat"), "slot-save");
    // The reset deletes backend.dat, so finding it here shows that the slot's copy arrived
    // afterwards.
    EXPECT_EQ(Read(data / "backend.dat"), "live-tokens");
    EXPECT_FALSE(fs::exists(data / "Slot 0.slot"));
    // The stores read the copied files after the reset, not before it.
    EXPECT_EQ(events, (std::vector<std::string>{"reset", "reload:slot-save"}));
}

TEST_F(SaveSlotTest, ACopyFailingMidLoadLeavesTheLiveFiles) {
    SaveSlot slot = MakeSlot(0);
    ASSERT_TRUE(Save(slot));
    // The second file's copy fails (a full disk, a file gone).
    int copies = 0;
    SaveSlotSettings settings;
    settings.dataFolder = data;
    SaveSlotServices services;
    services.log = [this](const std::string& line) { logs.push_back(line); };
    services.resetLiveState = [this] { events.push_back("reset"); };
    services.reloadStores = [this] { events.push_back("reload"); };
    services.copyFile = [&copies](const fs::path& from, const fs::path& to, bool) {
        // The first copy really happens and the second throws, which leaves a half-filled staging
        // folder behind for the load to clean up.
        if (++copies == 2) throw fs::filesystem_error("disk full", from, to, std::make_error_code(std::errc::no_space_on_device));
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    };
    SaveSlot failing(0, settings, services);
    EXPECT_FALSE(failing.LoadSave());
    EXPECT_EQ(copies, 2);
    EXPECT_EQ(Read(data / "save.dat"), "live-save");
    EXPECT_EQ(Read(data / "backend.dat"), "live-tokens");
    // No event means that the reset had not run: every copy has to succeed before the live state
    // is touched.
    EXPECT_TRUE(events.empty());
    EXPECT_NE(logs.back().find("Exception thrown when trying to load save in slot 0: "), std::string::npos);
    EXPECT_FALSE(fs::exists(data / ".SaveSlotStaging"));
}

// The reset has already rewritten the live save when a move fails: the live files come back as
// they were before the load (none of the slot's, none of the reset's), and the stores read them.
TEST_F(SaveSlotTest, AMoveFailingMidLoadPutsTheLiveFilesBack) {
    SaveSlot slot = MakeSlot(0);
    ASSERT_TRUE(Save(slot));
    Write(data / "SaveSlot_0" / "save.dat", "slot-save");
    Write(data / "SaveSlot_0" / "user.dat", "slot-user");
    // This file exists only in the slot, so a rollback must delete it and not merely restore the
    // old files.
    Write(data / "SaveSlot_0" / "extra.dat", "slot-extra");
    SaveSlotSettings settings;
    settings.dataFolder = data;
    SaveSlotServices services;
    services.log = [this](const std::string& line) { logs.push_back(line); };
    services.resetLiveState = [this] {
        Write(data / "save.dat", "default-save");
        fs::remove(data / "backend.dat");
    };
    services.reloadStores = [this] { events.push_back("reload:" + Read(data / "save.dat") + "," + Read(data / "backend.dat")); };
    int moves = 0;
    services.moveFile = [&moves](const fs::path& from, const fs::path& to) {
        // Two moves succeed before the third throws, so the live folder holds a mix of new and
        // reset files when the rollback begins.
        if (++moves == 3) throw fs::filesystem_error("device busy", from, to, std::make_error_code(std::errc::device_or_resource_busy));
        fs::rename(from, to);
    };
    SaveSlot failing(0, settings, services);
    EXPECT_FALSE(failing.LoadSave());
    // The count stays at three, so the rollback restores the files without going through this
    // hook.
    EXPECT_EQ(moves, 3);
    EXPECT_EQ(Read(data / "save.dat"), "live-save");
    EXPECT_EQ(Read(data / "user.dat"), "live-user");
    EXPECT_EQ(Read(data / "backend.dat"), "live-tokens");
    EXPECT_EQ(Read(data / "deviceid.dat"), "device-1");
    EXPECT_FALSE(fs::exists(data / "extra.dat"));
    EXPECT_TRUE(fs::exists(data / "old.zip"));
    // There is one reload, after the rollback, and it sees both the old save and the backend.dat
    // that the reset had removed.
    EXPECT_EQ(events, (std::vector<std::string>{"reload:live-save,live-tokens"}));
    EXPECT_NE(logs.back().find("Exception thrown when trying to load save in slot 0: "), std::string::npos);
    EXPECT_FALSE(fs::exists(data / ".SaveSlotStaging"));
    EXPECT_FALSE(fs::exists(data / ".SaveSlotBackup"));
}

TEST_F(SaveSlotTest, ExportAndZipLeaveOutTokensAndDeviceId) {
    SaveSlot slot = MakeSlot(4);
    ASSERT_TRUE(Save(slot));
    ASSERT_TRUE(slot.CopySaveToDownloadsFolder());
    const fs::path exported = root / "Download" / "Pitlune_SaveSlot_4";
    EXPECT_EQ(Read(exported / "save.dat"), "live-save");
    EXPECT_TRUE(fs::exists(exported / "Slot 4.slot"));
    // The slot folder does hold backend.dat, since saving copies it; the export is what filters it
    // out.
    EXPECT_FALSE(fs::exists(exported / "backend.dat"));
    EXPECT_FALSE(fs::exists(exported / "deviceid.dat"));

    ASSERT_TRUE(slot.CreateAndShareSaveSlotZipFile());
    EXPECT_EQ(shared, (std::vector<std::string>{"SaveSlot_4.zip|Sharing Save Slot|Save Slot"}));
    std::map<std::string, std::string> entries;
    // The archive is written beside the slot folder, in the live data folder.
    for (auto& [name, bytes] : ReadZipEntries(data / "SaveSlot_4.zip")) entries[name] = bytes;
    EXPECT_EQ(entries.count("backend.dat"), 0u);
    EXPECT_EQ(entries.count("deviceid.dat"), 0u);
    // Indexing adds an empty entry for an absent key, so a file missing from the archive fails as
    // a mismatch.
    EXPECT_EQ(entries["save.dat"], "live-save");
    EXPECT_EQ(entries["user.dat"], "live-user");
    EXPECT_EQ(entries.count("Slot 4.slot"), 1u);
}

TEST_F(SaveSlotTest, DeleteAndMissingFolders) {
    SaveSlot slot = MakeSlot(0);
    EXPECT_FALSE(slot.DeleteSave());
    EXPECT_FALSE(slot.CreateAndShareSaveSlotZipFile());
    EXPECT_EQ(logs.back(), "Cannot find Save Slot Folder at path: " + (data / "SaveSlot_0").string());
    ASSERT_TRUE(Save(slot));
    EXPECT_TRUE(slot.DeleteSave());
    EXPECT_FALSE(slot.HasSaveFile());
    // Metadata was cached during the save, so this slot still answers after its folder is gone,
    // whereas a new object would have to read the missing file.
    EXPECT_EQ(slot.GetSlotMetaData().QuarnId, "player-7");  // the cache stays as it was
}

}  // namespace
}  // namespace pitlune
