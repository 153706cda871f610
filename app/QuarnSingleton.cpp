/*
 * Supplies the parts of the scene singletons that don't depend on their type. When a lookup finds
 * no instance, MakeObject builds a scene object from the first matching template or from nothing,
 * and Adopt then names and keeps it. The device tests shared here decide which template names are
 * tried.
 */
#include "app/QuarnSingleton.h"

#include <memory>
#include <utility>

#include "engine/Resources.h"

namespace pitlune {

namespace {

QuarnSingletonBase::DeviceFacts& Facts() {
    static QuarnSingletonBase::DeviceFacts facts;
    return facts;
}

bool IsDeviceTV() {
    const auto& test = Facts().isDeviceTV;
    return test && test();
}

bool IsDevelopmentBuild(const kiln::Engine& engine) {
    const auto& test = Facts().isDevelopmentBuild;
    return test ? test() : engine.GetApplication().IsDevelopmentBuild();
}

}  // namespace

// Replaces both tests together, so one left empty returns to its default. Objects already made are
// unaffected.
void QuarnSingletonBase::SetDeviceFacts(DeviceFacts facts) { Facts() = std::move(facts); }

std::vector<std::string> QuarnSingletonBase::TemplateNames(std::string_view typeName, bool isDeviceTV,
                                                           bool isDevelopmentBuild) {
    std::vector<std::string> names;
    const std::string base(typeName);
    // The most specific name comes first. A development build on a phone tries "XDebugAndroid",
    // "XAndroid", "XDebug", "X" for type X.
    if (isDeviceTV && isDevelopmentBuild) names.push_back(base + "DebugAndroidTV");
    if (isDeviceTV) names.push_back(base + "AndroidTV");
    if (isDevelopmentBuild) names.push_back(base + "DebugAndroid");
    names.push_back(base + "Android");
    if (isDevelopmentBuild) names.push_back(base + "Debug");
    names.push_back(base);
    return names;
}

kiln::GameObject& QuarnSingletonBase::MakeObject(kiln::Engine& engine, const std::string& typeName,
                                                 bool& fromTemplate) {
    for (const std::string& name : TemplateNames(typeName, IsDeviceTV(), IsDevelopmentBuild(engine))) {
        if (std::shared_ptr<kiln::Prefab> prefab = engine.GetResources().Load<kiln::Prefab>(name)) {
            // Tells the caller to look for its component on the copy instead of adding one.
            fromTemplate = true;
            return engine.Instantiate(*prefab);
        }
    }
    fromTemplate = false;
    return engine.CreateGameObject(typeName);
}

void QuarnSingletonBase::Adopt(kiln::Component& instance, const std::string& typeName) {
    kiln::GameObject& object = instance.GetGameObject();
    // Needed for template copies and instances found in a scene, as MakeObject names only the
    // empty object.
    object.SetName(typeName);
    kiln::Engine& engine = instance.GetEngine();
    if (engine.GetApplication().IsPlaying()) {
        engine.DontDestroyOnLoad(&object);
    }
}

}  // namespace pitlune
