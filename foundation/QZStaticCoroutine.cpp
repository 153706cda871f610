/*
 * Keeps one runner component behind the reference in Instance and routes the static calls to it.
 * Start goes through Get, which may find or make a runner and is the one place that stores it. The
 * stopping functions go through Existing, so they leave the engine unchanged when no runner is
 * held.
 */
#include "foundation/QZStaticCoroutine.h"

#include <utility>

#include "engine/Engine.h"

namespace pitlune {

kiln::Ref<QZStaticCoroutine>& QZStaticCoroutine::Instance() {
    static kiln::Ref<QZStaticCoroutine> instance;
    return instance;
}

QZStaticCoroutine* QZStaticCoroutine::Existing() {
    QZStaticCoroutine* runner = Instance().Get();
    // A runner of an engine that is no longer the current one does not count.
    if (runner != nullptr && &runner->GetEngine() != kiln::Engine::TryCurrent()) {
        return nullptr;
    }
    return runner;
}

QZStaticCoroutine& QZStaticCoroutine::Get() {
    if (QZStaticCoroutine* runner = Existing()) {
        return *runner;
    }
    kiln::Engine& engine = kiln::Engine::Current();
    QZStaticCoroutine* runner = engine.FindObjectOfType<QZStaticCoroutine>();
    if (runner == nullptr) {
        kiln::GameObject& object = engine.CreateGameObject(kObjectName);
        engine.DontDestroyOnLoad(&object);
        runner = &object.AddComponent<QZStaticCoroutine>();
    }
    // Stored whether the runner was found or made, so the next call returns at the check above
    // without searching the scenes.
    Instance() = kiln::Ref<QZStaticCoroutine>(runner);
    return *runner;
}

kiln::Coroutine QZStaticCoroutine::Start(kiln::Task routine) { return Get().StartCoroutine(std::move(routine)); }

void QZStaticCoroutine::Stop(kiln::Coroutine routine) {
    if (QZStaticCoroutine* runner = Existing()) {
        runner->StopCoroutine(routine);
    }
}

void QZStaticCoroutine::ImmediatelyStopAllCoroutines() {
    if (QZStaticCoroutine* runner = Existing()) {
        runner->StopAllCoroutines();
    }
}

void QZStaticCoroutine::OnDestroy() { StopAllCoroutines(); }

void QZStaticCoroutine::OnApplicationQuit() { StopAllCoroutines(); }

}  // namespace pitlune
