#pragma once
// A private folder of real files per test, removed afterwards, and small file helpers.

#include "engine/testing/TestWorld.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace pitlune::testing {

class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("pitlune-persist-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// True when some logged message holds the text.
inline bool Logged(const kiln::testing::TestWorld& world, const std::string& text) {
    for (const auto& m : world.Messages()) {
        if (m.message.find(text) != std::string::npos) return true;
    }
    return false;
}

// Frames until the condition holds, for work of worker threads that run in real time: each
// frame waits a millisecond when the condition does not hold yet (four seconds at most).
inline bool RunUntilRealTime(kiln::testing::TestWorld& world, const std::function<bool()>& condition) {
    return world.RunUntil(
        [&] {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return false;
        },
        4000);
}

}  // namespace pitlune::testing
