#pragma once
// Scene components that follow the quality level (the engine's QualitySettings): objects kept
// only from a minimum level up, and the post-processing profile chosen by level.

#include "engine/Component.h"

#include <memory>
#include <string>

namespace pitlune {

// Switches its object off when it wakes below the designers' minimum quality level.
class DeactivateOnLowPower final : public kiln::Component {
public:
    int32_t m_minimumPower = 0;
    void Awake() override;
};

// A post-processing profile: the designers' asset, known here by name.
struct PostProcessProfile {
    std::string name;
};

// The post-processing volume of an object: the profile its effects read.
class PostProcessVolume final : public kiln::Component {
public:
    std::shared_ptr<PostProcessProfile> sharedProfile;
};

// Beside a post-processing volume: the profile by quality level (0 low, 1 medium, 2 high, 3 very
// high), when it wakes and each time it is enabled; another level leaves the profile as it is.
class PostProcessVolumeQualitySettings final : public kiln::Component {
public:
    std::shared_ptr<PostProcessProfile> m_volumeProfileVeryHigh;
    std::shared_ptr<PostProcessProfile> m_volumeProfileHigh;
    std::shared_ptr<PostProcessProfile> m_volumeProfileMedium;
    std::shared_ptr<PostProcessProfile> m_volumeProfileLow;

    void Awake() override { Apply(); }
    void OnEnable() override { Apply(); }

private:
    void Apply();
    PostProcessVolume* m_volume = nullptr;
};

}  // namespace pitlune
