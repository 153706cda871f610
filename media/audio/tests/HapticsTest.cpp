// Haptics: each feedback type's length, the player's setting, a missing vibrator and the
// warning for a length below 1 ms.

#include "media/HapticsManager.h"

#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// Records the requested lengths instead of vibrating. Clearing present makes it report a phone
// without a vibrator.
struct RecordingVibrator final : Vibrator {
    bool present = true;
    std::vector<int64_t> calls;
    bool hasVibrator() const override { return present; }
    void vibrate(int64_t milliseconds) override { calls.push_back(milliseconds); }
};

class HapticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        HapticsManager::SetVibrator(device);
        // The flag is read through the fixture when the manager asks, so a test can flip enabled
        // midway.
        HapticsManager::SetHapticsEnabledSource([this] { return enabled; });
        manager = HapticsManager::Create();
        ASSERT_NE(manager, nullptr);
    }
    // The vibrator and the setting's source are static, so they would outlast the test. The lambda
    // holds this fixture's pointer and must be cleared before the fixture goes.
    void TearDown() override {
        HapticsManager::Destroy();
        HapticsManager::SetVibrator(nullptr);
        HapticsManager::SetHapticsEnabledSource({});
    }
    kiln::testing::TestWorld world;
    // Shared, so the test can still read the calls after handing the device over.
    std::shared_ptr<RecordingVibrator> device = std::make_shared<RecordingVibrator>();
    bool enabled = true;
    // Not owned here: Destroy ends its life, and a test that calls it must take a new pointer from
    // Create.
    HapticsManager* manager = nullptr;
};

TEST_F(HapticsTest, EachTypeVibratesForItsLength) {
    manager->CheckSupport();
    // The last row casts a number outside the listed types, which must give a length of 0.
    const std::pair<HapticFeedbackType, int64_t> rows[] = {
        {HapticFeedbackType::SelectionChange, 100}, {HapticFeedbackType::ImpactLight, 100}, {HapticFeedbackType::ImpactMedium, 150},
        {HapticFeedbackType::ImpactHeavy, 150},     {HapticFeedbackType::Success, 120},     {HapticFeedbackType::Warning, 150},
        {HapticFeedbackType::Failure, 200},         {static_cast<HapticFeedbackType>(42), 0}};
    for (const auto& [type, ms] : rows) EXPECT_EQ(manager->FeedbackTypeToIntensity(type), ms) << static_cast<int>(type);
    manager->Vibrate(HapticFeedbackType::Failure);
    manager->OnImportantDriverFinished();
    // CheckSupport logs its result, so the messages are cleared to leave only what the None call
    // might add.
    world.ClearMessages();
    manager->Vibrate(HapticFeedbackType::None);  // never plays, never warns
    EXPECT_EQ(device->calls, (std::vector<int64_t>{200, 100}));
    EXPECT_TRUE(world.Messages().empty());
}

TEST_F(HapticsTest, TheSettingTheDeviceAndAZeroLengthSilenceIt) {
    manager->CheckSupport();
    EXPECT_EQ(world.Messages().back().message, "[HapticsManager] Haptic supported: True");
    enabled = false;
    manager->Vibrate(HapticFeedbackType::ImpactHeavy);
    manager->OnImportantDriverFinished();
    EXPECT_TRUE(device->calls.empty());

    enabled = true;
    // The setting is on and the device present, so the zero length alone must stop this call and
    // cause the warning.
    manager->m_intensityMedium = 0;
    manager->Vibrate(HapticFeedbackType::ImpactMedium);
    EXPECT_TRUE(device->calls.empty());
    EXPECT_EQ(world.Messages().back().message,
              "[HapticsManager] Trying to vibrate \"ImpactMedium\" with intensity of 0, consider increasing the intensity or removing the vibrate calls");

    device->present = false;
    // The setting is on again and the heavy length is untouched, so only the absent device can
    // silence the next call.
    manager->CheckSupport();
    EXPECT_EQ(world.Messages().back().message, "[HapticsManager] Haptic supported: False");
    manager->Vibrate(HapticFeedbackType::ImpactHeavy);
    EXPECT_TRUE(device->calls.empty());
}

}  // namespace
}  // namespace pitlune

namespace pitlune {
namespace {

TEST_F(HapticsTest, RouterEventsFromWidgetsAndTheRaceVibrateUntilTheManagerGoes) {
    manager->CheckSupport();
    // From here events reach the manager through the router; none of the calls below touch it
    // directly.
    manager->Subscribe();
    UIFeedback::Haptic(HapticFeedbackType::Success);
    HapticPlayer::VibrateHeavy();
    EventRouter::Global().RouteEvent(QZEventCode::ImportantDriverFinished);
    // Four events but three recorded lengths: this one carries a string where the type is
    // expected.
    EventRouter::Global().RouteEvent(QuarnUIEventCode::HapticFeedback, EventParameter(std::string("ImpactHeavy")));
    EXPECT_EQ(device->calls, (std::vector<int64_t>{120, 150, 100})) << "a parameter of another type is ignored";

    // The old manager's subscription must end with it, or the next event would add a fourth call.
    HapticsManager::Destroy();
    manager = HapticsManager::Create();
    UIFeedback::Haptic(HapticFeedbackType::Success);
    EXPECT_EQ(device->calls.size(), 3u) << "a new manager hears nothing until it subscribes";
}

}  // namespace
}  // namespace pitlune
