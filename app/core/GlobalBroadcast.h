#pragma once
// The platform core's broadcast to every root scene object: a call of a method, by name, on
// every active component below the roots whose type registered a method of that name.
// Components without such a method are passed over without error.
//
//     GlobalBroadcast::Register<Garage>("OnLanguageChanged", &Garage::OnLanguageChanged);
//     GlobalBroadcast::GlobalBroadcastMessage("OnLanguageChanged", std::any{});

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace pitlune {

class GlobalBroadcast {
public:
    using Method = std::function<bool(kiln::Component&, const std::any&)>;

    template <typename T>
    static void Register(const std::string& name, void (T::*method)(const std::any&)) {
        Methods()[name].push_back([method](kiln::Component& component, const std::any& parameter) {
            T* target = dynamic_cast<T*>(&component);
            if (target == nullptr) return false;
            (target->*method)(parameter);
            return true;
        });
    }
    // Gives the number of calls made.
    static int GlobalBroadcastMessage(const std::string& sMethodName, const std::any& parameter);

private:
    static std::map<std::string, std::vector<Method>>& Methods();
};

}  // namespace pitlune
