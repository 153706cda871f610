/*
 * Gives a test its own directory through a TempFolder, made by the constructor and deleted by the
 * destructor, and moves whole files to and from strings in binary mode.
 */
#pragma once
// A private folder of real files per test, removed afterwards, and small file helpers.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>

namespace pitlune::testing {

class TempFolder {
public:
    TempFolder() {
        // The process id keeps parallel test processes apart and the counter keeps folders within
        // one process apart: the first ends in -1, the second in -2.
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("pitlune-persist-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        // With an error_code, a failed removal does not throw, which inside a destructor would end
        // the program.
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

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace pitlune::testing
