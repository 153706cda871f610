/*
 * Drives small visual effects. The spin and the flip-book advance in Update by the frame's delta
 * time, the scale tween runs as a coroutine on unscaled time, and the level row changes only when
 * an intensity is set.
 */
#include "ui/core/SmallAnimations.h"

#include "engine/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>

namespace pitlune {

void SimpleRotation::Update() {
    const float dt = GetEngine().GetTime().GetDeltaTime();
    GetTransform().Rotate(m_rotationRate * dt);
}

void SimpleScaleTween::OnEnable() { StartCoroutine(Tween(*this)); }

kiln::Task SimpleScaleTween::Tween(SimpleScaleTween& tween) {
    kiln::Transform& transform = tween.GetTransform();
    // Set before the delay, so the object waits at its start size.
    transform.SetLocalScale(tween.startScale);
    float elapsed = 0.0f;
    co_await kiln::WaitForSecondsRealtime(tween.delay);
    // A duration of 0 skips the loop, and with it the division; the line after the loop still sets
    // the end scale.
    while (elapsed < tween.duration) {
        co_await kiln::WaitForEndOfFrame();
        elapsed += tween.GetEngine().GetTime().GetUnscaledDeltaTime();
        const float t = std::clamp(elapsed / tween.duration, 0.0f, 1.0f);
        transform.SetLocalScale(tween.startScale + (tween.endScale - tween.startScale) * t);
    }
    transform.SetLocalScale(tween.endScale);
}

// Runtime frames and playback state are not copied: a copy starts stopped at frame 0 until its own
// Awake or Play.
UIGif::UIGif(const UIGif& other)
    : kiln::Component(other),
      _gifImage(other._gifImage),
      _useBakedFrames(other._useBakedFrames),
      _bakedFrames(other._bakedFrames),
      _playOnAwake(other._playOnAwake),
      _loopGif(other._loopGif),
      _fps(other._fps) {}

void UIGif::Awake() {
    if (!_gifImage) _gifImage = GetComponent<kiln::Image>();
    // Frames must be in place before Play, whose ShowFrame(0) does nothing on an empty list.
    if (_useBakedFrames) UseFrames(_bakedFrames);
    if (_playOnAwake) Play();
}

void UIGif::UseFrames(const std::vector<std::shared_ptr<kiln::Sprite>>& frames) { _runtimeFrames = frames; }

void UIGif::Play() {
    ShowFrame(0);
    _isPlaying = true;
    _frameTime = 0.0f;
}

void UIGif::Update() {
    if (!_isPlaying) return;
    if (!(_fps > 0.0f)) {
        // No rate to play at (a negative one would make the frame loop below endless): it stops.
        _isPlaying = false;
        return;
    }
    _frameTime += GetEngine().GetTime().GetDeltaTime();
    const float period = 1.0f / _fps;
    // Catches up after a slow frame: at 10 fps, 0.25 s steps two pictures and carries about 0.05 s
    // over.
    while (_frameTime >= period) {
        int next = _currentFrame + 1;
        if (_loopGif && !_runtimeFrames.empty()) next %= static_cast<int>(_runtimeFrames.size());
        ShowFrame(next);
        _frameTime -= period;
    }
}

void UIGif::ShowFrame(int index) {
    // This also holds a non-looping gif on its last picture: the index past the end is refused,
    // while _isPlaying stays true.
    if (index < 0 || index >= static_cast<int>(_runtimeFrames.size())) return;
    _currentFrame = index;
    if (kiln::Image* image = _gifImage.Get()) image->SetSprite(_runtimeFrames[static_cast<std::size_t>(index)]);
}

void UIIntensityImages::SetIntensityNormalised(float intensity) {
    const float clamped = std::clamp(intensity, 0.0f, 1.0f);
    // With 4 levels, 0.5 gives floor(2.5) = 2 shown; 1.0 gives 5, which SetIntensity clamps to 4.
    SetIntensity(static_cast<int>(std::floor(clamped * static_cast<float>(m_levels.size() + 1))));
}

void UIIntensityImages::SetIntensity(int count) {
    const int shown = std::clamp(count, 0, static_cast<int>(m_levels.size()));
    for (std::size_t i = 0; i < m_levels.size(); ++i) {
        if (kiln::GameObject* level = m_levels[i].Get()) level->SetActive(static_cast<int>(i) < shown);
    }
}

}  // namespace pitlune
