/*
 * Builds animator controllers and plays them. A controller holds the shared description of
 * parameters, layers, states and transitions; an Animator holds the running values, in vectors
 * that Rebind lays out in the controller's order, so one index serves both sides. Advance moves
 * the clocks of each layer, finishes or starts transitions, calls the state behaviours and then
 * writes the clips' values to the scene. Play and the CrossFade methods change states from outside
 * through the same Enter and Exit calls. OnEnable and OnDisable register the animator with the
 * UISystem and take it off again.
 */
#include "engine/ui/Animator.h"

#include "base/Exceptions.h"
#include "engine/Engine.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kiln {

namespace {
// Builds the lookup table of the common reflected CRC-32, one entry per byte value, at compile
// time.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// A finite sum even when the speed is the largest float.
float SafeAdd(float a, float b) {
    const float sum = a + b;
    return std::isfinite(sum) ? sum : std::numeric_limits<float>::max();
}
}  // namespace

// Plain CRC-32 of the name's bytes, so upper and lower case give different hashes. "123456789"
// gives 0xCBF43926, which becomes a negative number in the signed result; callers must not take a
// negative hash for an error.
int32_t Animator::StringToHash(std::string_view name) {
    uint32_t crc = 0xFFFFFFFFu;
    for (char ch : name) crc = kCrcTable[(crc ^ static_cast<uint8_t>(ch)) & 0xFFu] ^ (crc >> 8);
    return static_cast<int32_t>(crc ^ 0xFFFFFFFFu);
}

// Matches the bare state name as well as the form with the layer in front, such as "Idle" and
// "Base.Idle".
bool AnimatorStateInfo::IsName(std::string_view name) const {
    const int32_t hash = Animator::StringToHash(name);
    return hash == shortNameHash || hash == fullPathHash;
}

// ---------------------------------------------------------------------------------------------

AnimatorController::AnimatorController(std::string name) : m_name(std::move(name)) {}

int AnimatorController::AddParameter(std::string name, AnimatorControllerParameterType type) {
    AnimatorControllerParameter parameter;
    // The hash has to be taken before name is moved from in the next statement.
    parameter.nameHash = Animator::StringToHash(name);
    parameter.name = std::move(name);
    parameter.type = type;
    m_parameters.push_back(std::move(parameter));
    return static_cast<int>(m_parameters.size()) - 1;
}

int AnimatorController::AddLayer(std::string name) {
    AnimatorLayer layer;
    layer.name = std::move(name);
    m_layers.push_back(std::move(layer));
    return static_cast<int>(m_layers.size()) - 1;
}

int AnimatorController::AddState(int layer, std::string name, float length, bool loop) {
    if (layer < 0 || layer >= static_cast<int>(m_layers.size())) throw base::ArgumentOutOfRangeException("layer");
    AnimatorLayer& target = m_layers[static_cast<std::size_t>(layer)];
    AnimatorState state;
    state.nameHash = Animator::StringToHash(name);
    // The full path is layer name, dot, state name. It is fixed here, from the layer's name at
    // this moment.
    state.fullPathHash = Animator::StringToHash(target.name + "." + name);
    state.name = std::move(name);
    state.length = length;
    state.loop = loop;
    target.states.push_back(std::move(state));
    return static_cast<int>(target.states.size()) - 1;
}

// Throws on a bad index, and the other building methods use it as their range check. The reference
// lasts until another state is added to the layer, since that may move the vector's elements.
AnimatorState& AnimatorController::GetState(int layer, int state) {
    if (layer < 0 || layer >= static_cast<int>(m_layers.size())) throw base::ArgumentOutOfRangeException("layer");
    auto& states = m_layers[static_cast<std::size_t>(layer)].states;
    if (state < 0 || state >= static_cast<int>(states.size())) throw base::ArgumentOutOfRangeException("state");
    return states[static_cast<std::size_t>(state)];
}

void AnimatorController::SetDefaultState(int layer, int state) {
    // Called for its range check alone; it throws before the default is changed.
    GetState(layer, state);
    m_layers[static_cast<std::size_t>(layer)].defaultState = state;
}

AnimatorTransition& AnimatorController::AddTransition(int layer, int from, int to, float duration) {
    // Checks the destination first, so a bad index throws before the source state gets a
    // transition.
    GetState(layer, to);
    AnimatorTransition transition;
    transition.destinationState = to;
    transition.duration = duration;
    auto& transitions = GetState(layer, from).transitions;
    transitions.push_back(std::move(transition));
    // The caller fills in conditions and exit time through this reference, and should do so before
    // adding another transition to the same state, which may move the list.
    return transitions.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(int layer, int to, float duration) {
    // This also proves the layer index good for the unchecked access below.
    GetState(layer, to);
    AnimatorTransition transition;
    transition.destinationState = to;
    transition.duration = duration;
    auto& transitions = m_layers[static_cast<std::size_t>(layer)].anyStateTransitions;
    transitions.push_back(std::move(transition));
    return transitions.back();
}

void AnimatorController::AddBehaviour(int layer, int state, std::shared_ptr<StateMachineBehaviour> behaviour) {
    GetState(layer, state).behaviours.push_back(std::move(behaviour));
}

// Accepts either hash of a state and returns the first match. Unlike GetState it answers -1 for a
// bad layer instead of throwing, which lets Play and CrossFade ignore unknown names.
int AnimatorController::FindState(int layer, int32_t hash) const {
    if (layer < 0 || layer >= static_cast<int>(m_layers.size())) return -1;
    const auto& states = m_layers[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].nameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------

Animator::Animator(const Animator& other)
    : Component(other),
      m_controller(other.m_controller),
      m_speed(other.m_speed),
      m_updateMode(other.m_updateMode),
      m_cullingMode(other.m_cullingMode),
      m_keepStateOnDisable(other.m_keepStateOnDisable) {
    // A copy shares the controller but not the progress: parameters go back to their defaults and
    // layers to their default states.
    Rebind();
}

void Animator::SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller) {
    m_controller = std::move(controller);
    Rebind();
}

// Puts parameters and layers back to the controller's defaults, dropping any running transition.
// Behaviours get neither an exit call for the old state nor an enter call for the default one.
void Animator::Rebind() {
    m_values.clear();
    m_layers.clear();
    if (!m_controller) return;
    for (const AnimatorControllerParameter& parameter : m_controller->GetParameters()) {
        m_values.push_back({parameter.defaultFloat, parameter.defaultInt, parameter.defaultBool});
    }
    for (const AnimatorLayer& layer : m_controller->GetLayers()) {
        LayerState state;
        // -1 marks a layer without states; AdvanceLayer and ApplyClips skip it.
        state.current = layer.states.empty() ? -1 : layer.defaultState;
        m_layers.push_back(state);
    }
}

// The index returned addresses the controller's parameters and m_values alike, as Rebind fills the
// latter in the same order. With equal hashes the first parameter wins.
int Animator::FindParameter(int32_t hash) const {
    if (!m_controller) return -1;
    const auto& parameters = m_controller->GetParameters();
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].nameHash == hash) return static_cast<int>(i);
    }
    return -1;
}

// A trigger is kept in the same slot as a bool and stays set until a transition that tests it
// fires, or until it is reset. An unknown hash is ignored, as in the other setters.
void Animator::SetTrigger(int32_t hash) {
    const int index = FindParameter(hash);
    if (index >= 0) m_values[static_cast<std::size_t>(index)].b = true;
}

void Animator::ResetTrigger(int32_t hash) {
    const int index = FindParameter(hash);
    if (index >= 0) m_values[static_cast<std::size_t>(index)].b = false;
}

void Animator::SetBool(int32_t hash, bool value) {
    const int index = FindParameter(hash);
    if (index >= 0) m_values[static_cast<std::size_t>(index)].b = value;
}

bool Animator::GetBool(int32_t hash) const {
    const int index = FindParameter(hash);
    return index >= 0 && m_values[static_cast<std::size_t>(index)].b;
}

void Animator::SetInteger(int32_t hash, int32_t value) {
    const int index = FindParameter(hash);
    if (index >= 0) m_values[static_cast<std::size_t>(index)].i = value;
}

int32_t Animator::GetInteger(int32_t hash) const {
    const int index = FindParameter(hash);
    return index >= 0 ? m_values[static_cast<std::size_t>(index)].i : 0;
}

void Animator::SetFloat(int32_t hash, float value) {
    const int index = FindParameter(hash);
    if (index >= 0) m_values[static_cast<std::size_t>(index)].f = value;
}

// Each parameter has separate float, integer and bool slots, and nothing converts between them: a
// value stored with SetInteger doesn't show up here. An unknown hash reads as 0.
float Animator::GetFloat(int32_t hash) const {
    const int index = FindParameter(hash);
    return index >= 0 ? m_values[static_cast<std::size_t>(index)].f : 0.0f;
}

int Animator::GetLayerCount() const { return static_cast<int>(m_layers.size()); }

// Counts whole runs and isn't wrapped for loops: 1.25 s in a state of 0.5 s gives 2.5. A state
// without length counts as finished as soon as any time has passed, so an exit time of up to 1 can
// still be reached.
float Animator::Normalised(const AnimatorState& state, float time) const {
    if (state.length <= 0.0f) return time > 0.0f ? 1.0f : 0.0f;
    const float normalised = time / state.length;
    return std::isfinite(normalised) ? normalised : std::numeric_limits<float>::max();
}

// Returns a default info without a controller or for state -1. The layer isn't checked here, so
// callers must pass a valid one.
AnimatorStateInfo Animator::InfoOf(int layer, int state, float time) const {
    AnimatorStateInfo info;
    if (!m_controller || state < 0) return info;
    const AnimatorState& s = m_controller->GetLayers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    info.shortNameHash = s.nameHash;
    info.fullPathHash = s.fullPathHash;
    info.normalizedTime = Normalised(s, time);
    info.length = s.length;
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= GetLayerCount()) return {};
    const LayerState& state = m_layers[static_cast<std::size_t>(layer)];
    return InfoOf(layer, state.current, state.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= GetLayerCount()) return {};
    const LayerState& state = m_layers[static_cast<std::size_t>(layer)];
    return state.next < 0 ? AnimatorStateInfo{} : InfoOf(layer, state.next, state.nextTime);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < GetLayerCount() && m_layers[static_cast<std::size_t>(layer)].next >= 0;
}

void Animator::Enter(int layer, int state) {
    const AnimatorState& s = m_controller->GetLayers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    if (s.behaviours.empty()) return;
    // The list is copied because a callback may change the state's behaviours; the copied pointers
    // also keep each behaviour alive until its call returns.
    const auto behaviours = s.behaviours;
    // The info reports time 0 even when the state is started with an offset.
    const AnimatorStateInfo info = InfoOf(layer, state, 0.0f);
    for (const auto& behaviour : behaviours) behaviour->OnStateEnter(*this, info, layer);
}

// Must be called while the layer still holds the state being left, so that a callback asking the
// animator sees the old state.
void Animator::Exit(int layer, int state, float time) {
    const AnimatorState& s = m_controller->GetLayers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    if (s.behaviours.empty()) return;
    const auto behaviours = s.behaviours;
    const AnimatorStateInfo info = InfoOf(layer, state, time);
    for (const auto& behaviour : behaviours) behaviour->OnStateExit(*this, info, layer);
}

// All conditions must hold, and an unknown parameter makes the whole transition fail. Testing a
// trigger doesn't clear it; ConsumeTriggers does that once the transition is chosen.
bool Animator::ConditionsHold(const AnimatorTransition& transition, float normalisedTime, bool fromAnyState) const {
    // The normalised time keeps growing over loops, so an exit time of 0.9 stays satisfied in
    // later rounds, at 1.2 for example.
    if (transition.hasExitTime && normalisedTime < transition.exitTime) return false;
    if (transition.conditions.empty() && !transition.hasExitTime) return false;  // never fires
    for (const AnimatorCondition& condition : transition.conditions) {
        const int index = FindParameter(condition.parameterHash);
        if (index < 0) return false;
        const ParameterValue& value = m_values[static_cast<std::size_t>(index)];
        const auto type = m_controller->GetParameters()[static_cast<std::size_t>(index)].type;
        // Integers are compared as floats, which is exact up to 16777216 in size.
        const float number = type == AnimatorControllerParameterType::Float ? value.f : static_cast<float>(value.i);
        bool holds = false;
        switch (condition.mode) {
            case AnimatorCondition::Mode::If: holds = value.b; break;
            case AnimatorCondition::Mode::IfNot: holds = !value.b; break;
            case AnimatorCondition::Mode::Greater: holds = number > condition.threshold; break;
            case AnimatorCondition::Mode::Less: holds = number < condition.threshold; break;
            case AnimatorCondition::Mode::Equals: holds = number == condition.threshold; break;
            case AnimatorCondition::Mode::NotEqual: holds = number != condition.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

// Clears the triggers a chosen transition tested and leaves its bools alone. It runs before
// StartTransition, so a trigger that an enter callback sets again is kept for a later advance.
void Animator::ConsumeTriggers(const AnimatorTransition& transition) {
    for (const AnimatorCondition& condition : transition.conditions) {
        const int index = FindParameter(condition.parameterHash);
        if (index >= 0 && m_controller->GetParameters()[static_cast<std::size_t>(index)].type ==
                              AnimatorControllerParameterType::Trigger) {
            m_values[static_cast<std::size_t>(index)].b = false;
        }
    }
}

// With a duration, source and destination run side by side: the destination is entered now and the
// source is left when AdvanceLayer finds the time used up. Without one, the change is complete on
// return.
void Animator::StartTransition(int layer, int destination, float duration, float offsetSeconds) {
    LayerState& state = m_layers[static_cast<std::size_t>(layer)];
    if (state.next >= 0) {
        // A transition interrupted by another: its destination becomes the source.
        Exit(layer, state.current, state.time);
        // If A is fading to B when C is requested, A is left, B becomes the source with the time
        // it has reached, and C is entered below. B isn't entered a second time, as that happened
        // when its own fade began.
        state.current = state.next;
        state.time = state.nextTime;
        state.next = -1;
    }
    if (duration <= 0.0f) {
        Exit(layer, state.current, state.time);
        // The layer is switched before Enter, so callbacks that ask for the current state get the
        // new one.
        state.current = destination;
        state.time = offsetSeconds;
        Enter(layer, destination);
        return;
    }
    state.next = destination;
    state.nextTime = offsetSeconds;
    state.transitionTime = 0.0f;
    state.transitionDuration = duration;
    Enter(layer, destination);
}

// Moves one layer by delta seconds, already scaled by the animator's speed. While a transition is
// still running, no further transition is tested and OnStateUpdate isn't called.
void Animator::AdvanceLayer(int index, float delta) {
    LayerState& state = m_layers[static_cast<std::size_t>(index)];
    if (state.current < 0) return;
    const AnimatorLayer& layer = m_controller->GetLayers()[static_cast<std::size_t>(index)];
    const AnimatorState& current = layer.states[static_cast<std::size_t>(state.current)];
    state.time = SafeAdd(state.time, delta * current.speed);
    if (state.next >= 0) {
        const AnimatorState& next = layer.states[static_cast<std::size_t>(state.next)];
        state.nextTime = SafeAdd(state.nextTime, delta * next.speed);
        // The fade runs on the animator's time, not on either state's speed, and takes the
        // absolute value so that playing backwards still completes it.
        state.transitionTime = SafeAdd(state.transitionTime, std::fabs(delta));
        if (state.transitionTime >= state.transitionDuration) {
            Exit(index, state.current, state.time);
            // The destination was entered when the transition began, so only its role changes
            // here. Control then goes on to test its transitions in the same advance.
            state.current = state.next;
            state.time = state.nextTime;
            state.next = -1;
        } else {
            return;
        }
    }
    // One transition per advance and layer, the any-state ones first.
    const AnimatorState& now = layer.states[static_cast<std::size_t>(state.current)];
    const float normalised = Normalised(now, state.time);
    for (const AnimatorTransition& transition : layer.anyStateTransitions) {
        // Without this, a condition that stays true would restart the state on every advance.
        if (transition.destinationState == state.current) continue;
        if (ConditionsHold(transition, normalised, true)) {
            ConsumeTriggers(transition);
            StartTransition(index, transition.destinationState, transition.duration, 0.0f);
            return;
        }
    }
    for (const AnimatorTransition& transition : now.transitions) {
        if (ConditionsHold(transition, normalised, false)) {
            ConsumeTriggers(transition);
            // An instant change hands the time past the exit point to the destination. With length
            // 1 s, exit time 0.9 and 0.95 s reached, the next state starts at 0.05 s. A fade
            // starts its destination at 0 instead.
            const float overshoot =
                transition.hasExitTime && now.length > 0.0f && std::isfinite(state.time)
                    ? std::max(0.0f, state.time - transition.exitTime * now.length) : 0.0f;
            StartTransition(index, transition.destinationState, transition.duration,
                            transition.duration <= 0.0f ? overshoot : 0.0f);
            // Leaves at once: the callbacks run by StartTransition may have changed the lists
            // being walked.
            return;
        }
    }
    if (!now.behaviours.empty()) {
        const auto behaviours = now.behaviours;
        const AnimatorStateInfo info = InfoOf(index, state.current, state.time);
        for (const auto& behaviour : behaviours) behaviour->OnStateUpdate(*this, info, index);
    }
}

void Animator::Advance(float delta) {
    if (!m_controller) return;
    // Layers added to the controller since the last Rebind have no running state yet. Rebinding
    // restores matching sizes, at the cost of restarting all layers and parameters.
    if (m_layers.size() != m_controller->GetLayers().size()) Rebind();
    float step = delta * m_speed;
    if (!std::isfinite(step)) step = std::numeric_limits<float>::max();
    for (int i = 0; i < GetLayerCount(); ++i) AdvanceLayer(i, step);
    // Runs after all layers have moved, so the values written come from the states the layers are
    // in now.
    ApplyClips();
}

float Animator::ClipTime(const AnimatorState& state, float time) {
    const float length = state.clip->GetLength();
    if (!state.loop || length <= 0.0f || !std::isfinite(time)) return std::isfinite(time) ? time : length;
    const float wrapped = std::fmod(time, length);
    return wrapped < 0.0f ? wrapped + length : wrapped;
}

void Animator::ApplyClips() {
    if (!IsAttached()) return;
    // Layers write in order, so where two drive the same property the later layer's value stands.
    for (int index = 0; index < GetLayerCount(); ++index) {
        const LayerState& state = m_layers[static_cast<std::size_t>(index)];
        if (state.current < 0) continue;
        const AnimatorLayer& layer = m_controller->GetLayers()[static_cast<std::size_t>(index)];
        const AnimatorState& current = layer.states[static_cast<std::size_t>(state.current)];
        const AnimatorState* next = state.next >= 0 ? &layer.states[static_cast<std::size_t>(state.next)] : nullptr;
        // The destination's share of the blend: 0.1 s into a fade of 0.4 s gives 0.25, and without
        // a transition it is 0.
        const float weight = next == nullptr || state.transitionDuration <= 0.0f
                                 ? 0.0f : std::clamp(state.transitionTime / state.transitionDuration, 0.0f, 1.0f);
        const auto write = [&](const AnimationClip::Binding& binding, float value) {
            // The target is looked up for each write, so children may come and go between frames;
            // a path that finds nothing is skipped.
            GameObject* target = binding.path.empty() ? &GetGameObject() : GetGameObject().FindChild(binding.path);
            if (target == nullptr) return;
            for (std::size_t c = 0; c < target->GetComponentCount(); ++c) {
                auto* animated = dynamic_cast<IAnimatedProperties*>(&target->GetComponentAt(c));
                // Stops at the first component that takes the value; one that answers false passes
                // it on to the next.
                if (animated != nullptr && animated->SetAnimatedFloat(binding.property, value)) return;
            }
        };
        const auto valueIn = [](const AnimatorState* s, float t, const AnimationClip::Binding& binding, float fallback) {
            if (s == nullptr || !s->clip) return fallback;
            for (const AnimationClip::Binding& other : s->clip->GetBindings()) {
                if (other.path == binding.path && other.property == binding.property) return other.curve.Evaluate(t);
            }
            return fallback;
        };
        if (current.clip) {
            const float t = ClipTime(current, state.time);
            for (const AnimationClip::Binding& binding : current.clip->GetBindings()) {
                const float from = binding.curve.Evaluate(t);
                // A property the destination doesn't drive falls back to from, so it keeps the
                // source's full value throughout the fade instead of sinking towards 0.
                const float to = next != nullptr && next->clip ? valueIn(next, ClipTime(*next, state.nextTime), binding, from) : from;
                write(binding, from + (to - from) * weight);
            }
        }
        if (next != nullptr && next->clip) {
            // Properties only the destination drives take its values at once.
            const float t = ClipTime(*next, state.nextTime);
            for (const AnimationClip::Binding& binding : next->clip->GetBindings()) {
                bool shared = false;
                if (current.clip) {
                    for (const AnimationClip::Binding& other : current.clip->GetBindings()) {
                        shared = shared || (other.path == binding.path && other.property == binding.property);
                    }
                }
                // Shared properties were blended in the loop above; writing them here would
                // replace the blend with the destination's value.
                if (!shared) write(binding, binding.curve.Evaluate(t));
            }
        }
    }
}

// Advances by the given time directly, without the enabled check and the choice of clock that
// AdvanceFrame makes.
void Animator::Update(float deltaTime) { Advance(deltaTime); }

void Animator::AdvanceFrame(float scaledDelta, float unscaledDelta) {
    if (!IsActiveAndEnabled()) return;
    Advance(m_updateMode == UpdateMode::UnscaledTime ? unscaledDelta : scaledDelta);
}

// Switches at once, without a fade. A negative layer means the first one that has the state. A
// negative time means no seek: a state already playing keeps its time, another starts at 0.
void Animator::Play(int32_t stateHash, int layer, float normalizedTime) {
    if (!m_controller) return;
    for (int i = 0; i < GetLayerCount(); ++i) {
        if (layer >= 0 && i != layer) continue;
        const int state = m_controller->FindState(i, stateHash);
        if (state < 0) continue;
        LayerState& current = m_layers[static_cast<std::size_t>(i)];
        const float length = m_controller->GetLayers()[static_cast<std::size_t>(i)].states[static_cast<std::size_t>(state)].length;
        // A state that is fading out doesn't count as the same; playing it again ends the fade and
        // enters it anew.
        const bool same = current.current == state && current.next < 0;
        const float time = normalizedTime >= 0.0f ? normalizedTime * length : (same ? current.time : 0.0f);
        if (!same) {
            // Both sides of a running transition have been entered, so both are left.
            if (current.next >= 0) Exit(i, current.next, current.nextTime);
            Exit(i, current.current, current.time);
            current.current = state;
            current.next = -1;
            Enter(i, state);
        }
        current.time = time;
        if (layer < 0) return;
    }
}

// The duration is in seconds, while the offset is a fraction of the destination's length: 0.5 in a
// state of 2 s starts it at 1 s. Zero seconds switch at once.
void Animator::CrossFadeInFixedTime(int32_t stateHash, float seconds, int layer, float normalizedOffset) {
    if (!m_controller) return;
    for (int i = 0; i < GetLayerCount(); ++i) {
        if (layer >= 0 && i != layer) continue;
        const int state = m_controller->FindState(i, stateHash);
        if (state < 0) continue;
        const float length = m_controller->GetLayers()[static_cast<std::size_t>(i)].states[static_cast<std::size_t>(state)].length;
        StartTransition(i, state, seconds, normalizedOffset * length);
        return;
    }
}

void Animator::CrossFade(int32_t stateHash, float normalizedDuration, int layer, float normalizedOffset) {
    if (!m_controller) return;
    for (int i = 0; i < GetLayerCount(); ++i) {
        if (layer >= 0 && i != layer) continue;
        const int state = m_controller->FindState(i, stateHash);
        if (state < 0) continue;
        // The duration is a part of the source state's clip.
        const LayerState& current = m_layers[static_cast<std::size_t>(i)];
        const auto& states = m_controller->GetLayers()[static_cast<std::size_t>(i)].states;
        const float sourceLength = current.current >= 0 ? states[static_cast<std::size_t>(current.current)].length : 0.0f;
        // A quarter of a 2 s source state gives a fade of 0.5 s. Passing i rather than layer keeps
        // the second search on the layer whose length was used.
        CrossFadeInFixedTime(stateHash, normalizedDuration * sourceLength, i, normalizedOffset);
        return;
    }
}

void Animator::OnEnable() {
    // The flag keeps the animator from being added twice and pairs each AddAnimator with one
    // RemoveAnimator.
    if (m_registered) return;
    m_registered = true;
    UISystem::Of(GetEngine()).AddAnimator(*this);
}

void Animator::OnDisable() {
    if (m_registered) {
        m_registered = false;
        UISystem::Of(GetEngine()).RemoveAnimator(*this);
    }
    // Unless the state is to be kept, the animator starts over from its defaults when next
    // enabled, parameters included.
    if (!m_keepStateOnDisable) Rebind();
}

void Animator::OnDestroy() {
    // Does nothing if OnDisable has already taken the animator off the list; otherwise the
    // UISystem would be left with a reference to a destroyed component.
    if (m_registered) {
        m_registered = false;
        UISystem::Of(GetEngine()).RemoveAnimator(*this);
    }
}

}  // namespace kiln
