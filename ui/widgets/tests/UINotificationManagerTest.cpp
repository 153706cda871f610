/*
 * Checks that notification marks are grouped, counted and kept in the player's save, using the
 * real save manager and its file. Marks go in through the manager, SaveFile reads what reached the
 * disk, and Restart reloads the save and makes a new manager so that counts come from stored data.
 * The manager loads its collection from the save on first use and counts from its own copy
 * afterwards, so the order of loading and creating matters.
 */
#include "ui/widgets/UINotificationManager.h"

#include "backend/persistence/SaveManager.h"
#include "backend/persistence/testing/PersistenceTestSupport.h"
#include "engine/testing/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pitlune {
namespace {

using Group = UINotificationGroup;

// The manager over the real save manager and its file.
class UINotificationManagerTest : public ::testing::Test {
protected:
    UINotificationManagerTest() {
        // The save manager must exist before its path is used, and the reset gives each test an
        // empty save.
        SaveManager::Create<SaveManager>();
        std::filesystem::create_directories(SaveManager::Instance().LocalSavePath());
        SaveManager::ResetLocal("save");
    }
    std::string SaveFile() const {
        // Pending writes must reach the disk before the file is read.
        SaveManager::Instance().FlushWrites();
        return testing::ReadText(SaveManager::Instance().LocalSavePath() / "save.dat");
    }
    // A new start of the game: the save is read from disk and a new manager made.
    void Restart() {
        // Memory is cleared first so the marks can come from the file alone. The manager is
        // replaced too, because the old one would go on counting from its own copy.
        SaveManager::ClearLocal();
        ASSERT_TRUE(SaveManager::LoadLocal("save"));
        m_manager = std::make_unique<UINotificationManager>();
    }

    kiln::testing::TestWorld m_world;
    // This initialiser runs before the constructor's body creates the save manager, so
    // constructing the manager must not touch the save.
    std::unique_ptr<UINotificationManager> m_manager = std::make_unique<UINotificationManager>();
};

TEST_F(UINotificationManagerTest, MarksSurviveARestartThroughTheSave) {
    const base::Guid card = base::Guid::Parse("0f8fad5b-d9cb-469f-a165-70867728950e");
    m_manager->AddNewNotification(Group::ENGINE, card);
    m_manager->AddNewNotification(Group::DRIVERS, "driver-7");
    // Marks of this group are counted with OBJECTIVES: below, the count is read, and later
    // cleared, through that other group.
    m_manager->AddNewNotification(Group::MINIOBJECTIVES, "objective-1");
    EXPECT_NE(SaveFile().find("\"m_uiNotificationCollection\":{\"m_uiNotificationList\":[{\"NotificationGroup\":2,"
                              "\"Guid\":\"0f8fad5b-d9cb-469f-a165-70867728950e\"}"),
              std::string::npos);

    Restart();
    EXPECT_EQ(m_manager->GetBadgeCountByGroup(Group::ENGINE), 1);
    EXPECT_EQ(m_manager->GetBadgeCountByGroup(Group::DRIVERS), 1);
    EXPECT_EQ(m_manager->GetBadgeCountByGroup(Group::OBJECTIVES), 1);
    EXPECT_TRUE(m_manager->GuidHasNotification("0f8fad5b-d9cb-469f-a165-70867728950e"));
    EXPECT_FALSE(m_manager->GuidHasNotification("0F8FAD5B-D9CB-469F-A165-70867728950E"));  // case-sensitive

    m_manager->ClearNotification(card);
    m_manager->ClearNotificationsFromGroup(Group::OBJECTIVES);
    Restart();
    EXPECT_EQ(m_manager->GetBadgeCountByGroup(Group::ENGINE), 0);
    EXPECT_EQ(m_manager->GetBadgeCountByGroup(Group::MINIOBJECTIVES), 0);
    EXPECT_EQ(m_manager->GetBadgeCountByGroup(Group::DRIVERS), 1);
}

TEST_F(UINotificationManagerTest, AMarkMovesBetweenGroupsAndASavedDuplicateLoadsAsOne) {
    m_manager->AddNewNotification(Group::GEARBOX, "x");
    // An id belongs to one group at a time, so marking "x" again moves it instead of adding a
    // second mark.
    m_manager->AddNewNotification(Group::BRAKES, "x");
    EXPECT_EQ(m_manager->GetBadgeCountByGroup(Group::GEARBOX), 0);
    EXPECT_EQ(m_manager->GetBadgeCountByGroup(Group::BRAKES), 1);

    // Puts the same id into the save under two groups, a state the manager would not produce
    // itself. On loading, the later entry wins: "a" ends in group 6, DRIVERS, and GEARBOX counts
    // 0.
    SaveManager::Current()->m_uiNotificationCollection = base::JsonText::FromTrustedText(
        R"({"m_uiNotificationList":[{"NotificationGroup":0,"Guid":"a"},{"NotificationGroup":6,"Guid":"a"}]})");
    SaveManager::Save();
    Restart();
    EXPECT_EQ(m_manager->GetBadgeCountByGroup(Group::GEARBOX), 0);
    EXPECT_EQ(m_manager->GetBadgeCountByGroup(Group::DRIVERS), 1);
    m_manager->ClearNotification("unmarked");  // writes the save all the same, now with one entry
    EXPECT_NE(SaveFile().find(R"({"m_uiNotificationList":[{"NotificationGroup":6,"Guid":"a"}]})"), std::string::npos);
}

TEST_F(UINotificationManagerTest, ASaveWithoutACollectionGetsAnEmptyOne) {
    EXPECT_TRUE(SaveManager::Current()->m_uiNotificationCollection.IsNull());
    EXPECT_EQ(m_manager->GetBadgeCountByGroup(Group::BOOSTS), 0);
    // A mere count request creates the empty collection in the save, so reading is not free of
    // side effects.
    EXPECT_EQ(SaveManager::Current()->m_uiNotificationCollection.Text(), R"({"m_uiNotificationList":[]})");
}

// The save's total of new cards counts the six component groups and the drivers by name.
TEST_F(UINotificationManagerTest, TheSaveCountsNewCardsThroughTheGroupNames) {
    Save::Services services;
    services.badgeCountByGroup = [this](std::string_view name) { return m_manager->GetBadgeCountByGroupName(name); };
    Save::SetServices(services);
    m_manager->AddNewNotification(Group::REARWING, "r");
    m_manager->AddNewNotification(Group::DRIVERS, "d");
    m_manager->AddNewNotification(Group::BOOSTS, "b");
    m_manager->AddNewNotification(Group::OBJECTIVES, "o");
    // REARWING and DRIVERS give one each; the marks for BOOSTS and OBJECTIVES are left out of the
    // total.
    EXPECT_EQ(SaveManager::Current()->GetTotalNewCards(), 2);
    EXPECT_EQ(m_manager->GetBadgeCountByGroupName("MINIOBJECTIVES"), 1);
    EXPECT_EQ(m_manager->GetBadgeCountByGroupName("Drivers"), 0);  // names are exact
    // The installed callback captures this fixture, so it has to be removed before the fixture is
    // destroyed.
    Save::SetServices({});
}

TEST_F(UINotificationManagerTest, AChangeMadeToTheSaveAfterLoadingIsNotSeen) {
    // Being the first use, this call also loads the collection; the replacement on the next line
    // comes too late to affect the count.
    m_manager->AddNewNotification(Group::DRIVERS, "d");
    SaveManager::Current()->m_uiNotificationCollection = base::JsonText::FromTrustedText(R"({"m_uiNotificationList":[]})");
    EXPECT_EQ(m_manager->GetBadgeCountByGroup(Group::DRIVERS), 1);
}

}  // namespace
}  // namespace pitlune
