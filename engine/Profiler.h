#pragma once
// The engine's profiler: named markers, and samples that time one pass through an operation.
// A sample is a scope (ProfilerSample): it begins when made and ends when its scope is left,
// on every path, a thrown one included, so a marker's count of open samples returns to 0.
// Counts and total times are readable, so tests and the debug display see what ran.
//
//     static const kiln::ProfilerMarker marker("Analytics.AddStandardPayload", kiln::ProfilerCategory::Scripts);
//     kiln::ProfilerSample sample(marker);

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

enum class ProfilerCategory : uint16_t { Render = 0, Scripts = 1, Memory = 2, Loading = 3, Other = 4 };

struct ProfilerMarkerStats {
    std::string name;
    ProfilerCategory category = ProfilerCategory::Scripts;
    int64_t samples = 0;        // ended samples
    int32_t open = 0;           // begun, not yet ended
    double totalSeconds = 0.0;  // of the ended samples, outermost only when nested
};

class Profiler {
public:
    // Seconds on a steady clock; tests give their own.
    using Clock = std::function<double()>;

    // The process's profiler (markers are registered once and live as long as the process).
    static Profiler& Default();

    explicit Profiler(Clock clock = {});

    // The handle of the marker with that name (made on first use; never 0).
    uint32_t CreateMarker(std::string_view name, ProfilerCategory category);
    // Handle 0 or an unknown handle does nothing.
    void BeginSample(uint32_t handle);
    void EndSample(uint32_t handle);

    std::optional<ProfilerMarkerStats> Stats(std::string_view name) const;
    // Forgets counts and times; markers and their handles stay.
    void ClearStats();
    void SetClock(Clock clock);

private:
    struct Marker {
        ProfilerMarkerStats stats;
        std::vector<double> starts;  // one per open sample
    };
    Marker* Find(uint32_t handle);
    double Now() const;

    mutable std::mutex m_mutex;
    Clock m_clock;
    std::vector<Marker> m_markers;  // handle - 1
};

class ProfilerMarker {
public:
    ProfilerMarker(std::string_view name, ProfilerCategory category, Profiler& profiler = Profiler::Default())
        : m_profiler(&profiler), m_handle(profiler.CreateMarker(name, category)) {}
    uint32_t Handle() const { return m_handle; }
    Profiler& Owner() const { return *m_profiler; }

private:
    Profiler* m_profiler;
    uint32_t m_handle;
};

class ProfilerSample {
public:
    explicit ProfilerSample(const ProfilerMarker& marker) : m_profiler(&marker.Owner()), m_handle(marker.Handle()) {
        if (m_handle != 0) m_profiler->BeginSample(m_handle);
    }
    ~ProfilerSample() {
        if (m_handle != 0) m_profiler->EndSample(m_handle);
    }
    ProfilerSample(const ProfilerSample&) = delete;
    ProfilerSample& operator=(const ProfilerSample&) = delete;

private:
    Profiler* m_profiler;
    uint32_t m_handle;
};

}  // namespace kiln
