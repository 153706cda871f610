#include "debug/meta/DebugLocalSaveManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace pitlune {
namespace {
namespace fs = std::filesystem;

// The page drawn through the real panel on a temporary data folder.
class DebugLocalSaveManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("savepage-" + std::to_string(std::random_device{}()));
        fs::create_directories(root);
        std::ofstream(root / "save.dat") << "live";
        DebugPanel::Services panelServices;
        panelServices.unscaledTime = [this] { return time; };
        panel = std::make_unique<DebugPanel>(panelServices);
        panel->SetDrawingEnabled(true);
        SaveSlotSettings settings;
        settings.dataFolder = root;
        settings.downloadsFolder = root / "Download";
        DebugLocalSaveServices services;
        services.currentQuarnId = [this] { return quarnId; };
        services.hostType = [this] { return host; };
        services.hostUrl = [] { return std::string("https://backend.test:8443"); };
        services.openUrl = [this](const std::string& url) { opened.push_back(url); };
        services.time = [this] { return time; };
        services.restartAfterLoad = [this] { ++restarts; };
        page = std::make_unique<DebugLocalSaveManager>(gui, settings, SaveSlotServices{}, services, 2);
        page->Start();
    }
    void TearDown() override {
        page.reset();
        fs::remove_all(root);
    }
    void Pass(DebugPointer pointer = {}) {
        time += 0.1f;
        page->Update();
        gui.BeginPass(1024, 4000, pointer, 0.1f);
        panel->OnGUI(gui, 1024, 4000);
        gui.EndPass();
    }
    void Press(const std::string& caption, size_t nth = 0) {
        Pass();
        const DebugGuiItem* item = gui.Find(caption, nth);
        ASSERT_NE(item, nullptr) << caption;
        const DebugRect rect = item->rect;
        Pass({rect.CentreX(), rect.CentreY(), false});
        Pass({rect.CentreX(), rect.CentreY(), true});
        Pass({rect.CentreX(), rect.CentreY(), false});
    }
    std::vector<std::string> Captions() {
        Pass();
        std::vector<std::string> out;
        for (const auto& item : gui.Items()) out.push_back(item.caption);
        return out;
    }
    bool Shows(const std::string& caption) {
        const auto captions = Captions();
        return std::find(captions.begin(), captions.end(), caption) != captions.end();
    }

    fs::path root;
    float time = 0;
    std::string quarnId = "p1";
    SlotHostType host = SlotHostType::Dev;
    std::vector<std::string> opened;
    int restarts = 0;
    DebugGui gui;
    std::unique_ptr<DebugPanel> panel;
    std::unique_ptr<DebugLocalSaveManager> page;
};

TEST_F(DebugLocalSaveManagerTest, NewSlotThenCreateThenSaveAndLoad) {
    Press("Open Debug");
    Press("Save File Manager");
    EXPECT_TRUE(Shows("Slot 0 (empty)"));
    EXPECT_FALSE(Shows("Load Save"));
    Press("Create New Save");
    EXPECT_TRUE(Shows("Last Played Version: "));
    EXPECT_TRUE(Shows("Load Save"));  // empty metadata is Dev, as is the host here
    host = SlotHostType::Prod;
    EXPECT_TRUE(Shows("Save slot not compatible with current server environment"));
    host = SlotHostType::Dev;

    Press("Save current save to this slot");
    EXPECT_TRUE(Shows("Successfully saved to slot"));
    EXPECT_TRUE(Shows("Same Quarn ID as current save"));
    for (int i = 0; i < 20; ++i) Pass();
    EXPECT_FALSE(Shows("Successfully saved to slot"));  // cleared after 1.5 s

    Press("Load Save");
    EXPECT_TRUE(Shows("Save slot successfully loaded"));
    for (int i = 0; i < 12; ++i) Pass();
    EXPECT_EQ(restarts, 1);
}

TEST_F(DebugLocalSaveManagerTest, PortalAddressJoinsOneSlashAndUnsafeRenameIsRefused) {
    EXPECT_EQ(DebugLocalSaveManager::PortalUrl("https://h/", "x"), "https://h/portal/user/quarnId/x");
    EXPECT_EQ(DebugLocalSaveManager::PortalUrl("https://h", "x"), "https://h/portal/user/quarnId/x");
    Press("Open Debug");
    Press("Save File Manager");
    Press("Load this user in the portal");
    EXPECT_EQ(opened, std::vector<std::string>{"https://backend.test:8443/portal/user/quarnId/p1"});
    ASSERT_TRUE(page->CreateNewSave(1));
    EXPECT_FALSE(page->RenameSaveSlot(1, "../escape"));
    EXPECT_TRUE(Shows("Something went wrong - slot not renamed"));
    EXPECT_FALSE(fs::exists(root / "escape.slot"));
    EXPECT_TRUE(page->RenameSaveSlot(1, "beta"));
    EXPECT_TRUE(Shows("beta"));
    quarnId.clear();
    EXPECT_TRUE(Shows("Quarn ID Not Set!"));
}

}  // namespace
}  // namespace pitlune
