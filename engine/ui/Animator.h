#pragma once
// The state-machine animator: controllers built in code, parameters addressed by a fixed
// 32-bit name hash (Animator::StringToHash, CRC-32 of the UTF-8 name), layered states with a
// clip length and loop flag, transitions on conditions and exit times, cross-fades, speed,
// manual advance, unscaled time and state behaviours.
//
// An enabled animator on an active object advances every frame after Update (scaled time, or
// unscaled time in UpdateMode::UnscaledTime); a disabled one stands still. Without a
// controller no graph is bound: writes are dropped, reads give defaults.
//
// Times: a state's time runs at the animator's speed times the state's speed; its normalised
// time is time / clip length (a clip of length 0 reads 1 once advanced), and keeps growing past
// 1 on looping states. A transition runs for its duration in seconds; during it the layer is
// in transition, and the destination becomes the current state when it ends.

#include "engine/Component.h"
#include "engine/ui/AnimationClip.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

class Animator;

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
    std::string name;
    int32_t nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int32_t defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    Mode mode = Mode::If;
    int32_t parameterHash = 0;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int destinationState = 0;  // index in the layer
    float duration = 0.0f;     // seconds
    bool hasExitTime = false;
    float exitTime = 1.0f;     // normalised time of the source state
    std::vector<AnimatorCondition> conditions;
};

struct AnimatorStateInfo {
    int32_t shortNameHash = 0;
    int32_t fullPathHash = 0;  // hash of "Layer.State"
    float normalizedTime = 0.0f;
    float length = 0.0f;
    float speed = 1.0f;
    bool loop = false;
    bool IsName(std::string_view name) const;
};

// Called as a state is entered, advanced and left.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) {}
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layer) {}
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) {}
};

struct AnimatorState {
    std::string name;
    int32_t nameHash = 0;
    int32_t fullPathHash = 0;
    float length = 1.0f;  // clip length in seconds
    bool loop = false;
    float speed = 1.0f;
    std::vector<AnimatorTransition> transitions;
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
    // Drives float properties while the state runs (see AnimationClip.h); may be empty.
    std::shared_ptr<AnimationClip> clip;
};

struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    int defaultState = 0;
    // Tested before the current state's transitions, from any state but their destination.
    std::vector<AnimatorTransition> anyStateTransitions;
};

// A controller graph, built in code and shared by the animators that use it.
class AnimatorController {
public:
    explicit AnimatorController(std::string name = {});
    const std::string& GetName() const { return m_name; }

    // Each gives the index of what it added. A layer starts empty; its first state is its default.
    int AddParameter(std::string name, AnimatorControllerParameterType type);
    int AddLayer(std::string name);
    int AddState(int layer, std::string name, float length = 1.0f, bool loop = false);
    void SetDefaultState(int layer, int state);
    AnimatorTransition& AddTransition(int layer, int from, int to, float duration = 0.0f);
    AnimatorTransition& AddAnyStateTransition(int layer, int to, float duration = 0.0f);
    void AddBehaviour(int layer, int state, std::shared_ptr<StateMachineBehaviour> behaviour);
    // Fails with ArgumentOutOfRangeException for a layer or state that does not exist.
    AnimatorState& GetState(int layer, int state);

    const std::vector<AnimatorControllerParameter>& GetParameters() const { return m_parameters; }
    const std::vector<AnimatorLayer>& GetLayers() const { return m_layers; }
    AnimatorControllerParameter& GetParameter(int index) { return m_parameters.at(static_cast<std::size_t>(index)); }
    // The state of the layer with this short-name or full-path hash; -1 if none.
    int FindState(int layer, int32_t hash) const;

private:
    std::string m_name;
    std::vector<AnimatorControllerParameter> m_parameters;
    std::vector<AnimatorLayer> m_layers;
};

class Animator final : public Component {
public:
    enum class UpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };
    enum class CullingMode { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };

    Animator() = default;
    Animator(const Animator& other);

    // The fixed name hash: CRC-32 of the UTF-8 text, as a signed 32-bit value.
    static int32_t StringToHash(std::string_view name);

    const std::shared_ptr<AnimatorController>& GetRuntimeAnimatorController() const { return m_controller; }
    // Binds the graph (all layers to their default states, parameters to their defaults).
    void SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller);
    // A controller is bound.
    bool HasBoundGraph() const { return m_controller != nullptr; }
    bool IsInitialized() const { return HasBoundGraph(); }

    void SetTrigger(int32_t hash);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int32_t hash);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void SetBool(int32_t hash, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int32_t hash) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    void SetInteger(int32_t hash, int32_t value);
    void SetInteger(std::string_view name, int32_t value) { SetInteger(StringToHash(name), value); }
    int32_t GetInteger(int32_t hash) const;
    int32_t GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    void SetFloat(int32_t hash, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(int32_t hash) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    bool HasParameter(int32_t hash) const { return FindParameter(hash) >= 0; }

    int GetLayerCount() const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The destination while in transition; an empty info otherwise.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    UpdateMode GetUpdateMode() const { return m_updateMode; }
    void SetUpdateMode(UpdateMode mode) { m_updateMode = mode; }
    CullingMode GetCullingMode() const { return m_cullingMode; }
    void SetCullingMode(CullingMode mode) { m_cullingMode = mode; }
    // Whether disabling keeps the states and parameters (otherwise they reset).
    bool GetKeepAnimatorStateOnDisable() const { return m_keepStateOnDisable; }
    void SetKeepAnimatorStateOnDisable(bool keep) { m_keepStateOnDisable = keep; }

    // Advances by the step now (seconds, times the speed), enabled or not. The animator has no
    // frame hook of its own (the UI layer advances it), so this name hides nothing it uses.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
    void Update(float deltaTime);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
    // Jumps to the state; a layer of -1 means the first layer that has it. A normalised time
    // below 0 keeps the state's time when it is already current, else starts at 0.
    void Play(int32_t stateHash, int layer = -1, float normalizedTime = -1.0f);
    void Play(std::string_view state, int layer = -1, float normalizedTime = -1.0f) {
        Play(StringToHash(state), layer, normalizedTime);
    }
    // Blends to the state over a part of its clip length, or over seconds.
    void CrossFade(int32_t stateHash, float normalizedDuration, int layer = -1, float normalizedOffset = 0.0f);
    void CrossFade(std::string_view state, float normalizedDuration, int layer = -1, float normalizedOffset = 0.0f) {
        CrossFade(StringToHash(state), normalizedDuration, layer, normalizedOffset);
    }
    void CrossFadeInFixedTime(int32_t stateHash, float seconds, int layer = -1, float normalizedOffset = 0.0f);
    void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1, float normalizedOffset = 0.0f) {
        CrossFadeInFixedTime(StringToHash(state), seconds, layer, normalizedOffset);
    }
    // Back to the default states and parameter values.
    void Rebind();

    // Advanced by the UI layer each frame with the frame's scaled and unscaled steps.
    void AdvanceFrame(float scaledDelta, float unscaledDelta);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct LayerState {
        int current = 0;
        float time = 0.0f;
        int next = -1;
        float nextTime = 0.0f;
        float transitionTime = 0.0f;
        float transitionDuration = 0.0f;
    };
    struct ParameterValue {
        float f = 0.0f;
        int32_t i = 0;
        bool b = false;
    };

    int FindParameter(int32_t hash) const;
    void Advance(float delta);
    void AdvanceLayer(int index, float delta);
    bool ConditionsHold(const AnimatorTransition& transition, float normalisedTime, bool fromAnyState) const;
    void ConsumeTriggers(const AnimatorTransition& transition);
    void StartTransition(int layer, int destination, float duration, float offsetSeconds);
    AnimatorStateInfo InfoOf(int layer, int state, float time) const;
    void Enter(int layer, int state);
    void Exit(int layer, int state, float time);
    float Normalised(const AnimatorState& state, float time) const;
    void ApplyClips();
    static float ClipTime(const AnimatorState& state, float time);

    std::shared_ptr<AnimatorController> m_controller;
    std::vector<ParameterValue> m_values;
    std::vector<LayerState> m_layers;
    float m_speed = 1.0f;
    UpdateMode m_updateMode = UpdateMode::Normal;
    CullingMode m_cullingMode = CullingMode::AlwaysAnimate;
    bool m_keepStateOnDisable = false;
    bool m_registered = false;
};

}  // namespace kiln
