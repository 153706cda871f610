#pragma once
// Every scene object's place in space: a position, rotation and scale relative to its parent,
// and the world values derived from them (cached, recomputed only after a change above).
//
// A change to the local values, or to any ancestor's, sets the changed mark (GetHasChanged)
// of the object and its descendants; nothing clears it but SetHasChanged(false), so a
// component that follows a transform tests and clears the mark once per frame. The version
// number moves on with every change of the world matrix; caches compare it.
//
// A change costs the same whatever lies below (a scroll view's content may hold 100 000
// children): it stamps only the changed transform with the next value of one change counter.
// A transform's version is the newest stamp on its chain to the root, so it moves on with a
// change of its own, of any ancestor's and with re-parenting (which stamps the re-parented
// transform). The world matrix is cached with the version it was made for and made again when
// read with another; the changed mark compares the version with the one SetHasChanged(false)
// saw. The chain walk is skipped while the change counter has not moved since the last read.
//
// Re-parenting through the transform chooses what stays: with worldPositionStays the world
// position, rotation and scale are kept (the local values change); without it the local
// values are kept. GameObject::SetParent keeps the world values. A UI rectangle (RectTransform)
// watches its object's transform through the observer to follow re-parenting.

#include "engine/Math.h"

#include <cstddef>
#include <cstdint>

namespace kiln {

class GameObject;

// Told of changes to one transform whatever its object's state (awake or not, active or not).
class TransformObserver {
public:
    virtual void OnTransformParentChangedInternal() = 0;

protected:
    ~TransformObserver() = default;
};

class Transform {
public:
    explicit Transform(GameObject& object) : m_object(&object) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *m_object; }
    // The parent object's transform, or null for a root.
    Transform* GetParent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t GetChildCount() const;
    // Fails with ArgumentOutOfRangeException for an index past the children.
    Transform& GetChild(std::size_t index) const;
    Transform& GetRoot() const;

    Vector3 GetLocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 position);
    Quaternion GetLocalRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quaternion& rotation);
    Vector3 GetLocalEulerAngles() const { return m_localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    Vector3 GetLocalScale() const { return m_localScale; }
    void SetLocalScale(Vector3 scale);
    // Position, rotation and scale in one change.
    void SetLocalValues(Vector3 position, const Quaternion& rotation, Vector3 scale);

    Vector3 GetPosition() const { return GetLocalToWorldMatrix().GetPosition(); }
    void SetPosition(Vector3 position);
    Quaternion GetRotation() const;
    void SetRotation(const Quaternion& rotation);
    Vector3 GetEulerAngles() const { return GetRotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // The world scale as far as a scale can describe it (exact without skew).
    Vector3 GetLossyScale() const;

    const Matrix4x4& GetLocalToWorldMatrix() const {
        return m_versionCheckedAt == s_changes && m_matrixVersion == m_version ? m_localToWorld : RefreshMatrix();
    }
    const Matrix4x4& GetWorldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 point) const { return GetLocalToWorldMatrix().MultiplyPoint(point); }
    Vector3 InverseTransformPoint(Vector3 point) const { return GetWorldToLocalMatrix().MultiplyPoint(point); }
    Vector3 TransformVector(Vector3 vector) const { return GetLocalToWorldMatrix().MultiplyVector(vector); }
    Vector3 InverseTransformVector(Vector3 vector) const { return GetWorldToLocalMatrix().MultiplyVector(vector); }
    Vector3 TransformDirection(Vector3 direction) const { return GetRotation() * direction; }
    void Translate(Vector3 offset) { SetLocalPosition(m_localPosition + offset); }
    void Rotate(Vector3 degrees) { SetLocalRotation(m_localRotation * Quaternion::Euler(degrees)); }

    bool GetHasChanged() const { return m_hasChanged || GetVersion() != m_versionSeen; }
    void SetHasChanged(bool changed);
    // Moves on with every change of the world matrix of this object.
    uint64_t GetVersion() const { return m_versionCheckedAt == s_changes ? m_version : RefreshVersion(); }

    void SetObserver(TransformObserver* observer) { m_observer = observer; }
    TransformObserver* GetObserver() const { return m_observer; }

private:
    friend class Engine;
    friend class GameObject;

    // Marks this transform and its subtree as moved (a new stamp here; the subtree reads it).
    void Invalidate();
    void CopyLocalFrom(const Transform& other);
    uint64_t RefreshVersion() const;
    const Matrix4x4& RefreshMatrix() const;

    static constexpr uint64_t kNoVersion = ~uint64_t{0};
    // The change counter: moves on with every change of any transform. Main thread only, like
    // the rest of the scene.
    static inline uint64_t s_changes = 0;

    GameObject* m_object;
    TransformObserver* m_observer = nullptr;
    Vector3 m_localPosition;
    Quaternion m_localRotation;
    Vector3 m_localScale{1.0f, 1.0f, 1.0f};
    mutable Matrix4x4 m_localToWorld;
    mutable Matrix4x4 m_worldToLocal;
    uint64_t m_stamp = 0;                              // the change counter at the last own change
    mutable uint64_t m_version = 0;                    // the newest stamp on the chain to the root,
    mutable uint64_t m_versionCheckedAt = kNoVersion;  // as of this value of the change counter
    mutable uint64_t m_matrixVersion = kNoVersion;     // the version m_localToWorld was made for
    mutable bool m_inverseDirty = true;
    bool m_hasChanged = true;  // set by a change here or by SetHasChanged(true)
    uint64_t m_versionSeen = 0;  // the version when the mark was last cleared
};

}  // namespace kiln
