#pragma once
// Base of the scene-object singletons (the composition root, the platform core and the
// platform facades). The one instance of T is found in the loaded scenes, or made from a
// template registered with the engine's resources, or made from nothing; it then bears T's
// full type name and survives scene loads. Main thread only.
//
//     class QuarnStore : public QuarnSingleton<QuarnStore> { ... };
//     QuarnStore* store = QuarnStore::Get();   // none after Destroy until Create
//
// The scene object and the template search use FullTypeNameOf<T>() (app/FullTypeName.h).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/FullTypeName.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace pitlune {

// What every QuarnSingleton<T> shares, whatever T is.
class QuarnSingletonBase : public kiln::Component {
public:
    // The device facts the template search reads; the platform core installs its own tests.
    struct DeviceFacts {
        std::function<bool()> isDeviceTV;
        std::function<bool()> isDevelopmentBuild;
    };
    // Empty tests restore the defaults: not a television, and the engine's development flag.
    static void SetDeviceFacts(DeviceFacts facts);

    // The template names tried for a type, in order: "DebugAndroidTV" (television and
    // development build), "AndroidTV" (television), "DebugAndroid" (development build),
    // "Android", "Debug" (development build), then the bare name.
    static std::vector<std::string> TemplateNames(std::string_view typeName, bool isDeviceTV, bool isDevelopmentBuild);

protected:
    QuarnSingletonBase() = default;
    QuarnSingletonBase(const QuarnSingletonBase& other) = default;

    // Copies the first template that loads, or makes an empty object bearing the name.
    // Returns the new scene object.
    static kiln::GameObject& MakeObject(kiln::Engine& engine, const std::string& typeName, bool& fromTemplate);
    // Names the instance's scene object and keeps it through scene loads.
    static void Adopt(kiln::Component& instance, const std::string& typeName);
};

template <typename T>
class QuarnSingleton : public QuarnSingletonBase {
public:
    // The instance: the one held while it lives, else the first active T in the loaded scenes,
    // else, when lazy creation is allowed, a new one (from a template or from nothing). Lazy
    // creation is allowed once, when the type is first used, and again after Create().
    static T* Get();
    // True when an instance is held and alive; never looks one up.
    static bool Exists() { return static_cast<bool>(g_instance); }
    // Allows creation when no instance is held, then returns T::Get() (a type may hide Get).
    static T* Create();
    // Destroys the instance's scene object at once and forgets it; in every case forbids lazy
    // creation until Create().
    static void Destroy();
    // Registers this component as the instance when none is held; ignored otherwise.
    void SetInstance();

    static bool LazyCreate() { return g_bLazyCreate; }
    static void SetLazyCreate(bool lazyCreate) { g_bLazyCreate = lazyCreate; }

    static const std::string& FullTypeName();

protected:
    QuarnSingleton() = default;
    QuarnSingleton(const QuarnSingleton& other) = default;

private:
    static inline kiln::Ref<T> g_instance;
    static inline bool g_bLazyCreate = true;
    static inline uint64_t g_missedAt = 0;  // the engine's hierarchy version at the last search that found nothing
};

template <typename T>
const std::string& QuarnSingleton<T>::FullTypeName() {
    return FullTypeNameOf<T>();
}

template <typename T>
T* QuarnSingleton<T>::Get() {
    static_assert(std::is_base_of_v<QuarnSingleton<T>, T>, "T must derive from QuarnSingleton<T>.");
    if (T* held = g_instance.Get()) {
        return held;
    }
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    if (engine == nullptr) {
        return nullptr;
    }
    // A search that found nothing stays true until the scenes change.
    if (!g_bLazyCreate && g_missedAt == engine->GetHierarchyVersion()) {
        return nullptr;
    }
    T* found = engine->FindObjectOfType<T>();
    if (found != nullptr) {
        g_bLazyCreate = false;
    } else if (!g_bLazyCreate) {
        g_missedAt = engine->GetHierarchyVersion();
    } else {
        g_bLazyCreate = false;
        bool fromTemplate = false;
        kiln::GameObject& object = MakeObject(*engine, FullTypeName(), fromTemplate);
        found = fromTemplate ? object.GetComponent<T>() : &object.AddComponent<T>();
    }
    // T's own Awake may already have looked itself up while it was being made.
    if (T* held = g_instance.Get()) {
        return held;
    }
    g_instance = found;
    if (found != nullptr) {
        Adopt(*found, FullTypeName());
    }
    return found;
}

template <typename T>
T* QuarnSingleton<T>::Create() {
    if (!g_instance) {
        g_bLazyCreate = true;
    }
    return T::Get();
}

template <typename T>
void QuarnSingleton<T>::Destroy() {
    if (T* held = g_instance.Get()) {
        // At once, not at the end of the frame, so that no lookup in the meantime finds the
        // doomed instance again and holds it.
        kiln::DestroyImmediate(&held->GetGameObject());
    }
    g_instance = nullptr;
    g_bLazyCreate = false;
}

template <typename T>
void QuarnSingleton<T>::SetInstance() {
    if (g_instance) {
        return;
    }
    T* self = static_cast<T*>(this);
    g_instance = self;
    Adopt(*self, FullTypeName());
}

}  // namespace pitlune
