/*
 * Appends curves to a clip, keeping them in the order they were added.
 */
#include "engine/ui/AnimationClip.h"

#include <algorithm>

namespace kiln {

void AnimationClip::AddCurve(std::string path, std::string property, AnimationCurve curve) {
    m_bindings.push_back({std::move(path), std::move(property), std::move(curve)});
}

}  // namespace kiln
