#include "platform/data/EmulatorDetectionUtils.h"

#include "app/core/DevicePlatform.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>


namespace pitlune {
namespace {

namespace fs = std::filesystem;

// A phone as the checks see it: scripted values and a folder standing for its file system.
class ScriptedSignals final : public IEmulatorSignals {
public:
    explicit ScriptedSignals(fs::path root) : root(std::move(root)) {}
    BuildInfo Build() const override {
        if (buildFails) throw std::runtime_error("no Build class");
        return build;
    }
    std::optional<std::vector<std::string>> Sensors() const override {
        if (sensorsFail) throw std::runtime_error("no activity");
        return sensors;
    }
    fs::path FileRoot() const override { return root; }
    std::optional<bool> IsPhysicalDevice() const override { return physical; }
    float BatteryLevel() const override { return batteryLevel; }
    std::string BatteryStatus() const override { return "Charging"; }
    std::string HdrDisplaySupportFlags() const override { return "Supported"; }
    bool SupportsMultiview() const override { return false; }

    fs::path root;
    BuildInfo build{"Google", "panther", "Pixel 7", "panther", "panther", "google/panther/panther:13", "panther"};
    bool buildFails = false;
    bool sensorsFail = false;
    std::optional<std::vector<std::string>> sensors = std::vector<std::string>{"{Sensor name=\"LSM6DSO Accelerometer\"}"};
    std::optional<bool> physical = true;
    float batteryLevel = 0.5f;
};

class EmulatorDetectionTest : public ::testing::Test {
public:
    EmulatorDetectionTest() {
        root = fs::temp_directory_path() / ("emulator_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~EmulatorDetectionTest() override { fs::remove_all(root); }
    void PlantFile(const std::string& path, const std::string& bytes = "x") {
        const fs::path file = root / fs::path(path).relative_path();
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    void PlantDir(const std::string& path) { fs::create_directories(root / fs::path(path).relative_path()); }

    fs::path root;
};

TEST_F(EmulatorDetectionTest, TheFirstMatchingSignNamesTheEmulator) {
    struct Case {
        const char* what;
        void (*arrange)(ScriptedSignals&, EmulatorDetectionTest&);
        std::string name;
    };
    const Case cases[] = {
        {"a phone", [](ScriptedSignals&, EmulatorDetectionTest&) {}, ""},
        {"sdk_gphone model before any file", [](ScriptedSignals& s, EmulatorDetectionTest& t) {
             s.build.model = "SDK_GPHONE64_X86_64";
             t.PlantDir("/sdcard/windows/BstSharedFolder");
         }, "AndroidStudio"},
        {"Genymobile maker", [](ScriptedSignals& s, EmulatorDetectionTest&) { s.build.manufacturer = "genymobile"; }, "Genymotion"},
        {"ranchu hardware", [](ScriptedSignals& s, EmulatorDetectionTest&) { s.build.hardware = "Ranchu"; }, "AndroidStudio"},
        {"vbox fingerprint", [](ScriptedSignals& s, EmulatorDetectionTest&) { s.build.fingerprint = "x/VBOX86p/y"; }, "Emulator"},
        {"simulator product", [](ScriptedSignals& s, EmulatorDetectionTest&) { s.build.product = "my_simulator"; }, "Emulator"},
        {"BlueStacks sensor", [](ScriptedSignals& s, EmulatorDetectionTest&) {
             s.sensors = std::vector<std::string>{"plain", "{Sensor vendor=\"bluestacks\"}"};
         }, "Bluestacks"},
        {"Goldfish sensor", [](ScriptedSignals& s, EmulatorDetectionTest&) { s.sensors = std::vector<std::string>{"goldfish 3-axis"}; },
         "AndroidStudio"},
        {"BlueStacks folder and LDPlayer files", [](ScriptedSignals&, EmulatorDetectionTest& t) {
             t.PlantDir("/mnt/macos/BstSharedFolder");
             t.PlantFile("/sdcard/Applications/cpi.data");
         }, "Bluestacks"},
        {"LDPlayer file", [](ScriptedSignals&, EmulatorDetectionTest& t) { t.PlantFile("/sdcard/Applications/cpi_md5.data"); }, "LDPlayer"},
        {"LDPlayer signature file planted as a folder", [](ScriptedSignals&, EmulatorDetectionTest& t) {
             t.PlantDir("/sdcard/.bstshutdown_sync");
             t.PlantDir("/sdcard/Android/data/com.android.ld.appstore");
         }, "LDPlayer"},
        {"MuMu folder", [](ScriptedSignals&, EmulatorDetectionTest& t) { t.PlantDir("/sdcard/$MuMu12Shared"); }, "MuMu Player"},
        {"MEmu folder", [](ScriptedSignals&, EmulatorDetectionTest& t) { t.PlantDir("/sdcard/Android/data/com.microvirt.guide"); }, "MEmu"},
        {"launcher with another digest", [](ScriptedSignals&, EmulatorDetectionTest& t) {
             t.PlantFile("/system/app/Launcher/launcher3.apk", "not nox");
         }, ""},
        {"not a physical device", [](ScriptedSignals& s, EmulatorDetectionTest&) { s.physical = false; }, "MaxSDKEmulatorDetection"},
        {"no answer from the ads SDK", [](ScriptedSignals& s, EmulatorDetectionTest&) { s.physical = std::nullopt; }, ""},
        {"failing platform calls", [](ScriptedSignals& s, EmulatorDetectionTest&) {
             s.buildFails = true;
             s.sensorsFail = true;
         }, ""},
    };
    for (const Case& c : cases) {
        fs::remove_all(root);
        fs::create_directories(root);
        ScriptedSignals signals(root);
        c.arrange(signals, *this);
        std::string name = "stale";
        EXPECT_EQ(EmulatorDetectionUtils::IsRunningOnEmulator(signals, name), !c.name.empty()) << c.what;
        EXPECT_EQ(name, c.name) << c.what;
    }
}

TEST_F(EmulatorDetectionTest, EmptySignatureListsFindNothing) {
    ScriptedSignals signals(root);
    EXPECT_FALSE(EmulatorDetectionUtils::IsRunningOnNoxPlayer(signals));  // no launcher file
    EXPECT_FALSE(EmulatorDetectionUtils::DoAnyEmulatorFilesExist(signals, {}));
    EXPECT_FALSE(EmulatorDetectionUtils::DoAnyEmulatorDirectoriesExist(signals, {}));
}

TEST_F(EmulatorDetectionTest, TheIndicatorsTextNamesBatteryDisplayAndMultiview) {
    ScriptedSignals signals(root);
    EXPECT_EQ(EmulatorDetectionUtils::GetPossibleEmulatorIndicators(signals),
              "batteryLevel: '0.5', batteryStatus: 'Charging', hdrDisplaySupportFlags: 'Supported', supportsMultiview: 'False'");
    signals.batteryLevel = -1.0f;
    EXPECT_EQ(EmulatorDetectionUtils::GetPossibleEmulatorIndicators(signals).substr(0, 19), "batteryLevel: '-1',");
}

// The same checks over the platform core's device layer: a scripted phone whose paths lie under
// the test's folder.
TEST_F(EmulatorDetectionTest, TheDevicesFactsAndFilesNameTheEmulatorThroughTheDeviceLayer) {
    struct Case {
        std::string what;
        std::function<void(core::ScriptedPhoneProfile&, EmulatorDetectionTest&)> arrange;
        std::optional<bool> physical;  // the ads-mediation SDK's answer
        bool withAdsSdk;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"a phone", [](core::ScriptedPhoneProfile&, EmulatorDetectionTest&) {}, true, true, ""},
        {"sdk_gphone model", [](core::ScriptedPhoneProfile& p, EmulatorDetectionTest&) { p.buildProperties->model = "sdk_gphone64_x86_64"; },
         true, true, "AndroidStudio"},
        {"Genymotion sensor", [](core::ScriptedPhoneProfile& p, EmulatorDetectionTest&) {
             p.sensors = std::vector<std::string>{"{Sensor name=\"Accelerometer\", vendor=\"Genymobile\"}"};
         }, true, true, "Genymotion"},
        {"no Build record, a BlueStacks file", [](core::ScriptedPhoneProfile& p, EmulatorDetectionTest& t) {
             p.buildProperties.reset();
             t.PlantFile("/sdcard/.bstshutdown_sync");
         }, true, true, "Bluestacks"},
        {"MuMu folder", [](core::ScriptedPhoneProfile&, EmulatorDetectionTest& t) { t.PlantDir("/sdcard/Android/data/com.mumu.store"); },
         true, true, "MuMu Player"},
        {"not a physical device", [](core::ScriptedPhoneProfile&, EmulatorDetectionTest&) {}, false, true, "MaxSDKEmulatorDetection"},
        {"no ads-mediation SDK", [](core::ScriptedPhoneProfile&, EmulatorDetectionTest&) {}, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root);
        fs::create_directories(root);
        core::ScriptedPhoneProfile phone;
        phone.fileRoot = root;
        c.arrange(phone, *this);
        std::function<std::optional<bool>()> ads;
        if (c.withAdsSdk) ads = [answer = c.physical] { return answer; };
        const DeviceEmulatorSignals signals(phone, ads);
        std::string name = "stale";
        EXPECT_EQ(EmulatorDetectionUtils::IsRunningOnEmulator(signals, name), !c.name.empty());
        EXPECT_EQ(name, c.name);
    }

    core::ScriptedPhoneProfile phone;
    phone.battery = core::BatteryReading{0.25f, "Discharging"};
    phone.hdrDisplaySupportFlags = "Supported, AutomaticTonemapping";
    phone.supportsMultiview = true;
    EXPECT_EQ(EmulatorDetectionUtils::GetPossibleEmulatorIndicators(DeviceEmulatorSignals(phone)),
              "batteryLevel: '0.25', batteryStatus: 'Discharging', hdrDisplaySupportFlags: 'Supported, AutomaticTonemapping', "
              "supportsMultiview: 'True'");

    // This machine: no phone build values, no sensors, no emulator files at "/".
    const core::LinuxDevicePlatform desktop;
    std::string name = "stale";
    EXPECT_FALSE(EmulatorDetectionUtils::IsRunningOnEmulator(DeviceEmulatorSignals(desktop), name));
    EXPECT_EQ(name, "");
    EXPECT_EQ(EmulatorDetectionUtils::GetPossibleEmulatorIndicators(DeviceEmulatorSignals(desktop)),
              "batteryLevel: '-1', batteryStatus: 'Unknown', hdrDisplaySupportFlags: 'None', supportsMultiview: 'False'");
}

TEST(StoreItemAnalyticsNameTest, PowerUpsShareOneNameAndTheOtherTypesKeepTheirs) {
    struct Case {
        int32_t value;
        const char* name;
    };
    for (const Case& c : {Case{3, "Boost"}, Case{4, "Driver"}, Case{5, "CarPart"}, Case{6, "Crate"}, Case{7, "Offer"},
                          Case{10, "PowerUp"}, Case{12, "PowerUp"}, Case{14, "PowerUp"}, Case{9, "9"}, Case{15, "15"}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(EmulatorDetectionUtils::ToAnalyticsString(static_cast<EStoreItemServerEnum>(c.value)), c.name);
    }
}

}  // namespace
}  // namespace pitlune
