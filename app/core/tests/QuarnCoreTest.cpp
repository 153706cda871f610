/*
 * Drives the app's core object through whole launches: a scripted phone supplies the device facts,
 * a temporary folder holds the saved data, and a headless engine runs the frames. A test usually
 * changes the phone, makes a new engine, wakes a core from a template and then reads QuarnCore's
 * static answers or the messages it logged. The phone and the folder outlive each engine, so
 * making another engine acts as a restart of the app on the same device. QuarnCore keeps its state
 * in statics, which is why the fixture both sets it and takes it back.
 */
#include "app/core/QuarnCore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/core/FileOps.h"
#include "app/core/Md5.h"
#include "engine/Engine.h"
#include "engine/HeadlessHost.h"

namespace pitlune {
namespace {

using core::ScriptedPhoneProfile;

// The three log events feed one list of these, so the order of messages is kept across severities.
// wasOutput is the flag the event passes on: false when the channels held the message back.
struct Logged {
    std::string text;
    QuarnCore::Channels channels;
    bool wasOutput;
};

// A fresh engine with its data folder in a temporary directory, and a scripted phone.
class QuarnCoreTest : public testing::Test {
protected:
    QuarnCoreTest() {
        // Process id and test name make the path unique, so tests running side by side don't share
        // a saved identity.
        folder = std::filesystem::temp_directory_path() /
                 ("quarncore-" + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a broken-off run with the same process id may have left, as an old identity
        // file would change the first launch.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        phone = std::make_shared<ScriptedPhoneProfile>();
        phone->androidId = "9774d56d682e549c";
        phone->facts.operatingSystem = "Android OS 13 / API-33 (TQ3A.230901.001)";
        phone->facts.processorCount = 8;
        phone->facts.systemMemoryMB = 7800;
        QuarnCore::SetDevicePlatform(phone);
        // Comes after the phone is set, so that facts kept from an earlier test's phone don't
        // carry over.
        QuarnCore::ResetDeviceFacts();
        // Subscribed before a core is woken, because several tests look for messages logged while
        // it wakes.
        logs = QuarnCore::LogEvent.Subscribe(
            [this](const std::string& t, const QuarnCore::Channels& c, bool out) { logged.push_back({t, c, out}); });
        warnings = QuarnCore::LogWarningEvent.Subscribe(
            [this](const std::string& t, const QuarnCore::Channels& c, bool out) { logged.push_back({t, c, out}); });
        errors = QuarnCore::LogErrorEvent.Subscribe(
            [this](const std::string& t, const QuarnCore::Channels& c, bool out) { logged.push_back({t, c, out}); });
        MakeEngine(false);
    }
    ~QuarnCoreTest() override {
        // The core goes first, while the engine it lives in still exists. The folder goes last,
        // after the engine that was configured to use it.
        QuarnCore::Destroy();
        host.reset();
        kiln::Engine::SetCurrent(nullptr);
        QuarnCore::SetDevicePlatform(nullptr);
        QuarnCore::ResetDeviceFacts();
        std::filesystem::remove_all(folder);
    }

    void MakeEngine(bool developmentBuild) {
        // The old core and engine are torn down before the new one is built, so two never exist at
        // once. The folder isn't touched, so the identity file survives as it would on a phone.
        QuarnCore::Destroy();
        host.reset();
        kiln::EngineConfig config;
        config.application.persistentDataPath = folder.string();
        config.application.isDevelopmentBuild = developmentBuild;
        host = std::make_unique<kiln::HeadlessHost>(config);
        kiln::Engine::SetCurrent(&host->GetEngine());
    }
    // Wakes a core from a template carrying the designers' settings.
    QuarnCore& Wake(const std::function<void(QuarnCore&)>& designers = {}) {
        // Create finds the template by this name, so it has to be registered first. The settings
        // function is captured by value because the template runs later, inside Create. Each call
        // to Wake in these tests follows a fresh engine.
        host->GetEngine().GetResources().RegisterTemplate("QuarnCore", [designers](kiln::GameObject& root) {
            QuarnCore& core = root.AddComponent<QuarnCore>();
            if (designers) designers(core);
        });
        QuarnCore* core = QuarnCore::Create();
        EXPECT_NE(core, nullptr);
        return *core;
    }
    std::filesystem::path IdFile() const { return folder / "deviceid.dat"; }
    // Compares the whole text, whatever the channels, severity or output flag.
    bool LoggedText(const std::string& text) const {
        return std::any_of(logged.begin(), logged.end(), [&](const Logged& l) { return l.text == text; });
    }

    std::filesystem::path folder;
    std::shared_ptr<ScriptedPhoneProfile> phone;
    std::unique_ptr<kiln::HeadlessHost> host;
    std::vector<Logged> logged;
    // Declared after the list, so the handles are destroyed before it and no callback can write to
    // a list that is gone.
    base::ScopedEventHandle logs, warnings, errors;
};

TEST_F(QuarnCoreTest, IdentityIsKeptInTheFileAndAnEmptyOrUnreadableFileIsReplaced) {
    // The vendor identifier is the MD5 of the Android ID in hexadecimal, so the expected value can
    // be worked out here.
    const std::string vendor = core::Md5Hex("9774d56d682e549c");
    EXPECT_EQ(core::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");

    // First run: the vendor identifier, stored exactly.
    Wake();
    EXPECT_EQ(QuarnCore::DeviceIdentifier(), vendor);
    EXPECT_EQ(core::ReadAllText(IdFile()), vendor);
    EXPECT_TRUE(LoggedText("QuarnCore: stored new device id to file."));

    // Second run with a changed Android ID: the stored identity stays.
    phone->androidId = "0000000000000001";
    // Had the file been ignored, the new Android ID would give another hash, so the old value
    // proves that the file was read.
    MakeEngine(false);
    Wake();
    EXPECT_EQ(QuarnCore::DeviceIdentifier(), vendor);
    EXPECT_TRUE(LoggedText("QuarnCore: retrieved device id from file."));

    // An empty file counts as absent: replaced with the current vendor identifier.
    std::ofstream(IdFile(), std::ios::trunc).close();
    MakeEngine(false);
    Wake();
    EXPECT_EQ(QuarnCore::DeviceIdentifier(), core::Md5Hex("0000000000000001"));
    EXPECT_EQ(core::ReadAllText(IdFile()), core::Md5Hex("0000000000000001"));

    // Off the phone there is no vendor identifier: a random identity, stored.
    phone->android = false;
    std::filesystem::remove(IdFile());
    MakeEngine(false);
    Wake();
    const std::optional<std::string> random = QuarnCore::DeviceIdentifier();
    ASSERT_TRUE(random.has_value());
    // 36 is the length of a UUID with its hyphens: 32 digits and 4 separators. The value itself is
    // random, so it is checked against the file.
    EXPECT_EQ(random->size(), 36u);
    EXPECT_EQ(core::ReadAllText(IdFile()), *random);

    // An unreadable file (a folder in its place) counts as absent; the write fails and says so.
    std::filesystem::remove(IdFile());
    // A folder under that name makes both the read and the later write fail, so one setup covers
    // both paths.
    std::filesystem::create_directory(IdFile());
    MakeEngine(false);
    Wake();
    // The app still gets an identity for this run, even though the next launch won't find it.
    EXPECT_EQ(QuarnCore::DeviceIdentifier()->size(), 36u);
    EXPECT_TRUE(LoggedText("QuarnCore: could not store the device id to file."));
}

TEST_F(QuarnCoreTest, SystemSpecificationShowsOnlyTheStartOfTheVendorIdentifier) {
    phone->facts.deviceModel = "Pixel 7";
    phone->facts.deviceName = "pixel";
    Wake();
    const std::string vendor = core::Md5Hex("9774d56d682e549c");
    // Found by its opening words, because the rest of this long message depends on the phone's
    // facts.
    const auto spec = std::find_if(logged.begin(), logged.end(), [](const Logged& l) { return l.text.starts_with("System Specs:"); });
    ASSERT_NE(spec, logged.end());
    // Four characters of the identifier are shown. The next check looks for five anywhere in the
    // text, so a longer piece in another row would fail too.
    EXPECT_THAT(spec->text, testing::HasSubstr("  DEVICE: Pixel 7 \"pixel\"  (" + vendor.substr(0, 4) + ")\n"));
    EXPECT_THAT(spec->text, testing::Not(testing::HasSubstr(vendor.substr(0, 5))));
    // The number in the last brackets is the version parsed from the description, printed without
    // decimals when it is whole.
    EXPECT_THAT(spec->text, testing::HasSubstr("  OS: Android OS 13 / API-33 (TQ3A.230901.001) (13)\n"));
    EXPECT_THAT(spec->text, testing::HasSubstr("  MANUFACTURER: Google\n"));
    // Sizes use units of 1024: 8 * 1024 * 1024 * 1024 = 8,589,934,592 bytes, with the exact count
    // beside the rounded one.
    EXPECT_TRUE(LoggedText("AVAILABLE STORAGE: 8.00GB (8,589,934,592 bytes)"));
    EXPECT_TRUE(LoggedText("TOTAL STORAGE: 64.00GB (68,719,476,736 bytes)"));
}

TEST_F(QuarnCoreTest, OsVersionIsTheFirstNumberOfTheDescription) {
    // The first run of digits counts, with at most one fraction: "8.1.0" gives 8.1 and the 27
    // after it is ignored. A point without digits behind it adds nothing. Text without digits, and
    // a number too large for a float, both give 0.
    const std::vector<std::pair<std::string, float>> cases{
        {"Android OS 8.1.0 / API-27 (OPM1)", 8.1f}, {"Android OS 13 / API-33", 13.0f}, {"Android OS", 0.0f},
        {"Android OS 7. / API-24", 7.0f},           {"v10.25.3", 10.25f},              {"", 0.0f},
        {"OS 99999999999999999999999999999999999999999999.5", 0.0f},
    };
    for (const auto& [text, version] : cases) EXPECT_FLOAT_EQ(core::ParseOSVersion(text), version) << text;
}

TEST_F(QuarnCoreTest, PowerIndexFromCoresMemoryAndTheDesignersTables) {
    // One phone and its expected index. approximate says whether the graphics name should be found
    // by a partial match, which is logged.
    struct Case {
        std::string manufacturer, model, gpu, os;
        int cores, memoryMB;
        int64_t totalMem;
        int expected;
        bool approximate;
    };
    // With 4 cores, 3072 MB gives 2 and 3071 MB gives 1; a single core gives 0 despite 8000 MB. A
    // match in a table overrides this, so the eight-core phone with the listed PowerVR chip drops
    // to 0. In the last row the system reports 2048 MB, which replaces the 8000 and brings the
    // index down to 1.
    const std::vector<Case> cases{
        {"Google", "Pixel", "Mali-G710", "Android OS 13", 4, 3072, 0, 2, false},
        {"Google", "Pixel", "Mali-G710", "Android OS 13", 4, 3071, 0, 1, false},
        {"Google", "Pixel", "Mali-G710", "Android OS 13", 1, 8000, 0, 0, false},
        {"Amazon", "Fire", "Adreno 618", "Android OS 9", 1, 512, 0, 1, false},  // skips the graphics tables
        {"Amazon", "KFMAWI", "X", "Android OS 9", 1, 512, 0, 2, false},          // but not the model table
        {"Google", "Pixel", "adreno 618", "Android OS 13", 1, 512, 0, 2, false}, // in categories 0 and 2: the last
        {"Google", "Pixel", "PowerVR Rogue GE8320", "Android OS 13", 8, 8000, 0, 0, true},
        {"Google", "Pixel", "X", "Android OS 8.1.0 / API-27", 4, 8000, 2048ll << 20, 1, false},  // memory from the OS
    };
    for (const Case& c : cases) {
        phone->manufacturer = c.manufacturer;
        phone->model = c.model;
        phone->facts.graphicsDeviceName = c.gpu;
        phone->facts.operatingSystem = c.os;
        phone->facts.processorCount = c.cores;
        phone->facts.systemMemoryMB = c.memoryMB;
        phone->memory.totalMem = c.totalMem;
        // The facts were changed on the same phone, so those kept from the previous row have to be
        // dropped before the next core wakes.
        QuarnCore::ResetDeviceFacts();
        // Several rows expect the same index, so a message left from an earlier row would satisfy
        // the check at the end.
        logged.clear();
        MakeEngine(false);
        Wake([](QuarnCore& core) {
            // The position of a category in the list is the index it gives. The same chip stands
            // in categories 0 and 2, which shows that the later one wins; the row in lower case
            // shows that letter case doesn't matter.
            core.m_gpuQualityCategories = {{{"Adreno 618", "PowerVR Rogue"}}, {}, {{"Adreno 618"}}};
            core.m_deviceQualityCategories = {{}, {}, {{"KFMAWI"}}};
        });
        EXPECT_EQ(QuarnCore::GetDevicePowerIndex(), c.expected) << c.manufacturer << " " << c.gpu << " " << c.cores;
        // Compared with the flag instead of just being required, so the message must also be
        // absent in the rows with an exact match or none.
        EXPECT_EQ(LoggedText("QUALITY> Matching approximate GPU name - Actual Device GPU: " + c.gpu +
                             " - Matched GPU: PowerVR Rogue"),
                  c.approximate);
        EXPECT_TRUE(LoggedText("QuarnCore: Device Power Index " + std::to_string(c.expected)));
    }
}

TEST_F(QuarnCoreTest, ConnectionTypesAndPlatformAnswers) {
    // A network that isn't connected counts as none, whatever its type. The last number matters
    // for mobile networks and isn't a ranking: 13 is 4G, yet 15 is 3G again. Unlisted numbers and
    // other network types give Unknown, not None.
    const std::vector<std::pair<std::optional<core::ActiveNetwork>, QuarnCore::ConnectionType>> cases{
        {std::nullopt, QuarnCore::ConnectionType::None},
        {core::ActiveNetwork{false, 1, 0}, QuarnCore::ConnectionType::None},
        {core::ActiveNetwork{true, 1, 0}, QuarnCore::ConnectionType::Wifi},
        {core::ActiveNetwork{true, 0, 1}, QuarnCore::ConnectionType::Mobile2G},
        {core::ActiveNetwork{true, 0, 3}, QuarnCore::ConnectionType::Mobile3G},
        {core::ActiveNetwork{true, 0, 13}, QuarnCore::ConnectionType::Mobile4G},
        {core::ActiveNetwork{true, 0, 15}, QuarnCore::ConnectionType::Mobile3G},
        {core::ActiveNetwork{true, 0, 20}, QuarnCore::ConnectionType::Unknown},
        {core::ActiveNetwork{true, 9, 0}, QuarnCore::ConnectionType::Unknown},
    };
    for (const auto& [network, type] : cases) {
        phone->network = network;
        EXPECT_EQ(QuarnCore::GetConnectionType(), type);
    }

    // With the flag set, the given identifier is withheld and the empty one is returned. The
    // fallback doesn't step in here; it does so below, where the phone has no advertising
    // information at all.
    phone->advertising = core::AdvertisingInfo{"38400000-8cf0-11bd-b23e-10b96e40000d", true};
    EXPECT_EQ(QuarnCore::AdvertisingIdentifier(), QuarnCore::k_sEmptyIdentifier);
    EXPECT_EQ(QuarnCore::AdvertisingIdentifierWithFallback(), QuarnCore::k_sEmptyIdentifier);
    phone->advertising.reset();
    EXPECT_EQ(QuarnCore::AdvertisingIdentifier(), "");
    EXPECT_EQ(QuarnCore::AdvertisingIdentifierWithFallback(), core::Md5Hex("9774d56d682e549c"));

    EXPECT_EQ(QuarnCore::GetSystemCountry(), "GB");
    phone->country.reset();
    // A missing country is reported as no value, not as an empty string.
    EXPECT_EQ(QuarnCore::GetSystemCountry(), std::nullopt);

    phone->uiModeType = 4;
    phone->facts.deviceModel = "AFTMM";
    EXPECT_TRUE(QuarnCore::IsDeviceAmazonTV());
    // Size is the screen's diagonal in pixels divided by the dpi: the root of 1080² + 2400² is
    // about 2632, and 2632 / 400 = 6.58. The limit for a tablet lies between the two sizes tried
    // here.
    phone->facts.screenDpi = 400.0f;
    phone->facts.screenWidth = 1080;
    phone->facts.screenHeight = 2400;  // 6.58 inches
    EXPECT_TRUE(QuarnCore::IsDeviceTablet());
    phone->facts.screenHeight = 2000;  // 5.68 inches
    EXPECT_FALSE(QuarnCore::IsDeviceTablet());
}

TEST_F(QuarnCoreTest, IntentArgumentsAreReadInDevelopmentBuildsOnly) {
    phone->intentExtras = {{"arguments", "a,b \"c\""}};
    phone->arguments = {"pitlune-client"};
    // The intent extras are already set, so getting the process arguments back shows that they are
    // ignored in this build.
    EXPECT_EQ(QuarnCore::GetCommandLineArgs(), std::vector<std::string>{"pitlune-client"});
    MakeEngine(true);
    // Commas, spaces and quotes each split the text, and empty pieces are kept. The space and the
    // quote before c stand side by side and give one empty piece; the closing quote gives the
    // other at the end.
    EXPECT_EQ(QuarnCore::GetCommandLineArgs(), (std::vector<std::string>{"a", "b", "", "c", ""}));
}

TEST_F(QuarnCoreTest, AppSetIdArrivesFramesAfterWake) {
    QuarnCore& core = Wake();
    EXPECT_TRUE(phone->FetchStarted());
    // The fetch has started but its answer needs frames, so code that asks right after waking has
    // to check for this.
    EXPECT_FALSE(core.IsAppSetIdAvailable());
    host->RunUntil([&] { return core.IsAppSetIdAvailable(); }, 10, 30.0);
    EXPECT_EQ(core.AppSetId(), phone->appSetId);

    // Set before the next core wakes, as waking is what starts the fetch. The first core's
    // reference is no longer valid after MakeEngine.
    phone->appSetIdStatus = "Error";
    MakeEngine(false);
    QuarnCore& failed = Wake();
    ASSERT_TRUE(host->RunUntil([&] { return failed.IsAppSetIdAvailable(); }, 10, 30.0));
    // A failed fetch also ends the wait: the identifier becomes available, with the empty value in
    // place of a real one.
    EXPECT_EQ(failed.AppSetId(), QuarnCore::k_sEmptyIdentifier);
}

TEST_F(QuarnCoreTest, ChannelsGateOutputAndUnknownChannelsAreCreatedActive) {
    Wake([](QuarnCore& core) { core.m_logChannelsTemplate = {{"Default", true}, {"System", false}, {"Late", false}}; });
    std::vector<std::string> engineErrors;
    // Watches the engine's own log, to tell messages that were really output from those that
    // merely raised an event.
    base::ScopedEventHandle watch(host->GetEngine().GetLog().MessageReceived.Subscribe(
        [&](const std::string& text, const std::string&, kiln::LogType type) {
            if (type == kiln::LogType::Error) engineErrors.push_back(text);
        }));
    // Waking logs messages of its own, which would upset the exact comparison below.
    logged.clear();
    QuarnCore::Log("a");
    QuarnCore::Log("b", {"System"});
    QuarnCore::Log("c", {"Network"});
    QuarnCore::Log("d", {"Network"});
    QuarnCore::LogWarning("e", {"System"});
    QuarnCore::LogError("f", {"System"});
    QuarnCore::LogError("g", {"System", "Default"});
    host->RunFrames(1, 30.0);
    std::vector<std::pair<std::string, bool>> seen;
    for (const Logged& l : logged) seen.emplace_back(l.text, l.wasOutput);
    // Held-back messages still raise their event, with false. A message without channels comes
    // through here, an unknown channel is created active and stays so, and for "g" one active
    // channel among two is enough.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{
                        {"a", true}, {"b", false}, {"c", true}, {"d", true}, {"e", false}, {"f", false}, {"g", true}}));
    // "f" was an error too, but its channel was off, so it never reached the engine.
    EXPECT_THAT(engineErrors, testing::ElementsAre("g"));

    QuarnCore::SetLogChannelStatus("System", true);
    // The template didn't list this channel; logging to it created it, and from then on it can be
    // switched like the others.
    QuarnCore::SetLogChannelStatus("Network", false);
    EXPECT_TRUE(QuarnCore::IsAnyLogChannelActive({"System"}));
    EXPECT_FALSE(QuarnCore::IsAnyLogChannelActive({"Network"}));

    logged.clear();
    QuarnCore::Assert(true, "fine");
    EXPECT_TRUE(logged.empty());
    QuarnCore::Assert(false, "broken");
    // A failed assertion logs two messages, the text first and then the stack trace; one that
    // holds logs nothing.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].text, "ASSERT failed: broken");
    EXPECT_THAT(logged[1].text, testing::StartsWith("Stack Trace:\n"));

    // Without a core every message counts as output.
    QuarnCore::Destroy();
    EXPECT_TRUE(QuarnCore::IsAnyLogChannelActive({"System"}));
}

TEST_F(QuarnCoreTest, DeviceLanguageUsesTheLocaleAndTheDesignersGroupings) {
    LocalizationSettings settings;
    // The available languages are written with a hyphen, the groupings below with an underscore,
    // and both have to lead to the same language.
    settings.m_availableLanguages = {"EN", "ES-419", "DE"};
    phone->language = "es";
    phone->country = "AR";
    Wake([](QuarnCore& core) {
        // Spanish for Argentina isn't available itself. The group ties it to ES_419, which is.
        core.m_languageGroupings = {{"Latin America", {"ES_AR", "ES_419"}}};
        core.m_disabledLanguages = {LanguageCode::DE};
    });
    // The system language (English) is available, so it wins over the locale.
    EXPECT_EQ(QuarnCore::GetSystemLanguageCode(settings, LanguageCode::N), LanguageCode::EN);
    // Given the locale directly, the system language plays no part: "es" and "ar" form ES_AR
    // despite the lower case, and its group leads to ES_419.
    EXPECT_EQ(QuarnCore::GetBestAvailableLanguageCode(settings, "es", "ar", ""), LanguageCode::ES_419);
    // With English gone the system language no longer matches, so the locale decides. The group's
    // match comes before the default language, DE.
    settings.m_availableLanguages = {"ES-419", "DE"};
    settings.defaultLangCode = "DE";
    EXPECT_EQ(QuarnCore::GetSystemLanguageString(settings, LanguageCode::N), "ES-419");
}

}  // namespace
}  // namespace pitlune
