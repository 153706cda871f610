#pragma once
// Stateless helpers shared by widgets and screens: a component's scene path, the components of
// direct children, and the short number texts (K, M, B, T) of scores, rewards and progress.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class PointerEventData;
class RectTransform;
class Transform;
}  // namespace kiln

namespace pitlune {

class QuarnUIUtils {
public:
    QuarnUIUtils() = delete;

    static constexpr std::string_view k_zero = "0";
    static constexpr std::string_view k_truncatedNumberDefaultFormat = "#.#";
    static constexpr std::array<std::string_view, 5> k_bigNumberSuffixes = {"", "K", "M", "B", "T"};

    // "/Root/Panel/Title" for a component on Title under Panel under Root.
    static std::string GetComponentPath(const kiln::Component& component);

    // The T of each direct child that has one, in child order; grandchildren are not searched.
    template <typename T>
    static std::vector<T*> GetComponentsInImmediateChildren(const kiln::GameObject& parent) {
        std::vector<T*> found;
        for (const kiln::GameObject* child : parent.GetChildren()) {
            if (T* component = child->GetComponent<T>()) found.push_back(component);
        }
        return found;
    }

    // The event's touch (its pointer id as the touch index) was tapped exactly twice.
    static bool IsPointerDoubleClick(const kiln::PointerEventData& eventData);
    // Something of the UI lies under the screen point; with uiObject, that object is the top-most hit.
    static bool IsPointerOverUIGameObject(kiln::Vector2 pointerPosition, const kiln::GameObject* uiObject = nullptr);
    // An event-trigger entry of the kind whose one listener runs the action.
    static kiln::EventTrigger::Entry CreateEventTriggerDelegate(kiln::EventTriggerType triggerType,
                                                                std::function<void()> action);
    static kiln::EventTrigger::Entry CreateEventTriggerDelegate(kiln::EventTriggerType triggerType,
                                                                std::function<void(kiln::BaseEventData&)> action);
    // One of the list's designer-wired listeners has exactly that target object and method name.
    template <typename... Args>
    static bool DoesPersistentEventExist(const kiln::UIEvent<Args...>& eventList, const kiln::Object* target,
                                         std::string_view methodName) {
        for (int i = 0; i < eventList.GetPersistentEventCount(); ++i) {
            if (eventList.GetPersistentTarget(i) == target && eventList.GetPersistentMethodName(i) == methodName) {
                return true;
            }
        }
        return false;
    }
    // The anchored position, in `to`'s terms, of the place where `from` stands.
    static kiln::Vector2 SwitchToRectTransform(const kiln::RectTransform& from, const kiln::RectTransform& to);

    // 1500 -> "1.5K" (with useKSuffix), 2500000 -> "2.5M", 4e15 -> "4000T"; below a million
    // without useKSuffix the whole number with thousands separators ("1,500"). Zero, and
    // numbers too large or too small to scale, give "0"; negative numbers are never shortened.
    static std::string TruncateNumber(double number, bool useKSuffix = false,
                                      std::string_view format = k_truncatedNumberDefaultFormat);

    // "3", "2.5", "-1.5": no decimals for a whole value, else exactly one.
    static std::string ToStringMaximumOneDecimalPlace(double value);
};

struct RectTransformUtils {
    // With anchors that coincide: the y of the rectangle's top edge in anchored coordinates.
    static float CalculateAnchoredPositionTop(const kiln::RectTransform& rectTransform);
};

struct TransformUtils {
    // A point in `from`'s local space, in `to`'s local space.
    static kiln::Vector3 ConvertPosition(const kiln::Transform& from, const kiln::Transform& to, kiln::Vector3 position);
    static kiln::Vector2 ConvertPosition2D(const kiln::Transform& from, const kiln::Transform& to, kiln::Vector2 position);
};

}  // namespace pitlune
