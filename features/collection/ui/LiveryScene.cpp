/*
 * Applies a livery to scene objects: one component switches child objects on or off by name, the
 * other hands the built material to a mesh renderer at start.
 */
#include "features/collection/ui/LiveryScene.h"

#include "engine/GameObject.h"
#include "engine/SceneEffects.h"
#include "features/collection/ui/LiveryMaterial.h"

#include <string>
#include <vector>

namespace pitlune {

void LiveryFloatingDecals::SetFloatingDecalsFromLivery(const LiverySettings* design) {
    const std::vector<kiln::GameObject*> children = GetGameObject().GetChildren();
    std::vector<std::string> names;
    names.reserve(children.size());
    for (const kiln::GameObject* child : children) names.push_back(child->GetName());
    // The lists run in step: shown[i] answers for names[i], which came from children[i].
    const std::vector<bool> shown = FloatingDecalsShown(names, design);
    for (std::size_t i = 0; i < children.size(); ++i) children[i]->SetActive(shown[i]);
}

void SetMaterialFromLivery::Start() {
    if (m_livery && m_renderer) m_renderer->sharedMaterial = m_livery->FinalMaterial();
}

}  // namespace pitlune
