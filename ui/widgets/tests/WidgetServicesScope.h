#pragma once
// The process-wide services widget tests install (the widgets' services, the text look-up),
// reset when the fixture that holds this ends, so a failed assertion leaks nothing into the
// next test.

#include "ui/widgets/QuarnText.h"
#include "ui/widgets/WidgetServices.h"

#include <functional>
#include <string>
#include <string_view>

namespace pitlune::widgettest {

class WidgetServicesScope {
public:
    WidgetServicesScope() = default;
    WidgetServicesScope(const WidgetServicesScope&) = delete;
    WidgetServicesScope& operator=(const WidgetServicesScope&) = delete;
    ~WidgetServicesScope() {
        WidgetServices::Install({});
        QuarnText::SetLocalisationSystem(nullptr, nullptr);
    }

    void Widgets(WidgetServices services) { WidgetServices::Install(std::move(services)); }
    // The text look-up of every widget; each key counts as present unless a check is given.
    void Texts(std::function<std::string(std::string_view)> localise,
               std::function<bool(std::string_view)> keyCheck = [](std::string_view) { return true; }) {
        QuarnText::SetLocalisationSystem(std::move(localise), std::move(keyCheck));
    }
};

}  // namespace pitlune::widgettest
