#pragma once
// Clips that drive float properties. A clip holds curves, each naming a scene object by its
// path below the animator's object ("" for that object itself, "Panel/Icon" further down) and
// a property by name; an animator state that has a clip writes the curves' values at the
// state's time after every advance (looping states wrap the time, others hold the last key).
// During a transition the two states' values are blended by how far the transition has run.
//
// A component takes animated values by implementing IAnimatedProperties; the first component
// on the target object that accepts the property gets the value.
//
//     auto clip = std::make_shared<AnimationClip>("Fade", 0.5f);
//     clip->AddCurve("", "alpha", AnimationCurve::Linear(0, 0, 0.5f, 1));
//     controller.GetState(0, fadeState).clip = clip;

#include "engine/ui/AnimationCurve.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

class GameObject;

class AnimationClip {
public:
    struct Binding {
        std::string path;
        std::string property;
        AnimationCurve curve;
    };

    explicit AnimationClip(std::string name = {}, float length = 1.0f) : m_name(std::move(name)), m_length(length) {}
    const std::string& GetName() const { return m_name; }
    float GetLength() const { return m_length; }
    void AddCurve(std::string path, std::string property, AnimationCurve curve);
    const std::vector<Binding>& GetBindings() const { return m_bindings; }

private:
    std::string m_name;
    float m_length;
    std::vector<Binding> m_bindings;
};

// Implemented by components whose floats clips may drive.
class IAnimatedProperties {
public:
    // True when the component has the property (and took the value).
    virtual bool SetAnimatedFloat(std::string_view property, float value) = 0;

protected:
    ~IAnimatedProperties() = default;
};

}  // namespace kiln
