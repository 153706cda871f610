#include "app/QuarnSingleton.h"

#include <cxxabi.h>

#include <cstdlib>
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

void QuarnSingletonBase::SetDeviceFacts(DeviceFacts facts) { Facts() = std::move(facts); }

std::vector<std::string> QuarnSingletonBase::TemplateNames(std::string_view typeName, bool isDeviceTV,
                                                           bool isDevelopmentBuild) {
    std::vector<std::string> names;
    const std::string base(typeName);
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
            fromTemplate = true;
            return engine.Instantiate(*prefab);
        }
    }
    fromTemplate = false;
    return engine.CreateGameObject(typeName);
}

void QuarnSingletonBase::Adopt(kiln::Component& instance, const std::string& typeName) {
    kiln::GameObject& object = instance.GetGameObject();
    object.SetName(typeName);
    kiln::Engine& engine = instance.GetEngine();
    if (engine.GetApplication().IsPlaying()) {
        engine.DontDestroyOnLoad(&object);
    }
}

std::string QuarnSingletonBase::NameFromCompiler(const char* mangledName) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangledName, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangledName;
    std::string dotted;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "::") == 0) {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    // Names the original's type system has no counterpart for.
    constexpr std::string_view kAnonymous = "(anonymous namespace).";
    for (std::size_t at = dotted.find(kAnonymous); at != std::string::npos; at = dotted.find(kAnonymous)) {
        dotted.erase(at, kAnonymous.size());
    }
    constexpr std::string_view kOwnNamespace = "pitlune.";
    if (dotted.starts_with(kOwnNamespace)) dotted.erase(0, kOwnNamespace.size());
    return dotted;
}

}  // namespace pitlune
