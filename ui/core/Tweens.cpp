// The screens' tweens, stepped by their owner's frame.

#include "ui/core/Tweens.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace pitlune::tweens {

// Out-eases mirror their in-eases through u = 1 - t, and each in-out ease joins two halves at t =
// 0.5. InOutQuad, for example, gives 2 * 0.25 * 0.25 = 0.125 at t = 0.25 and 1 - 0.125 = 0.875 at
// t = 0.75. A number outside the enumeration falls past the switch and is treated as linear.
float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float kPi = std::numbers::pi_v<float>;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        case Ease::InSine:
            // The sine eases answer 1 outright at the end, because a rounded pi need not bring the
            // cosine or sine to the exact value there.
            return t >= 1.0f ? 1.0f : 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine:
            return t >= 1.0f ? 1.0f : std::sin(t * kPi / 2.0f);
        case Ease::InOutSine:
            return t >= 1.0f ? 1.0f : 0.5f * (1.0f - std::cos(t * kPi));
    }
    return t;
}

// With vibrato 2 and elasticity 0.5, t = 0.25 gives sin(pi / 2) = 1 times 0.75, so 0.75 of the
// punch. At t = 0.75 the swing is -1, halved to -0.5 by the elasticity and then scaled by the
// remaining 0.25 to -0.125.
float PunchShare(float t, int32_t vibrato, float elasticity) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Both ends are exactly 0 rather than a rounded sine, so a punch rests precisely on its base.
    if (t <= 0.0f || t >= 1.0f) return 0.0f;
    const float halfSwings = static_cast<float>(std::max(vibrato, 1));
    float swing = std::sin(t * halfSwings * std::numbers::pi_v<float>);
    if (swing < 0.0f) swing *= std::clamp(elasticity, 0.0f, 1.0f);
    return swing * (1.0f - t);
}

// One tween of any kind. The kinds differ only in what `write` captures; a plain delay leaves it
// empty. Entries are held by unique_ptr, so a reference to one stays valid when its vector grows.
struct TweenRunner::Active {
    Id id = 0;
    TweenOptions options;
    float elapsed = 0.0f;  // seconds since the start, delay included
    // Marks an ended or killed entry that may still sit in a list until Step sweeps it out.
    // Lookups and counts must therefore test this flag and not mere presence.
    bool done = false;
    // Writes the value at eased-or-raw fraction f in [0, 1] (1: the end value).
    std::function<void(float)> write;
};

TweenRunner::TweenRunner() = default;
TweenRunner::~TweenRunner() = default;

TweenRunner::Id TweenRunner::Start(std::unique_ptr<Active> tween) {
    // The id is copied out before the push because the move leaves `tween` empty.
    tween->id = m_nextId++;
    const Id id = tween->id;
    (m_stepping ? m_started : m_active).push_back(std::move(tween));
    return id;
}

TweenRunner::Id TweenRunner::Value(float from, float to, TweenOptions options, std::function<void(float)> onStep) {
    auto tween = std::make_unique<Active>();
    // The ease is read before `options` is moved from; the closure needs its own copy because Step
    // passes it the raw time fraction.
    const Ease ease = options.ease;
    tween->options = std::move(options);
    tween->write = [from, to, ease, onStep = std::move(onStep)](float f) {
        if (!onStep) return;
        // The end is written as `to` itself, since from + (to - from) can miss it by a rounding
        // error.
        onStep(f >= 1.0f ? to : from + (to - from) * EaseValue(ease, f));
    };
    return Start(std::move(tween));
}

TweenRunner::Id TweenRunner::Vector(kiln::Vector3 from, kiln::Vector3 to, TweenOptions options,
                                    std::function<void(kiln::Vector3)> onStep) {
    auto tween = std::make_unique<Active>();
    const Ease ease = options.ease;
    tween->options = std::move(options);
    tween->write = [from, to, ease, onStep = std::move(onStep)](float f) {
        if (!onStep) return;
        if (f >= 1.0f) {
            onStep(to);
            return;
        }
        const float e = EaseValue(ease, f);
        onStep({from.x + (to.x - from.x) * e, from.y + (to.y - from.y) * e, from.z + (to.z - from.z) * e});
    };
    return Start(std::move(tween));
}

TweenRunner::Id TweenRunner::Punch(kiln::Vector3 base, kiln::Vector3 punch, TweenOptions options, int32_t vibrato, float elasticity,
                                   std::function<void(kiln::Vector3)> onStep) {
    auto tween = std::make_unique<Active>();
    const Ease ease = options.ease;
    tween->options = std::move(options);
    tween->write = [base, punch, ease, vibrato, elasticity, onStep = std::move(onStep)](float f) {
        if (!onStep) return;
        // The end fraction bypasses the ease and the oscillation, so the last value written is
        // `base` exactly.
        const float s = f >= 1.0f ? 0.0f : PunchShare(EaseValue(ease, f), vibrato, elasticity);
        onStep(s == 0.0f ? base : kiln::Vector3{base.x + punch.x * s, base.y + punch.y * s, base.z + punch.z * s});
    };
    return Start(std::move(tween));
}

TweenRunner::Id TweenRunner::Delay(TweenOptions options) {
    auto tween = std::make_unique<Active>();
    tween->options = std::move(options);
    return Start(std::move(tween));
}

// Shared ending for Step and Kill. `done` is set first, so a callback that kills this same tween
// gets false and cannot make it finish twice.
void TweenRunner::Finish(Active& tween) {
    tween.done = true;
    if (tween.write) tween.write(1.0f);
    if (tween.options.onComplete) {
        // The completion may start or kill tweens, this runner's storage included.
        const std::function<void()> complete = std::move(tween.options.onComplete);
        complete();
    }
}

bool TweenRunner::Kill(Id id, bool complete) {
    for (auto* list : {&m_active, &m_started}) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            Active& tween = *(*list)[i];
            // An entry already marked done is passed over, which is why a second Kill of the same
            // id answers false.
            if (tween.id != id || tween.done) continue;
            if (complete) {
                Finish(tween);
            } else {
                tween.done = true;
            }
            // Returning at once matters after Finish: its callbacks may have changed the lists, so
            // the loop must not go on over them.
            return true;
        }
    }
    return false;
}

void TweenRunner::KillAll(bool complete) {
    // The ids are collected first because completions run by Kill may add or remove entries.
    // Tweens started by those completions are not in this snapshot.
    std::vector<Id> ids;
    for (auto* list : {&m_active, &m_started}) {
        for (const auto& tween : *list) {
            if (!tween->done) ids.push_back(tween->id);
        }
    }
    for (const Id id : ids) Kill(id, complete);
    // Within a step the entries are only marked done, since Step is still indexing m_active; it
    // sweeps them at its end. Outside a step both lists are emptied here, including tweens the
    // completions have just started.
    if (!m_stepping) {
        m_active.clear();
        m_started.clear();
    }
}

void TweenRunner::Step(float deltaTime) {
    // A callback that calls Step again changes nothing, so time advances once per outer call.
    if (m_stepping) return;
    m_stepping = true;
    const float dt = std::max(deltaTime, 0.0f);
    // Indexes, not iterators: a callback may start tweens (into m_started) while this runs.
    for (std::size_t i = 0; i < m_active.size(); ++i) {
        Active& tween = *m_active[i];
        if (tween.done) continue;
        tween.elapsed += dt;
        // With delay 0.4 and duration 0.2, an elapsed time of 0.5 gives 0.1 into the tween, so
        // `write` receives 0.5. A negative delay counts as none.
        const float intoTween = tween.elapsed - std::max(tween.options.delay, 0.0f);
        if (intoTween < 0.0f) continue;
        const float duration = tween.options.duration;
        // Testing for a duration of 0 or less first also keeps the division below from dividing by
        // zero.
        if (duration <= 0.0f || intoTween >= duration) {
            Finish(tween);
        } else if (tween.write) {
            tween.write(intoTween / duration);
        }
    }
    // Removal waits until the loop is over, so indexes stay put while callbacks run.
    std::erase_if(m_active, [](const std::unique_ptr<Active>& tween) { return tween->done; });
    for (auto& tween : m_started) {
        // A tween both started and killed during this step is dropped here without ever writing a
        // value.
        if (!tween->done) m_active.push_back(std::move(tween));
    }
    m_started.clear();
    m_stepping = false;
}

bool TweenRunner::IsRunning(Id id) const {
    for (const auto* list : {&m_active, &m_started}) {
        for (const auto& tween : *list) {
            // Ids are not reused within a runner, so the first match settles the answer.
            if (tween->id == id) return !tween->done;
        }
    }
    return false;
}

std::size_t TweenRunner::RunningCount() const {
    std::size_t n = 0;
    for (const auto* list : {&m_active, &m_started}) {
        // Tweens still waiting out their delay count as running, as do those queued during a step.
        for (const auto& tween : *list) n += tween->done ? 0 : 1;
    }
    return n;
}

}  // namespace pitlune::tweens
