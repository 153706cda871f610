#pragma once
// A stack of inactive copies of one template object kept under the pool's own object: the
// pool makes `_initialCapacity` copies when it is created, hands copies out active and takes
// them back inactive. Screens with a varying number of identical entries use it (globe pins,
// featured assets of a crate, boost entries).
//
// Handed-out objects are not tracked. A copy pushed while it is already on the stack is
// refused with a warning (two later hand-outs would give one object to two callers), and
// objects destroyed while on the stack are skipped when handing out. Push does not move the
// object back under the pool.

#include "engine/Component.h"
#include "engine/Object.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kiln {
class GameObject;
}

namespace pitlune {

class Pool : public kiln::Component {
public:
    static constexpr std::string_view k_nullPushWarning = "Attempted to push a null object to the pool.";
    static constexpr std::string_view k_repeatedPushWarning = "Attempted to push an object that is already in the pool.";

    Pool() = default;
    // A copy keeps the designer data; its stack starts empty.
    Pool(const Pool& other) : kiln::Component(other), _prefab(other._prefab), _initialCapacity(other._initialCapacity) {}

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override { remap(_prefab); }

    // One more copy of the template, under the pool, named "<copy name>_<NN>", inactive, on the stack.
    kiln::GameObject* MakeObject();
    // Always true: an empty stack makes a copy first. The object comes out active.
    bool TryGet(kiln::GameObject*& obj);
    void Push(kiln::GameObject* obj);

    std::size_t AvailableCount() const { return _available.size(); }
    int32_t CreatedCount() const { return _created; }

    // Designer data.
    kiln::Ref<kiln::GameObject> _prefab;
    int32_t _initialCapacity = 8;

private:
    std::vector<kiln::Ref<kiln::GameObject>> _available;
    int32_t _created = 0;
};

}  // namespace pitlune
