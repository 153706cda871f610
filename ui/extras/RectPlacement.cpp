/*
 * Places a rectangle by shifting its anchored position by the distance still missing; a world
 * position is first turned into the parent's space.
 */
#include "ui/extras/RectPlacement.h"

#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"

namespace pitlune {

void SetRectLocalPosition(kiln::RectTransform& rect, kiln::Vector3 position) {
    kiln::Transform& transform = rect.GetTransform();
    const kiln::Vector3 current = transform.GetLocalPosition();
    const kiln::Vector2 anchored = rect.GetAnchoredPosition();
    // With local x 10, anchored x 4 and a wanted x of 25, the anchored x becomes 4 + 15 = 19.
    rect.SetAnchoredPosition({anchored.x + (position.x - current.x), anchored.y + (position.y - current.y)});
    const kiln::Vector3 placed = transform.GetLocalPosition();
    if (placed.z != position.z) transform.SetLocalPosition({placed.x, placed.y, position.z});
}

void SetRectWorldPosition(kiln::RectTransform& rect, kiln::Vector3 position) {
    const kiln::Transform* parent = rect.GetTransform().GetParent();
    SetRectLocalPosition(rect, parent != nullptr ? parent->InverseTransformPoint(position) : position);
}

}  // namespace pitlune
