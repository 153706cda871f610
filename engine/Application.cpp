/*
 * Creates the persistent data folder at construction and answers platform questions from the
 * stored config.
 */
#include "engine/Application.h"

#include <filesystem>
#include <system_error>

namespace kiln {

std::string_view RuntimePlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::OSXEditor: return "OSXEditor";
        case RuntimePlatform::OSXPlayer: return "OSXPlayer";
        case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
        case RuntimePlatform::WindowsEditor: return "WindowsEditor";
        case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
        case RuntimePlatform::LinuxEditor: return "LinuxEditor";
    }
    // Reached by a value outside the enum, such as 3 cast from an integer.
    return "Unknown";
}

Application::Application(ApplicationConfig config) : m_config(std::move(config)) {
    if (!m_config.persistentDataPath.empty()) {
        // The error_code overload reports failure without throwing and the code is then dropped,
        // so a folder that can't be made doesn't stop construction.
        std::error_code ignored;
        std::filesystem::create_directories(m_config.persistentDataPath, ignored);
    }
}

bool Application::IsMobilePlatform() const {
    return m_config.platform == RuntimePlatform::Android || m_config.platform == RuntimePlatform::IPhonePlayer;
}

}  // namespace kiln
