#pragma once
// A base for scene components that keeps, per component type, every live instance: code
// enumerates them without searching the scene. T is the deriving type:
//
//     class Spawner : public EnumeratedBehaviour<Spawner> { ... };
//     for (Spawner* spawner : Spawner::AllInstances()) ...
//
// An instance joins when it wakes and leaves when it is destroyed; a derived type that
// overrides Awake or OnDestroy calls the base. Main thread only.

#include <algorithm>
#include <vector>

#include "base/Exceptions.h"
#include "engine/Component.h"

namespace pitlune {

template <typename T>
class EnumeratedBehaviour : public kiln::Component {
public:
    // The live instances, in no order callers may rely on.
    static const std::vector<T*>& AllInstances() { return s_components; }
    // Fails with InvalidOperationException when there is none.
    static T& First() {
        if (s_components.empty()) throw base::InvalidOperationException("Sequence contains no elements");
        return *s_components.front();
    }

    void Awake() override {
        T* self = static_cast<T*>(this);
        if (std::find(s_components.begin(), s_components.end(), self) == s_components.end()) s_components.push_back(self);
    }
    void OnDestroy() override { std::erase(s_components, static_cast<T*>(this)); }

protected:
    static inline std::vector<T*> s_components;
};

}  // namespace pitlune
