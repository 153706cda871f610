#pragma once
// Names of animator parameters with their hash computed once, and UI states named by the
// animator trigger or parameter that shows them.

#include "engine/ui/Animator.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace pitlune {

// A parameter's name and the animation system's hash of it. Two infos are equal when their
// names are (exactly, case-sensitive); the hash takes no part.
struct AnimatorInfo {
    AnimatorInfo() = default;
    AnimatorInfo(std::string name)  // NOLINT(google-explicit-constructor): built from a name like a text
        : Name(std::move(name)), Hash(kiln::Animator::StringToHash(Name)) {}
    AnimatorInfo(const char* name) : AnimatorInfo(std::string(name)) {}  // NOLINT

    // After designer data was loaded: the hash follows the stored name.
    void OnAfterDeserialize() { Hash = kiln::Animator::StringToHash(Name); }
    void OnBeforeSerialize() {}

    // The text hash of the name (0 for none), for hashed containers.
    std::size_t GetHashCode() const { return Name.empty() ? 0 : std::hash<std::string>()(Name); }

    friend bool operator==(const AnimatorInfo& a, const AnimatorInfo& b) { return a.Name == b.Name; }

    std::string Name;
    int32_t Hash = 0;
};

// A UI state named by the animator parameter that shows it; the empty state has no name and
// hash 0.
struct StateWithAnimator {
    StateWithAnimator() = default;
    StateWithAnimator(AnimatorInfo info) : Info(std::move(info)) {}  // NOLINT(google-explicit-constructor)
    StateWithAnimator(std::string name) : Info(std::move(name)) {}   // NOLINT(google-explicit-constructor)

    const std::string& Name() const { return Info.Name; }
    int32_t Hash() const { return Info.Hash; }
    std::size_t GetHashCode() const { return Info.GetHashCode(); }

    friend bool operator==(const StateWithAnimator& a, const StateWithAnimator& b) { return a.Info == b.Info; }

    AnimatorInfo Info;
};

}  // namespace pitlune
