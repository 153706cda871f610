// The device facts the client needs at start on this machine: the identifier made once and kept,
// the network from the interfaces that are up, and the change events of the connectivity watch.

#include "app/core/DeviceIdentity.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace pitlune::core {
namespace {

class DeviceIdentityTest : public ::testing::Test {
protected:
    DeviceIdentityTest()
        : m_folder(std::filesystem::temp_directory_path() /
                   ("device-identity-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    ~DeviceIdentityTest() override { std::filesystem::remove_all(m_folder); }

    static void Write(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // A fake /sys/class/net interface.
    void Interface(const std::string& name, const std::string& operstate, bool wireless, const std::string& carrier = "1") {
        Write(m_folder / "net" / name / "operstate", operstate + "\n");
        Write(m_folder / "net" / name / "carrier", carrier + "\n");
        if (wireless) std::filesystem::create_directories(m_folder / "net" / name / "wireless");
    }

    std::filesystem::path m_folder;
};

TEST_F(DeviceIdentityTest, TheIdentifierIsMadeOnceAndKept) {
    const std::filesystem::path file = m_folder / "persistent" / "deviceid.dat";
    const StableDeviceId first = LoadOrCreateDeviceId(file);
    EXPECT_TRUE(first.created);
    EXPECT_TRUE(first.stored);
    EXPECT_EQ(first.id.size(), 36u) << first.id;
    const StableDeviceId second = LoadOrCreateDeviceId(file, "ignored-when-stored");
    EXPECT_FALSE(second.created);
    EXPECT_EQ(second.id, first.id);

    // An empty file counts as none; a preferred identifier (the phone's) is taken then.
    Write(file, "");
    const StableDeviceId replaced = LoadOrCreateDeviceId(file, "vendor-id");
    EXPECT_TRUE(replaced.created);
    EXPECT_EQ(replaced.id, "vendor-id");
    EXPECT_EQ(LoadOrCreateDeviceId(file).id, "vendor-id");
}

TEST_F(DeviceIdentityTest, TheNetworkComesFromTheInterfacesThatAreUp) {
    struct Case {
        const char* name;
        std::vector<std::tuple<std::string, std::string, bool, std::string>> interfaces;  // name, state, wireless, carrier
        std::optional<int32_t> type;
    };
    const std::vector<Case> cases = {
        {"only the loopback", {{"lo", "unknown", false, "1"}}, std::nullopt},
        {"a wired interface down", {{"lo", "unknown", false, "1"}, {"eth0", "down", false, "0"}}, std::nullopt},
        {"a wired interface up", {{"eth0", "up", false, "1"}}, 9},
        {"wireless before wired", {{"eth0", "up", false, "1"}, {"wlan0", "up", true, "1"}}, 1},
        {"a tunnel with carrier", {{"tun0", "unknown", false, "1"}}, 9},
        {"a tunnel without carrier", {{"tun0", "unknown", false, "0"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(m_folder / "net");
        std::filesystem::create_directories(m_folder / "net");
        for (const auto& [name, state, wireless, carrier] : c.interfaces) Interface(name, state, wireless, carrier);
        const std::optional<ActiveNetwork> network = ActiveNetworkFromInterfaces(m_folder / "net");
        ASSERT_EQ(network.has_value(), c.type.has_value()) << c.name;
        if (network) {
            EXPECT_TRUE(network->connected) << c.name;
            EXPECT_EQ(network->type, *c.type) << c.name;
        }
    }
    EXPECT_FALSE(ActiveNetworkFromInterfaces(m_folder / "no-such-folder").has_value());
}

TEST_F(DeviceIdentityTest, TheWatchRaisesEachChangeAndReadsAtMostOncePerInterval) {
    std::optional<ActiveNetwork> now = ActiveNetwork{true, 9, 0};
    int reads = 0;
    ConnectivityWatch watch([&] {
        ++reads;
        return now;
    });
    std::vector<bool> changes;
    base::ScopedEventHandle handle = watch.Changed.Subscribe(
        [&](const std::optional<ActiveNetwork>& network) { changes.push_back(network && network->connected); });
    watch.Poll(0.0);
    EXPECT_TRUE(watch.Online());
    EXPECT_TRUE(changes.empty()) << "the first read sets the state";
    now.reset();
    watch.Poll(0.5);
    EXPECT_EQ(reads, 1) << "within the interval nothing is read";
    watch.Poll(1.0);
    EXPECT_FALSE(watch.Online());
    watch.Poll(2.0);  // no change: no event
    now = ActiveNetwork{true, 1, 0};
    watch.Poll(3.0);
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    EXPECT_EQ(reads, 4);
}

}  // namespace
}  // namespace pitlune::core
