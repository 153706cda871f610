#pragma once
// The screens' small tweens: fades and counters (a float from one value to another), moves (a
// position), a punch of a scale that springs back to where it started, and plain delayed calls.
// A screen owns a TweenRunner and steps it with its frame's delta time; a tween writes its value
// through the setter it was given, on every step once its delay has passed, and runs its
// completion after the last value was written. Nothing here reads a clock of its own, so a test
// or the headless host drives every tween on the virtual clock.
//
//     tweens::TweenRunner tweens;
//     tweens.Value(0.0f, 1.0f, {.duration = 0.2f, .delay = 0.4f}, [&](float a) { group.SetAlpha(a); });
//     tweens.Punch({1, 1, 1}, {2, 2, 2}, {.duration = 0.15f}, 10, 1.0f, [&](kiln::Vector3 s) { ... });
//     tweens.Step(deltaTime);  // every frame

#include "engine/Vector.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pitlune::tweens {

enum class Ease : int32_t { Linear = 0, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine };

// The eased fraction of `t`, which is clamped to [0, 1] first; every ease gives 0 at 0 and 1 at 1.
float EaseValue(Ease ease, float t);

// The offset of a punch at fraction t of its duration, as a share of the punch: `vibrato`
// half-oscillations (at least 1), the swing away from the punch's direction scaled by
// `elasticity` (clamped to [0, 1]: 0 never passes the start, 1 swings as far back as forward),
// and an amplitude that falls linearly to 0 at t = 1.
float PunchShare(float t, int32_t vibrato, float elasticity);

struct TweenOptions {
    float duration = 0.0f;  // seconds; 0 or less writes the end value on the first step after the delay
    float delay = 0.0f;     // seconds before the first value is written
    Ease ease = Ease::InOutCubic;
    std::function<void()> onComplete;  // after the end value was written
};

class TweenRunner {
public:
    using Id = uint64_t;  // 0 is never given out

    TweenRunner();
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    // A float from `from` to `to` (a fade's alpha, a counter's value, a bar's fill).
    Id Value(float from, float to, TweenOptions options, std::function<void(float)> onStep);
    // A position from `from` to `to`, each axis eased alike.
    Id Vector(kiln::Vector3 from, kiln::Vector3 to, TweenOptions options, std::function<void(kiln::Vector3)> onStep);
    // `base` + `punch` × PunchShare(eased fraction): starts and ends exactly at `base`. The
    // options' ease shapes the time of the punch (Linear keeps it even).
    Id Punch(kiln::Vector3 base, kiln::Vector3 punch, TweenOptions options, int32_t vibrato, float elasticity,
             std::function<void(kiln::Vector3)> onStep);
    // Only the completion, `options.delay` + `options.duration` seconds from now.
    Id Delay(TweenOptions options);

    // Stops the tween. With `complete` the end value is written and the completion runs first;
    // otherwise the value stays as last written and the completion never runs. False when the
    // tween had already ended or been stopped.
    bool Kill(Id id, bool complete = false);
    void KillAll(bool complete = false);

    // Moves every running tween on by `deltaTime` seconds (what is left of a delay goes on into
    // the tween in the same step). A tween started, or killed, by a callback during the step takes
    // its first step on the next Step, or none.
    void Step(float deltaTime);

    bool IsRunning(Id id) const;
    std::size_t RunningCount() const;

private:
    struct Active;
    Id Start(std::unique_ptr<Active> tween);
    void Finish(Active& tween);
    std::vector<std::unique_ptr<Active>> m_active;
    std::vector<std::unique_ptr<Active>> m_started;  // started during a step
    bool m_stepping = false;
    Id m_nextId = 1;
};

}  // namespace pitlune::tweens
