#pragma once
// What a progress bar reads of the thing whose progress it shows: the fraction done now and
// the event that carries each new fraction. The boot's progress (boot/) implements it, so
// the widgets need not know the boot.

#include "base/Event.h"

namespace pitlune {

class IProgressSource {
public:
    IProgressSource() = default;
    IProgressSource(IProgressSource&&) = default;
    IProgressSource& operator=(IProgressSource&&) = default;
    virtual ~IProgressSource() = default;

    // The fraction done, 0 to 1.
    virtual float Progress() const = 0;

    // Raised with the new fraction; each listener is added while its widget is enabled.
    base::Event<float> OnValueChanged;
};

}  // namespace pitlune
