#pragma once
// The scene pieces a game component plays or tunes without drawing anything itself: timelines
// (particle bursts, flares), audio sources, mesh renderers with their materials, mesh holders
// and switchable scene objects, and a scene's sky. The headless engine keeps their state, which
// is what the components change and what tests read.
//
//     auto renderer = std::make_shared<MeshRenderer>("FinishLine");
//     renderer->sharedMaterial = std::make_shared<Material>("Track/Line");
//     renderer->SetMaterial(std::make_shared<Material>(*renderer->sharedMaterial));   // its own copy

#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Mesh.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kiln {

// A timeline of the scene: played by Play, until Stop, with a playhead its owner sets. What the
// timeline animates are its tracks: each is told the playhead whenever it is set, so a shot's
// camera stands where its track puts it at that time.
class TimelinePlayer {
public:
    explicit TimelinePlayer(std::string name = {}) : m_name(std::move(name)) {}
    const std::string& GetName() const { return m_name; }
    void Play() {
        m_playing = true;
        ++m_playCount;
    }
    void Stop() { m_playing = false; }
    bool IsPlaying() const { return m_playing; }
    // How often Play was called.
    int32_t PlayCount() const { return m_playCount; }

    // The playhead, seconds from the timeline's start.
    double GetTime() const { return m_time; }
    // Moves the playhead and evaluates every track there.
    void SetTime(double seconds) {
        m_time = seconds;
        for (const std::function<void(double)>& track : m_tracks) track(m_time);
    }
    // A track, evaluated at the playhead from now on (and at once).
    void AddTrack(std::function<void(double)> track) {
        if (!track) return;
        track(m_time);
        m_tracks.push_back(std::move(track));
    }

private:
    std::string m_name;
    bool m_playing = false;
    int32_t m_playCount = 0;
    double m_time = 0.0;
    std::vector<std::function<void(double)>> m_tracks;
};

// A sound source in the scene and how it is heard.
class AudioSource {
public:
    explicit AudioSource(std::string name = {}) : m_name(std::move(name)) {}
    const std::string& GetName() const { return m_name; }
    void Play() { m_playing = true; }
    void Stop() { m_playing = false; }
    bool IsPlaying() const { return m_playing; }

    // Heard from its place in the world.
    bool spatialize = false;
    // 0: heard the same everywhere; 1: fully positional.
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    bool mute = false;

private:
    std::string m_name;
    bool m_playing = false;
};

enum class ShadowCastingMode : int32_t { Off = 0, On = 1 };

// A mesh drawn with a material: the shared material (an asset several renderers use) and,
// once set, the renderer's own.
class MeshRenderer {
public:
    explicit MeshRenderer(std::string name = {}) : m_name(std::move(name)) {}
    const std::string& GetName() const { return m_name; }
    // The renderer's own material when it has one, else the shared one.
    const std::shared_ptr<Material>& GetMaterial() const { return m_material ? m_material : sharedMaterial; }
    void SetMaterial(std::shared_ptr<Material> material) { m_material = std::move(material); }
    bool HasOwnMaterial() const { return m_material != nullptr; }

    std::shared_ptr<Material> sharedMaterial;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool enabled = true;
    // Where the renderer's object stands in the world.
    Vector3 position;
    Quaternion rotation;

private:
    std::string m_name;
    std::shared_ptr<Material> m_material;
};

// A mesh holder: its mesh (none when unset) and where its object stands.
struct MeshFilter {
    std::string name;
    std::shared_ptr<Mesh> mesh;
    Matrix4x4 localToWorld;
};

// A scene object that is switched on and off as a whole (a group of sounds, a camera's set).
class SceneObjectSwitch {
public:
    explicit SceneObjectSwitch(std::string name = {}, bool active = true) : m_name(std::move(name)), m_active(active) {}
    const std::string& GetName() const { return m_name; }
    void SetActive(bool active) { m_active = active; }
    bool IsActive() const { return m_active; }

private:
    std::string m_name;
    bool m_active;
};

// The sky of a loaded scene: the material its background is drawn with.
struct SceneSky {
    std::shared_ptr<Material> skybox;
};

}  // namespace kiln
