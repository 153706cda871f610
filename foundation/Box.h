#pragma once
// An observable value: every SetValue stores the value and then calls each listener with
// it, without comparing it with the value held before (setting the same value again
// notifies again).
//
// Listeners may be added and removed from any thread, also while a SetValue is calling
// them: a notification calls the listeners as they stood when it began. The value itself
// is not guarded; one thread at a time sets and reads it.

#include <functional>
#include <utility>

#include "base/Event.h"

namespace pitlune {

template <typename T>
class IReadOnlyBox {
public:
    // A listener receives its own copy of the value just set.
    using ValueChangeHandler = std::function<void(T)>;

    virtual ~IReadOnlyBox() = default;

    // Appends the listener; keep the handle to remove it. A listener added twice is called
    // twice per set, until both of its handles are removed.
    [[nodiscard("keep the handle to remove the listener")]] virtual base::EventHandle AddOnValueChangedCallback(
        ValueChangeHandler handler) = 0;
    // Removes the listener of the handle; a handle of no listener (or one removed already) does nothing.
    virtual void RemoveOnValueChangedCallback(base::EventHandle& handle) = 0;
    virtual const T& Value() const = 0;
    virtual void ClearOnValueChangedCallbacks() = 0;
};

template <typename T>
class IBox : public IReadOnlyBox<T> {
public:
    virtual void SetValue(T value) = 0;
};

template <typename T>
class Box : public IBox<T> {
public:
    using ValueChangeHandler = typename IReadOnlyBox<T>::ValueChangeHandler;

    Box() = default;
    explicit Box(T value) : m_value(std::move(value)) {}

    // Stores the value first, then calls the listeners with it (a listener that sets the box
    // again does not change what the later listeners of this call receive). A listener that throws stops the notification and the
    // exception reaches the caller, with the new value kept.
    void SetValue(T value) override {
        m_value = value;
        OnValueChanged.Invoke(value);
    }

    base::EventHandle AddOnValueChangedCallback(ValueChangeHandler handler) override {
        return OnValueChanged.Subscribe(std::move(handler));
    }
    void RemoveOnValueChangedCallback(base::EventHandle& handle) override { handle.Unsubscribe(); }
    const T& Value() const override { return m_value; }
    void ClearOnValueChangedCallbacks() override { OnValueChanged.Clear(); }

private:
    base::Event<T> OnValueChanged;
    T m_value{};
};

}  // namespace pitlune
