/*
 * Answers device questions in two ways. LinuxDevicePlatform reads uname, statvfs, the environment
 * and /proc afresh on each call, and falls back to values such as 0, "Unknown" or an empty result
 * when a source gives nothing. ScriptedPhoneProfile answers from its fields, and its locale, build
 * and advertising calls throw PlatformCallFailed when their field is empty. ParseOSVersion stands
 * apart and works on text alone.
 */
#include "app/core/DevicePlatform.h"

#include "app/core/DeviceIdentity.h"

#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace pitlune::core {

namespace {

// A "Name:   value kB" line of /proc/meminfo in bytes; 0 when absent.
int64_t MemInfoBytes(const std::string& key) {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        // The colon is part of the match, so a key cannot match a longer name that merely starts
        // with it.
        if (line.rfind(key + ":", 0) == 0) {
            std::istringstream fields(line.substr(key.size() + 1));
            int64_t kb = 0;
            fields >> kb;
            return kb * 1024;
        }
    }
    return 0;
}

// The first value of a field of /proc/cpuinfo ("model name", "cpu MHz"), or none.
std::optional<std::string> CpuInfoField(const char* field) {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        // Only the start of the line is compared, because /proc/cpuinfo pads the name with tabs
        // before the colon. A matching line with no value is passed over and the search goes on to
        // the next one.
        if (line.rfind(field, 0) == 0) {
            const size_t colon = line.find(':');
            const size_t start = colon != std::string::npos ? line.find_first_not_of(' ', colon + 1) : std::string::npos;
            if (start != std::string::npos) return line.substr(start);
        }
    }
    return std::nullopt;
}

std::string CpuModelName() { return CpuInfoField("model name").value_or("Unknown"); }

int32_t CpuMegahertz() {
    const std::optional<std::string> text = CpuInfoField("cpu MHz");
    if (!text) return 0;
    try {
        // The fraction is cut off, so "2399.998" gives 2399. std::stod throws on text that is not
        // a number, which ends as 0, the same as a missing field.
        return static_cast<int32_t>(std::stod(*text));
    } catch (const std::exception&) {
        return 0;
    }
}

// "en_GB.UTF-8" from the environment as language and country.
std::pair<std::string, std::string> EnvironmentLocale() {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : names) {
        const char* value = std::getenv(name);
        // Unset, empty, "C" and "POSIX" values name no country or language, so the next variable
        // is tried; LC_ALL comes first because it overrides the others.
        if (value == nullptr || *value == '\0' || std::string_view(value) == "C" || std::string_view(value) == "POSIX") continue;
        std::string text(value);
        // Drops the encoding and the modifier: "de_DE@euro" becomes "de_DE" and is then split into
        // "de" and "DE". A plain "en" gives an empty country.
        text = text.substr(0, text.find_first_of(".@"));
        const size_t sep = text.find('_');
        if (sep == std::string::npos) return {text, {}};
        return {text.substr(0, sep), text.substr(sep + 1)};
    }
    return {};
}

}  // namespace

LinuxDevicePlatform::LinuxDevicePlatform(std::vector<std::string> arguments, std::string storagePath)
    : m_arguments(std::move(arguments)), m_storagePath(std::move(storagePath)) {}

std::string LinuxDevicePlatform::BuildModel() const {
    utsname name{};
    if (uname(&name) != 0) return "Unknown";
    // This is the hardware architecture, for example "x86_64", and Facts reports the same value as
    // deviceModel.
    return name.machine;
}

DeviceFacts LinuxDevicePlatform::Facts() const {
    DeviceFacts facts;
    utsname name{};
    if (uname(&name) == 0) {
        facts.deviceModel = name.machine;
        facts.deviceName = name.nodename;
        facts.operatingSystem = std::string(name.sysname) + " " + name.release;
    }
    facts.deviceType = "Desktop";
    facts.processorType = CpuModelName();
    // sysconf returns -1 on failure, which the lower bound turns into 1.
    facts.processorCount = static_cast<int32_t>(std::max<long>(1, sysconf(_SC_NPROCESSORS_ONLN)));
    facts.processorFrequencyMHz = CpuMegahertz();
    // Shifting by 20 divides bytes by 1048576: 16384000 kB is 16777216000 bytes and gives 16000.
    facts.systemMemoryMB = static_cast<int32_t>(MemInfoBytes("MemTotal") >> 20);
    facts.graphicsDeviceName = "Null Device";
    facts.graphicsDeviceVersion = "NULL 1.0 [1.0]";
    facts.graphicsDeviceVendor = "Unknown";
    return facts;
}

std::optional<ActiveNetwork> LinuxDevicePlatform::GetActiveNetwork() const {
    return ActiveNetworkFromInterfaces();
}

StorageInfo LinuxDevicePlatform::Storage() const {
    struct statvfs info {};
    if (statvfs(m_storagePath.c_str(), &info) != 0) return {};
    // f_bavail counts the blocks open to unprivileged users, not every free block. Both counts are
    // in units of f_frsize, and the cast makes the multiplication 64-bit.
    return {static_cast<uint64_t>(info.f_bavail) * info.f_frsize, static_cast<uint64_t>(info.f_blocks) * info.f_frsize};
}

MemoryInfo LinuxDevicePlatform::Memory() const {
    MemoryInfo memory;
    memory.totalMem = MemInfoBytes("MemTotal");
    memory.availMem = MemInfoBytes("MemAvailable");
    std::ifstream in("/proc/self/smaps_rollup");
    std::string line;
    while (std::getline(in, line)) {
        // The colon keeps out the neighbouring "Pss_" lines. The value stays in kB, unlike the two
        // byte totals above, and processPssKb stays empty when the file or the number cannot be
        // read.
        if (line.rfind("Pss:", 0) == 0) {
            std::istringstream fields(line.substr(4));
            int64_t kb = 0;
            if (fields >> kb) memory.processPssKb = kb;
            break;
        }
    }
    return memory;
}

std::string LinuxDevicePlatform::LocaleCountry() const { return EnvironmentLocale().second; }
std::string LinuxDevicePlatform::LocaleLanguage() const { return EnvironmentLocale().first; }

// When a name is listed twice, the first entry wins.
std::optional<std::string> ScriptedPhoneProfile::IntentExtra(const std::string& name) const {
    for (const auto& [key, value] : intentExtras) {
        if (key == name) return value;
    }
    return std::nullopt;
}

std::string ScriptedPhoneProfile::LocaleCountry() const {
    // Only a missing value counts as a failed call; an empty string is returned as a normal
    // answer.
    if (!country) throw PlatformCallFailed("Locale.getDefault failed");
    return *country;
}

std::string ScriptedPhoneProfile::LocaleLanguage() const {
    if (!language) throw PlatformCallFailed("Locale.getDefault failed");
    return *language;
}

AndroidBuildProperties ScriptedPhoneProfile::BuildProperties() const {
    if (!buildProperties) throw PlatformCallFailed("Build info is not available");
    return *buildProperties;
}

AdvertisingInfo ScriptedPhoneProfile::GetAdvertisingInfo() const {
    if (!advertising) throw PlatformCallFailed("AdvertisingIdClient: services not available");
    return *advertising;
}

bool ScriptedPhoneProfile::HasPermission(const std::string& permission) const {
    return std::find(permissions.begin(), permissions.end(), permission) != permissions.end();
}

bool ScriptedPhoneProfile::IsPackageInstalled(const std::string& package) const {
    return std::find(packages.begin(), packages.end(), package) != packages.end();
}

std::string ScriptedPhoneProfile::AppSetIdFetchStatus() const {
    if (!m_fetchStarted) return "Not Started";
    if (m_pollsLeft > 0) {
        // Each status read uses up one poll, even though the method is const, hence the mutable
        // counter. With appSetIdPolls at 2, two reads say "In Progress" and the third gives
        // appSetIdStatus; another FetchAppSetId starts the count again.
        --m_pollsLeft;
        return "In Progress";
    }
    return appSetIdStatus;
}

float ParseOSVersion(const std::string& description) {
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    const auto first = std::find_if(description.begin(), description.end(), digit);
    if (first == description.end()) return 0.0f;
    auto end = std::find_if_not(first, description.end(), digit);
    // The dot is taken only when a digit follows it, so "13." is read as 13. A second dot ends the
    // number: "8.1.0" stops after "8.1".
    if (end != description.end() && *end == '.' && end + 1 != description.end() && digit(*(end + 1))) {
        end = std::find_if_not(end + 1, description.end(), digit);
    }
    float value = 0.0f;
    const char* begin = &*first;
    // from_chars ignores the C locale, so the dot is the decimal point even where the locale uses
    // a comma. Dereferencing `first` is valid because the case without digits has already
    // returned.
    const auto result = std::from_chars(begin, begin + (end - first), value);
    return result.ec == std::errc() ? value : 0.0f;
}

}  // namespace pitlune::core
