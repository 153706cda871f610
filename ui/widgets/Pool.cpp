/*
 * Keeps idle copies of a template on a last-in, first-out stack, so the object pushed last is
 * handed out first. Awake fills the stack through MakeObject, TryGet pops from it and calls
 * MakeObject when nothing live is left, and Push puts objects back. OnDestroy itself destroys just
 * the copies lying on the stack at that moment.
 */
#include "ui/widgets/Pool.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

#include <algorithm>

namespace pitlune {

void Pool::Awake() {
    _created = 0;
    for (int32_t i = 0; i < _initialCapacity; ++i) MakeObject();
}

void Pool::OnDestroy() {
    for (const auto& entry : _available) {
        if (kiln::GameObject* object = entry.Get()) kiln::Destroy(object);
    }
    _available.clear();
    _created = 0;
}

kiln::GameObject* Pool::MakeObject() {
    // Counted before the template check, so a call that throws still raises the count.
    ++_created;
    kiln::GameObject* prefab = _prefab.Get();
    if (prefab == nullptr) throw base::NullReferenceException("The pool " + GetName() + " has no template.");
    kiln::GameObject& copy = GetEngine().Instantiate(*prefab, &GetGameObject());
    copy.SetName(base::Format("{0}_{1:D2}", copy.GetName(), _created));
    copy.SetActive(false);
    _available.emplace_back(&copy);
    return &copy;
}

bool Pool::TryGet(kiln::GameObject*& obj) {
    // Entries destroyed since their push are dropped on the way to a live one.
    while (!_available.empty() && _available.back().Get() == nullptr) _available.pop_back();
    // MakeObject leaves its copy on the stack, so back() below is valid either way.
    if (_available.empty()) MakeObject();
    obj = _available.back().Get();
    _available.pop_back();
    obj->SetActive(true);
    return true;
}

void Pool::Push(kiln::GameObject* obj) {
    if (!kiln::IsAlive(obj)) {
        kiln::Debug::LogWarning(k_nullPushWarning);
        return;
    }
    const bool already =
        std::any_of(_available.begin(), _available.end(), [&](const auto& entry) { return entry.Get() == obj; });
    if (already) {
        kiln::Debug::LogWarning(std::string(k_repeatedPushWarning) + " (" + obj->GetName() + ")");
        return;
    }
    obj->SetActive(false);
    _available.emplace_back(obj);
}

}  // namespace pitlune
