#pragma once
// The base of everything the engine owns (scene objects and their components), and Ref<T>,
// the reference that game code keeps to them across frames.
//
// An object dies when it is destroyed: from then on it reads as absent through every Ref,
// though its memory stays until the end of the frame, so code further up the call stack
// that still holds a plain pointer may finish what it was doing. A plain pointer must not
// be kept past the frame; a Ref may be kept for as long as one likes, even past the engine.

#include "base/Exceptions.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace kiln {

// Raised where code reaches through a null or destroyed reference; game code catches it
// like any other null dereference of an engine object.
using NullReferenceException = base::NullReferenceException;

namespace detail {
// Shared by an object and every Ref to it, so a Ref can tell whether the object still lives
// without touching the object's memory.
struct ObjectLife {
    bool alive = true;
};
}  // namespace detail

class Object {
public:
    virtual ~Object() = default;
    Object& operator=(const Object&) = delete;

    // Unique within the process, never reused.
    int32_t GetInstanceID() const { return m_instanceId; }
    // False once the object has been destroyed.
    bool IsAlive() const { return m_life->alive; }

protected:
    Object();
    // A copy is a new object: it gets its own identity and life.
    Object(const Object&);

private:
    friend class Engine;
    template <typename T>
    friend class Ref;

    void MarkDead() { m_life->alive = false; }

    std::shared_ptr<detail::ObjectLife> m_life;
    int32_t m_instanceId;
};

// True for a live object; false for null and for a destroyed one.
inline bool IsAlive(const Object* object) { return object != nullptr && object->IsAlive(); }

namespace detail {
template <typename T>
const Object* AsObject(const T* pointer) {
    if constexpr (std::is_base_of_v<Object, T>) {
        return pointer;
    } else {
        return dynamic_cast<const Object*>(pointer);
    }
}
}  // namespace detail

// A reference to an engine object (or to an interface that a component implements) that
// turns null when the object is destroyed: game code tests a reference against null to
// learn whether its object is gone.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: null converts implicitly, so `ref = nullptr` clears it
    Ref(T* pointer) { Reset(pointer); }  // NOLINT: a pointer converts implicitly
    Ref(T& object) { Reset(&object); }   // NOLINT
    template <typename U>
        requires(std::convertible_to<U*, T*> && !std::is_same_v<U, T>)
    Ref(const Ref<U>& other) : m_pointer(other.m_pointer), m_life(other.m_life) {}  // NOLINT

    // The object, or null when there is none or it has been destroyed.
    T* Get() const { return m_life && m_life->alive ? m_pointer : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }

    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    void Reset(T* pointer = nullptr) {
        m_pointer = pointer;
        m_life.reset();
        if (pointer == nullptr) return;
        const Object* object = detail::AsObject(pointer);
        if (object == nullptr) {
            throw base::ArgumentException("A Ref can only name an engine object.", "pointer");
        }
        m_life = object->m_life;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    template <typename U>
    friend class Ref;

    T& Checked() const {
        T* pointer = Get();
        if (pointer == nullptr) throw NullReferenceException();
        return *pointer;
    }

    T* m_pointer = nullptr;
    std::shared_ptr<detail::ObjectLife> m_life;
};

}  // namespace kiln
