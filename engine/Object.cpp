/*
 * Gives each new or copied object its own life record and an atomically incremented id, starting
 * at 1.
 */
#include "engine/Object.h"

#include <atomic>

namespace kiln {

namespace {
std::atomic<int32_t> g_lastInstanceId{0};
}

Object::Object() : m_life(std::make_shared<detail::ObjectLife>()), m_instanceId(++g_lastInstanceId) {}

Object::Object(const Object&) : Object() {}

}  // namespace kiln
