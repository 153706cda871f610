#pragma once
// One process-wide T, made with T's public parameterless constructor before its first use and
// never replaced: StaticSingleton<Settings>::Instance(). Main thread only.

#include <type_traits>

namespace pitlune {

template <typename T>
class StaticSingleton {
public:
    static_assert(std::is_default_constructible_v<T>, "T must have a public parameterless constructor.");

    static T& Instance() {
        static T s_instance;
        return s_instance;
    }

private:
    StaticSingleton() = default;
};

}  // namespace pitlune
