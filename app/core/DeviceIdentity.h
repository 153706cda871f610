#pragma once
// The device facts the backend and the stores need at start, on this machine: the identifier
// made once and kept in the data folder (the REST client's device id, the preference stores'
// check salt and the save's vendor id all use it), the OS and build versions, and the
// connectivity read from the network interfaces that are up, with an event when it changes.
// Main thread only.

#include "app/core/DevicePlatform.h"
#include "base/Event.h"

#include <filesystem>
#include <optional>
#include <string>

namespace pitlune::core {

// The identifier stored in `file`; when the file is missing, empty or unreadable, a new one
// (`preferred`, or a new GUID) is made and written there. `created` tells which happened;
// `stored` is false when writing failed (the identifier then lasts only this run).
struct StableDeviceId {
    std::string id;
    bool created = false;
    bool stored = true;
};
StableDeviceId LoadOrCreateDeviceId(const std::filesystem::path& file, const std::string& preferred = {});

// The active network from the interfaces under `sysClassNet` (/sys/class/net): the first one
// that is up and not the loopback, a wireless one before a wired one. Wireless is reported as
// Wi-Fi (type 1), wired as Ethernet (type 9); none when no interface is up.
std::optional<ActiveNetwork> ActiveNetworkFromInterfaces(const std::filesystem::path& sysClassNet = "/sys/class/net");

// The connectivity of the device, read again at most once per `intervalSeconds` of the time the
// caller passes in; the first read sets the state, and Changed is raised with the new state
// whenever a later read differs from it.
class ConnectivityWatch {
public:
    explicit ConnectivityWatch(std::function<std::optional<ActiveNetwork>()> read, double intervalSeconds = 1.0);
    // Reads at once when the interval has passed since the last read.
    void Poll(double nowSeconds);
    bool Online() const { return m_current && m_current->connected; }
    const std::optional<ActiveNetwork>& Current() const { return m_current; }
    base::Event<const std::optional<ActiveNetwork>&> Changed;

private:
    std::function<std::optional<ActiveNetwork>()> m_read;
    double m_interval;
    double m_lastRead = 0.0;
    bool m_hasRead = false;
    std::optional<ActiveNetwork> m_current;
};

}  // namespace pitlune::core
