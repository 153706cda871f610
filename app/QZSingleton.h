#pragma once
// Base of the lazily created plain-object singletons. A type T derives from QZSingleton<T>,
// declares its one parameterless constructor non-public and befriends QZSingleton<T>; that
// rule is checked when the type is compiled, so creation cannot fail for it at run time.
// Main thread only.

#include <memory>
#include <string_view>
#include <type_traits>

#include "base/Exceptions.h"

namespace pitlune {

template <typename T>
class QZSingleton {
public:
    static constexpr std::string_view ErrorMessage =
        " must have a parameterless constructor and all constructors have to be NonPublic.";

    // The instance, created on first use. A failure of T's constructor reaches the caller and
    // leaves no instance, so the next call tries again.
    static T& Get() {
        static_assert(FollowsConstructorRule(),
                      "T must derive from QZSingleton<T>, have a parameterless constructor, make all its "
                      "constructors NonPublic and befriend QZSingleton<T> so that it can call the one it has.");
        if (!m_instance) {
            if (m_creating) {
                // T's constructor asked for its own instance: without this it would recurse forever.
                throw base::InvalidOperationException("A singleton was requested while it was being created.");
            }
            m_creating = true;
            try {
                m_instance.reset(new T());
            } catch (...) {
                m_creating = false;
                throw;
            }
            m_creating = false;
        }
        return *m_instance;
    }

    // Forgets the instance (destroying it); the next Get creates a new one.
    static void Destroy() { m_instance.reset(); }

    // T is derived from this base, cannot be made, copied or moved from outside, and has a
    // parameterless constructor that this base may call (checked here, where T's friendship
    // with this base counts).
    static constexpr bool FollowsConstructorRule() {
        if constexpr (!std::is_base_of_v<QZSingleton<T>, T>) {
            return false;
        } else {
            return !std::is_default_constructible_v<T> && !std::is_copy_constructible_v<T> &&
                   !std::is_move_constructible_v<T> && requires { new T(); };
        }
    }

    // Whether an instance is held; never creates one.
    static bool HasInstance() { return m_instance != nullptr; }

    QZSingleton(const QZSingleton&) = delete;
    QZSingleton& operator=(const QZSingleton&) = delete;

protected:
    QZSingleton() = default;
    ~QZSingleton() = default;

private:
    struct Deleter {
        void operator()(T* instance) const { delete instance; }
    };

    static inline std::unique_ptr<T, Deleter> m_instance;
    static inline bool m_creating = false;
};

}  // namespace pitlune
