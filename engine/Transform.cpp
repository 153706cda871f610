/*
 * Stores local values and derives world values from them on demand. Local setters stamp the
 * transform through Invalidate, and the world setters convert into the parent's space and then use
 * the local ones, so they are stamped the same way. Reads compare versions along the parent chain
 * and rebuild a matrix only when it is out of date. The hierarchy itself is held by the game
 * objects, to which the parent and child functions forward.
 */
#include "engine/Transform.h"

#include "engine/GameObject.h"

#include <algorithm>

namespace kiln {

Transform* Transform::GetParent() const {
    GameObject* parent = m_object->GetParent();
    return parent != nullptr ? &parent->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    m_object->SetParent(parent != nullptr ? &parent->GetGameObject() : nullptr, worldPositionStays);
}

std::size_t Transform::GetChildCount() const { return m_object->GetChildCount(); }

Transform& Transform::GetChild(std::size_t index) const { return m_object->GetChild(index).GetTransform(); }

Transform& Transform::GetRoot() const { return m_object->GetRoot().GetTransform(); }

void Transform::Invalidate() {
    // Moving the shared counter makes every transform recheck its version at its next read, which
    // is how descendants notice the change without being visited.
    m_stamp = ++s_changes;
    m_hasChanged = true;
}

uint64_t Transform::RefreshVersion() const {
    const Transform* parent = GetParent();
    const uint64_t above = parent != nullptr ? parent->GetVersion() : 0;
    // With stamps 9 on the root, 4 on the parent and 6 here, the version is 9.
    m_version = std::max(m_stamp, above);
    m_versionCheckedAt = s_changes;
    return m_version;
}

void Transform::SetHasChanged(bool changed) {
    m_hasChanged = changed;
    // Saving the version matters as much as clearing the flag: without it, an ancestor's earlier
    // change would still be reported.
    if (!changed) m_versionSeen = GetVersion();
}

void Transform::SetLocalPosition(Vector3 position) {
    // An equal value takes no stamp, so cached matrices below stay valid.
    if (position == m_localPosition) return;
    m_localPosition = position;
    Invalidate();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    if (rotation == m_localRotation) return;
    m_localRotation = rotation;
    Invalidate();
}

void Transform::SetLocalScale(Vector3 scale) {
    if (scale == m_localScale) return;
    m_localScale = scale;
    Invalidate();
}

void Transform::SetLocalValues(Vector3 position, const Quaternion& rotation, Vector3 scale) {
    if (position == m_localPosition && rotation == m_localRotation && scale == m_localScale) return;
    m_localPosition = position;
    m_localRotation = rotation;
    m_localScale = scale;
    Invalidate();
}

void Transform::CopyLocalFrom(const Transform& other) {
    SetLocalValues(other.m_localPosition, other.m_localRotation, other.m_localScale);
}

const Matrix4x4& Transform::RefreshMatrix() const {
    const uint64_t version = GetVersion();
    // A change elsewhere in the scene moves the counter but not this version, and the matrix is
    // then kept.
    if (m_matrixVersion != version) {
        const Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
        const Transform* parent = GetParent();
        m_localToWorld = parent != nullptr ? parent->GetLocalToWorldMatrix() * local : local;
        m_matrixVersion = version;
        m_inverseDirty = true;
    }
    return m_localToWorld;
}

const Matrix4x4& Transform::GetWorldToLocalMatrix() const {
    // Must come before the test of the dirty mark, since refreshing the forward matrix may set it.
    const Matrix4x4& forward = GetLocalToWorldMatrix();
    if (m_inverseDirty) {
        m_worldToLocal = forward.InverseAffine();
        m_inverseDirty = false;
    }
    return m_worldToLocal;
}

void Transform::SetPosition(Vector3 position) {
    const Transform* parent = GetParent();
    SetLocalPosition(parent != nullptr ? parent->InverseTransformPoint(position) : position);
}

Quaternion Transform::GetRotation() const {
    Quaternion rotation = m_localRotation;
    // Each ancestor multiplies from the left, giving root * ... * parent * local.
    for (const Transform* t = GetParent(); t != nullptr; t = t->GetParent()) rotation = t->m_localRotation * rotation;
    return rotation;
}

void Transform::SetRotation(const Quaternion& rotation) {
    const Transform* parent = GetParent();
    // Solves parent * local = rotation for the local rotation.
    SetLocalRotation(parent != nullptr ? parent->GetRotation().Inverse() * rotation : rotation);
}

Vector3 Transform::GetLossyScale() const {
    const Matrix4x4& m = GetLocalToWorldMatrix();
    // For unrotated objects, a local x scale of 2 under a parent's 3 gives the x column (6, 0, 0),
    // so the result is 6.
    const Quaternion inverse = GetRotation().Inverse();
    // Undo the rotation of each axis column; what stays on the diagonal is the scale.
    const Vector3 x = inverse * Vector3{m.m[0][0], m.m[1][0], m.m[2][0]};
    const Vector3 y = inverse * Vector3{m.m[0][1], m.m[1][1], m.m[2][1]};
    const Vector3 z = inverse * Vector3{m.m[0][2], m.m[1][2], m.m[2][2]};
    return {x.x, y.y, z.z};
}

}  // namespace kiln
