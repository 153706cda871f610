/*
 * Answers pointer queries, builds event-trigger entries, converts positions between UI spaces and
 * formats numbers for display, keeping no state between calls. The pointer queries look up the
 * current engine each time and answer false when there is none. Position conversions go through a
 * space both sides share, screen or world. Number shortening takes the divisor and the suffix from
 * one thousands group, so the two have to change together.
 */
#include "ui/core/QuarnUIUtils.h"

#include "base/FloatToInt.h"
#include "base/Format.h"
#include "engine/Engine.h"
#include "engine/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace pitlune {

namespace {

// The thousands group of a number: floor(log10) / 3, truncated toward zero. NaN (the
// logarithm of a negative number) is group 0; an infinite logarithm (of +infinity) is the
// smallest 32-bit integer, which no power of ten can represent, so it truncates to "0".
int32_t ThousandsGroup(double number) {
    // The floor comes before the division: 999999 has a logarithm just under 6, floored to 5, and
    // 5 / 3 truncates to group 1, while 0.05 floors to -2 and truncates to group 0.
    const double exponent = std::floor(std::log10(number)) / 3.0;
    if (std::isnan(exponent)) return 0;
    if (std::isinf(exponent)) return std::numeric_limits<int32_t>::min();
    return base::FloatToInt32(exponent);
}

}  // namespace

bool QuarnUIUtils::IsPointerDoubleClick(const kiln::PointerEventData& eventData) {
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    // The pointer id is used below as a touch index, so a negative id is turned away here and one
    // past the current touches by the next check.
    if (engine == nullptr || eventData.pointerId < 0) return false;
    const kiln::Input& input = engine->GetInput();
    if (eventData.pointerId >= input.GetTouchCount()) return false;
    return input.GetTouch(eventData.pointerId).tapCount == 2;
}

bool QuarnUIUtils::IsPointerOverUIGameObject(kiln::Vector2 pointerPosition, const kiln::GameObject* uiObject) {
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    if (engine == nullptr) return false;
    std::vector<kiln::RaycastResult> hits;
    kiln::UIRaycast(*engine, pointerPosition, hits);
    if (hits.empty()) return false;
    // Only the front hit is compared, by identity, so a child drawn over uiObject makes the answer
    // false.
    return uiObject == nullptr || hits.front().gameObject == uiObject;
}

kiln::EventTrigger::Entry QuarnUIUtils::CreateEventTriggerDelegate(kiln::EventTriggerType triggerType,
                                                                   std::function<void()> action) {
    // The lambda takes event data, so this call picks the other overload and does not recurse. An
    // empty action would throw std::bad_function_call when the event fires.
    return CreateEventTriggerDelegate(triggerType,
                                      [action = std::move(action)](kiln::BaseEventData&) { action(); });
}

kiln::EventTrigger::Entry QuarnUIUtils::CreateEventTriggerDelegate(kiln::EventTriggerType triggerType,
                                                                   std::function<void(kiln::BaseEventData&)> action) {
    kiln::EventTrigger::Entry entry;
    entry.eventID = triggerType;
    entry.callback.AddListener(std::move(action));
    return entry;
}

namespace {

// The pivot's place measured from the rectangle's lower-left corner, plus that corner.
kiln::Vector2 PivotOffset(const kiln::RectTransform& rect) {
    // With width 200, pivot x 0.5 and xMin -100 the x offset is 200 * 0.5 - 100 = 0.
    const kiln::Rect r = rect.GetRect();
    return {r.width * rect.GetPivot().x + r.xMin(), r.height * rect.GetPivot().y + r.yMin()};
}

}  // namespace

kiln::Vector2 QuarnUIUtils::SwitchToRectTransform(const kiln::RectTransform& from, const kiln::RectTransform& to) {
    const kiln::Vector2 screen =
        kiln::RectTransform::WorldToScreenPoint(nullptr, from.GetTransform().GetPosition()) + PivotOffset(from);
    kiln::Vector2 local;
    kiln::RectTransform::ScreenPointToLocalPointInRectangle(to, screen, nullptr, local);
    // The local point is relative to `to`, so its current anchored position is added and its own
    // pivot offset taken off, mirroring the offset added for `from`.
    return local + to.GetAnchoredPosition() - PivotOffset(to);
}

float RectTransformUtils::CalculateAnchoredPositionTop(const kiln::RectTransform& rectTransform) {
    // Anchored y 10, pivot y 0.5 and height 100 give 10 + 0.5 * 100 = 60.
    return rectTransform.GetAnchoredPosition().y + (1.0f - rectTransform.GetPivot().y) * rectTransform.GetSizeDelta().y;
}

kiln::Vector3 TransformUtils::ConvertPosition(const kiln::Transform& from, const kiln::Transform& to,
                                              kiln::Vector3 position) {
    return to.InverseTransformPoint(from.TransformPoint(position));
}

kiln::Vector2 TransformUtils::ConvertPosition2D(const kiln::Transform& from, const kiln::Transform& to,
                                                kiln::Vector2 position) {
    // The point enters at z 0 and the resulting z is dropped, so depth is lost when the two
    // transforms are tilted against each other.
    const kiln::Vector3 converted = ConvertPosition(from, to, {position.x, position.y, 0.0f});
    return {converted.x, converted.y};
}

std::string QuarnUIUtils::GetComponentPath(const kiln::Component& component) {
    std::string path;
    for (const kiln::GameObject* object = &component.GetGameObject(); object != nullptr;
         object = object->GetParent()) {
        // The walk goes from the object up to its root, so each name is put in front of those
        // already collected.
        path.insert(0, "/" + object->GetName());
    }
    return path;
}

std::string QuarnUIUtils::TruncateNumber(double number, bool useKSuffix, std::string_view format) {
    if (number == 0.0) return std::string(k_zero);
    const int32_t group = ThousandsGroup(number);
    // In 64 bits: three times the smallest group does not fit 32 bits.
    const int64_t digits = 3 * static_cast<int64_t>(group);
    const double power = std::pow(10.0, static_cast<double>(digits));
    // Guards the division below, as the power underflows to zero for a hugely negative exponent.
    if (power == 0.0) return std::string(k_zero);
    if (number < 1000000.0 && !useKSuffix) return base::FormatValue(number, "N0");
    // Clamped while still signed: a negative group cast directly would become a huge index into
    // the five suffixes.
    std::size_t suffix = static_cast<std::size_t>(std::min(std::max(group, 0), 4));
    double scaled = number / power;
    if (group >= 5) {
        suffix = 4;
        // Past T the suffix stays and the value grows instead: 4e15 is group 5, scaled to 4, then
        // multiplied by 10^(15 - 12) to 4000.
        scaled *= std::pow(10.0, static_cast<double>(digits - 12));
    }
    return base::FormatValue(scaled, format) + std::string(k_bigNumberSuffixes[suffix]);
}

std::string QuarnUIUtils::ToStringMaximumOneDecimalPlace(double value) {
    // The test sees the unrounded value, so 3.04 still takes the one-decimal format.
    return base::FormatValue(value, std::fmod(value, 1.0) == 0.0 ? "F0" : "F1");
}

}  // namespace pitlune
