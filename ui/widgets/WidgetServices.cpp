/*
 * Keeps one process-wide set of accessors and answers the widgets' questions through it, with a
 * fixed default wherever an accessor is empty.
 */
#include "ui/widgets/WidgetServices.h"


namespace pitlune {

namespace {
WidgetServices& Installed() {
    // Built on first use, so queries work before any Install: flags are false, pointers null and
    // the time is the device's.
    static WidgetServices services;
    return services;
}

template <typename T>
T* Call(const std::function<T*()>& f) {
    return f ? f() : nullptr;
}
}  // namespace

// Replaces the whole set: an accessor left empty in the new one is not carried over from the old.
void WidgetServices::Install(WidgetServices services) { Installed() = std::move(services); }

const WidgetServices& WidgetServices::Current() { return Installed(); }

base::DateTime WidgetServices::ServerTime() {
    const auto& f = Current().serverTime;
    return f ? f() : base::DateTime::UtcNow();
}

bool WidgetServices::IsFtueRunning() {
    const auto& f = Current().isFtueRunning;
    return f && f();
}

QuarnBackend* WidgetServices::Backend() { return Call(Current().backend); }

bool WidgetServices::IsInternetAvailable() {
    const auto& f = Current().isInternetAvailable;
    return f && f();
}

QuarnScreenManager* WidgetServices::ScreenManager() { return Call(Current().screenManager); }

Palette* WidgetServices::GamePalette() { return Call(Current().palette); }

kiln::GameObject* WidgetServices::ShowroomRoot() { return Call(Current().showroomRoot); }

}  // namespace pitlune
