#pragma once
// Keeps its scene object alive across scene loads.

#include "engine/Component.h"

namespace pitlune {

class DontDestroy : public kiln::Component {
public:
    void Awake() override;
};

}  // namespace pitlune
