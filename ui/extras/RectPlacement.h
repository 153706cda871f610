#pragma once
// Placing a UI rectangle at a position without fighting its layout: a rectangle's transform
// takes its x and y from the anchored position at every layout, so a position is written
// through the anchored position (the z stays on the transform).

#include "engine/Math.h"

namespace kiln {
class RectTransform;
}

namespace pitlune {

// The rectangle's local position (in its parent's space) becomes the given one.
void SetRectLocalPosition(kiln::RectTransform& rect, kiln::Vector3 position);
// The rectangle's world position becomes the given one.
void SetRectWorldPosition(kiln::RectTransform& rect, kiln::Vector3 position);

}  // namespace pitlune
