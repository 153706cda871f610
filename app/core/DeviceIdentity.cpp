/*
 * Keeps an identifier across runs in a file and works out the active network from the kernel's
 * interface files. ConnectivityWatch calls the reader it was given, paced by the clock passed to
 * Poll, and raises Changed when a result differs from the one it holds.
 */
#include "app/core/DeviceIdentity.h"

#include "app/core/FileOps.h"
#include "base/Guid.h"

#include <fstream>

namespace pitlune::core {

namespace {

std::string FirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

bool SameNetwork(const std::optional<ActiveNetwork>& a, const std::optional<ActiveNetwork>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->connected == b->connected && a->type == b->type && a->subtype == b->subtype);
}

}  // namespace

StableDeviceId LoadOrCreateDeviceId(const std::filesystem::path& file, const std::string& preferred) {
    StableDeviceId result;
    // An identifier already on disk wins over `preferred`, and its text is used exactly as
    // ReadAllText returns it.
    if (const std::optional<std::string> stored = ReadAllText(file); stored && !stored->empty()) {
        result.id = *stored;
        return result;
    }
    result.id = preferred.empty() ? base::Guid::NewGuid().ToString() : preferred;
    result.created = true;
    // A failure to create the folder is not reported here; only the result of the write decides
    // `stored`.
    std::error_code ignored;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
    result.stored = WriteAllTextAtomic(file, result.id);
    return result;
}

std::optional<ActiveNetwork> ActiveNetworkFromInterfaces(const std::filesystem::path& sysClassNet) {
    std::error_code error;
    std::optional<ActiveNetwork> wired;
    // If the folder cannot be opened, the error_code overload gives an end iterator, so the loop
    // is skipped and the result is none.
    for (const auto& entry : std::filesystem::directory_iterator(sysClassNet, error)) {
        const std::string name = entry.path().filename().string();
        if (name == "lo") continue;
        // "up", or "unknown" for interfaces that do not report it (tunnels): their carrier says.
        const std::string state = FirstLine(entry.path() / "operstate");
        const bool up = state == "up" || (state == "unknown" && FirstLine(entry.path() / "carrier") == "1");
        if (!up) continue;
        // Wireless ends the search at once, while a wired interface is only remembered: eth0
        // followed by wlan0, both up, still gives type 1.
        if (std::filesystem::exists(entry.path() / "wireless", error)) return ActiveNetwork{true, 1, 0};
        if (!wired) wired = ActiveNetwork{true, 9, 0};
    }
    return wired;
}

ConnectivityWatch::ConnectivityWatch(std::function<std::optional<ActiveNetwork>()> read, double intervalSeconds)
    : m_read(std::move(read)), m_interval(intervalSeconds) {}

void ConnectivityWatch::Poll(double nowSeconds) {
    if (m_hasRead && nowSeconds - m_lastRead < m_interval) return;
    const bool first = !m_hasRead;
    m_hasRead = true;
    m_lastRead = nowSeconds;
    std::optional<ActiveNetwork> next = m_read ? m_read() : std::nullopt;
    if (first || SameNetwork(next, m_current)) {
        m_current = std::move(next);
        return;
    }
    // Stored before the event is raised, so a handler that calls Online() or Current() sees the
    // new state.
    m_current = std::move(next);
    Changed.Invoke(m_current);
}

}  // namespace pitlune::core
