#pragma once
// Small self-contained animation components: a constant spin, a one-shot scale tween on each
// enabling, a flip-book of pictures on an image, and a row of level objects shown up to an
// intensity.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/Math.h"

#include <memory>
#include <vector>

namespace kiln {
class Image;
class Sprite;
}  // namespace kiln

namespace pitlune {

// Spins its object about its own axes at m_rotationRate degrees per second.
class SimpleRotation : public kiln::Component {
public:
    void Update() override;

    kiln::Vector3 m_rotationRate{};
};

// Scales its object from startScale to endScale over duration seconds of real time, after a
// delay, each time it is enabled.
class SimpleScaleTween : public kiln::Component {
public:
    void OnEnable() override;

    kiln::Vector3 startScale{1.0f, 1.0f, 1.0f};
    kiln::Vector3 endScale{1.0f, 1.0f, 1.0f};
    float duration = 1.0f;
    float delay = 0.0f;

private:
    static kiln::Task Tween(SimpleScaleTween& tween);
};

// Plays pictures as a flip-book on an image at _fps frames per second. A gif that does not
// loop stays on its last frame; one whose rate is 0 or below stops on the frame it shows.
class UIGif : public kiln::Component {
public:
    UIGif() = default;
    UIGif(const UIGif& other);

    void Awake() override;
    void Update() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override { remap(_gifImage); }

    void UseFrames(const std::vector<std::shared_ptr<kiln::Sprite>>& frames);
    void Play();
    int CurrentFrame() const { return _currentFrame; }
    bool IsPlaying() const { return _isPlaying; }
    float FrameTime() const { return _frameTime; }

    // Designer data.
    kiln::Ref<kiln::Image> _gifImage;
    bool _useBakedFrames = false;
    std::vector<std::shared_ptr<kiln::Sprite>> _bakedFrames;
    bool _playOnAwake = true;
    bool _loopGif = true;
    float _fps = 15.0f;

private:
    void ShowFrame(int index);

    std::vector<std::shared_ptr<kiln::Sprite>> _runtimeFrames;
    int _currentFrame = 0;
    bool _isPlaying = false;
    float _frameTime = 0.0f;
};

// Shows the first n of its level objects for an intensity between 0 and 1.
class UIIntensityImages : public kiln::Component {
public:
    void Awake() override { SetIntensityNormalised(m_default); }
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        for (auto& level : m_levels) remap(level);
    }

    void SetIntensityNormalised(float intensity);
    void SetIntensity(int count);

    float m_default = 0.0f;
    std::vector<kiln::Ref<kiln::GameObject>> m_levels;
};

}  // namespace pitlune
