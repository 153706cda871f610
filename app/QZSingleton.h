#pragma once
// Base of the lazily created plain-object singletons. A type T derives from QZSingleton<T>,
// has exactly one constructor, non-public and without parameters, and befriends
// QZSingleton<T> so that Get can call it. Main thread only.
//
//     class PoolManager : public QZSingleton<PoolManager> {
//         friend class QZSingleton<PoolManager>;
//         PoolManager() = default;
//     };
//
// The constructor rule is checked where it can be exact, when Get is compiled: T derives from
// this base, has no public parameterless, copy or move constructor, and has a parameterless
// one that this base may call. What a compiler cannot see (a public constructor with
// parameters, a further non-public constructor) is caught when it is used: every T not made by
// Get fails with InvalidOperationException, its message T's full name followed by ErrorMessage.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "app/FullTypeName.h"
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
        static_assert(std::is_base_of_v<QZSingleton<T>, T>,
                      "T must derive from QZSingleton<T>: it must have a parameterless constructor and all "
                      "constructors have to be NonPublic.");
        static_assert(!std::is_default_constructible_v<T> && !std::is_copy_constructible_v<T> &&
                          !std::is_move_constructible_v<T>,
                      "T must have a parameterless constructor and all constructors have to be NonPublic.");
        static_assert(CanMake(),
                      "T must have a parameterless constructor and all constructors have to be NonPublic "
                      "(and befriend QZSingleton<T>, which calls it).");
        if (!m_instance) {
            if (m_creating) {
                // T's constructor asked for its own instance: without this it would recurse forever.
                throw base::InvalidOperationException("A singleton was requested while it was being created.");
            }
            m_creating = true;
            m_admitted = true;
            try {
                m_instance.reset(new T());
            } catch (...) {
                m_creating = false;
                m_admitted = false;
                throw;
            }
            m_creating = false;
        }
        return *m_instance;
    }

    // Forgets the instance (destroying it); the next Get creates a new one.
    static void Destroy() { m_instance.reset(); }

    // The compile-time part of the constructor rule (see above).
    static constexpr bool FollowsConstructorRule() {
        if constexpr (!std::is_base_of_v<QZSingleton<T>, T>) {
            return false;
        } else {
            return !std::is_default_constructible_v<T> && !std::is_copy_constructible_v<T> &&
                   !std::is_move_constructible_v<T> && CanMake();
        }
    }

    // Whether an instance is held; never creates one.
    static bool HasInstance() { return m_instance != nullptr; }

    QZSingleton(const QZSingleton&) = delete;
    QZSingleton& operator=(const QZSingleton&) = delete;

protected:
    // Runs first in every constructor of T: only the one call Get makes is let through.
    QZSingleton() {
        if (!std::exchange(m_admitted, false)) {
            throw base::InvalidOperationException(FullTypeNameOf<T>() + std::string(ErrorMessage));
        }
    }
    ~QZSingleton() = default;

private:
    struct Deleter {
        void operator()(T* instance) const { delete instance; }
    };

    // Checked here, where T's friendship with this base counts.
    static constexpr bool CanMake() {
        return requires { new T(); };
    }

    static inline std::unique_ptr<T, Deleter> m_instance;
    static inline bool m_creating = false;
    static inline bool m_admitted = false;  // the next T constructed is the one Get makes
};

}  // namespace pitlune
