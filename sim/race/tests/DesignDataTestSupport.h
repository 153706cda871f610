#pragma once
// Support for the design data tests: a design data folder of its own for each test (created
// empty under the system's temporary folder, removed with everything in it when the test
// ends), the smallest layout file, and the message of a failing call.

#include "sim/cars/AITrackPoint.h"
#include "sim/cars/Span.h"
#include "sim/cars/TrackLayout.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pitlune::testing {

class DesignFolder {
public:
    DesignFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pitlune-design-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        m_base = pattern;
        std::filesystem::create_directories(m_base / "design");
    }
    ~DesignFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_base, ignored);
    }
    DesignFolder(const DesignFolder&) = delete;
    DesignFolder& operator=(const DesignFolder&) = delete;

    // The design data root, with its trailing "/".
    std::string Root() const { return (m_base / "design").string() + "/"; }
    // The folder that holds the root: files here are outside the design data.
    std::string Outside() const { return m_base.string() + "/"; }

    // Writes a file under the root, creating its folders.
    void Write(const std::string& relativePath, std::string_view text) const { WriteAt(Root() + relativePath, text); }
    void WriteOutside(const std::string& relativePath, std::string_view text) const {
        WriteAt(Outside() + relativePath, text);
    }
    void MakeFolder(const std::string& relativePath) const { std::filesystem::create_directories(Root() + relativePath); }
    void Remove(const std::string& relativePath) const { std::filesystem::remove_all(Root() + relativePath); }

private:
    static void WriteAt(const std::string& path, std::string_view text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) throw std::runtime_error("could not write " + path);
    }

    std::filesystem::path m_base;
};

// The design file of a two-span straight, the smallest layout the layout reader accepts;
// length tells layouts apart.
inline std::string SmallLayoutJson(float length) {
    using QZSimulation::AITrackPoint;
    using QZSimulation::Span;
    using QZSimulation::SpanDirection;
    using V = KilnEngineNetStandard::HVector3;
    QZSimulation::TrackLayout layout;
    AITrackPoint start;
    start.PositionLeft = V(-5.0f, 0.0f, 0.0f);
    start.PositionRight = V(5.0f, 0.0f, 0.0f);
    AITrackPoint end;
    end.PositionLeft = V(-5.0f, 0.0f, length);
    end.PositionRight = V(5.0f, 0.0f, length);
    layout.TrackPoints = {start, end};
    layout.spans = {Span(SpanDirection::Straight, start.PositionLeft, start.PositionRight, 0.5f, 0, 1, 0.0f),
                    Span(SpanDirection::Straight, V(-5.0f, 0.0f, length * 0.5f), V(5.0f, 0.0f, length * 0.5f), 0.5f,
                         0, 1, 0.5f)};
    layout.NumMainLoopSpans = 2;
    layout.TrackDistance = length;
    layout.InvTrackDistance = 1.0f / length;
    return layout.ToDesignJson();
}

// The message of the failure a call raises, or "(no failure)".
template <typename F>
std::string MessageOf(F&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no failure)";
}

}  // namespace pitlune::testing
