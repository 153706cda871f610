#pragma once
// The non-generic extension members the whole client shares: switching scene objects,
// HUD number formatting, small numeric array tools, gzip packing of byte buffers and a few
// text helpers. (The generic members live in foundation/Extensions.h.)

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/JsonWriter.h"
#include "base/TimeSpan.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "foundation/TreeNode.h"

namespace ExtensionMethods::Extensions {

void SetGameObjectActive(kiln::Component& component, bool state);
// Alpha 1 or 0; interactable and blocks-raycasts both equal to isVisible.
void SetCanvasGroupVisible(kiln::CanvasGroup& canvasGroup, bool isVisible);
// The same red, green and blue with the alpha replaced.
kiln::Color CloneWithAlpha(kiln::Color color, float alpha);
// A world position as a point relative to the canvas's centre, through `cam` or, when it is
// null, the scene's main camera (the first enabled camera). Zero when there is no camera.
kiln::Vector2 WorldToCanvas(const kiln::Canvas& canvas, kiln::Vector3 worldPos, const kiln::Camera* cam);
// The point's viewport position lies strictly inside 0..1 on both axes and in front of the camera.
bool IsPointVisibleByCamera(const kiln::Camera& cam, kiln::Vector3 worldPoint);
// The camera's view of a world point: x and y as fractions of its pixel size, z the distance.
kiln::Vector3 WorldToViewportPoint(const kiln::Camera& cam, kiln::Vector3 worldPoint);
// U+2713 (check mark) for true, the letter x for false.
char16_t ToTickChar(bool boolean);
// "/Canvas/Panel/Button": the names from the root down to the object.
std::string FullPath(const kiln::GameObject& obj);
// The object's name with one child node per child object, recursively; null for null.
std::shared_ptr<pitlune::TreeNode<std::string>> GetHierarchyTree(const kiln::GameObject* root);

// ---- numbers for the HUD ----

// Decimal text; 0 to 122 come from a shared table.
std::string ToStringNonAlloc(int32_t value);
// "00" to "09" for 0 to 9, else ToStringNonAlloc.
std::string ToStringNonAllocPadded(int32_t value);
std::string_view OrdinalSuffix(int32_t rank);
std::string ToOrdinal(int32_t rank);
// Rounded to `precision` decimals, halves to even.
double ToRoundedValue(double value, int32_t precision);
// Seconds to a span, rounded to the millisecond; never fails: NaN and infinities give zero and
// out-of-range values the span's limits, each with an error logged in the section "Extensions".
base::TimeSpan ConvertSecondsToTimeSpanSafe(float seconds);
// "mm.ss:fff", for example 01.23:457; hours and sign are not shown.
std::string ToLapTimeString(float lapTime);
// "(ss.fff)", for example (23.457).
std::string ToSectorTimeString(float sectorTime);

// ---- numeric arrays ----

float Sum(std::span<const float> x);
// The largest finite float for an empty array (its negative for Max).
float Min(std::span<const float> x);
float Max(std::span<const float> x);
// Each element is divided by the count before it is added; 0 for an empty array.
float Mean(std::span<const float> x);
// The sample standard deviation; 0 for fewer than two samples.
float StandardDeviation(std::span<const float> x);
// N samples spread evenly from the first value to the last by linear interpolation. The input
// comes back unchanged for N <= 0 or an empty input; a single input value gives N copies of
// it, and N = 1 gives the first value.
std::vector<float> Resample(std::span<const float> x, int32_t N);
std::vector<bool> Resample(const std::vector<bool>& x, int32_t N);
std::vector<int32_t> Resample(std::span<const int32_t> x, int32_t N);
// A box kernel of kernelWidth weights; the input itself when kernelWidth < 1.
std::vector<float> Convolve(std::span<const float> input, int32_t kernelWidth);
// The first n values of the full convolution. The kernel is normalised in place when its sum
// is not 1; a sum at or below 0 gives zeros; a null kernel gives the input.
std::vector<float> Convolve(std::span<const float> input, std::vector<float>* kernel);
std::vector<int32_t>& ToIndexArray(std::vector<int32_t>& x);
std::vector<float> ToFloatArray(std::span<const double> x);
std::vector<double> ToDoubleArray(std::span<const float> x);

// ---- integer keys ----

int32_t ToInt(bool a);
// The float's raw IEEE-754 bits.
int32_t ToInt(float a);
// The sum of the text's UTF-16 code units; 0 for empty text.
int32_t ToInt(std::string_view a);
int32_t ToInt(int32_t a);
// The colour as four 8-bit channels (each clamped to 0..1, times 255, rounded), summed.
int32_t ToInt(kiln::Color a);
// Red + green + blue + alpha.
int32_t ToInt(kiln::Color32 a);

// ---- byte buffers ----

std::vector<uint8_t> GZip(std::span<const uint8_t> raw);
// Throws base::FormatException for data that is not gzip.
std::vector<uint8_t> GunZipBytes(std::span<const uint8_t> data);
// The same for data from outside: none when the data is not one complete gzip stream or
// unpacks to more than maxOutput bytes (the unpacking stops there, so a small bomb costs
// at most maxOutput bytes).
std::optional<std::vector<uint8_t>> GunZipBytesBounded(std::span<const uint8_t> data, std::size_t maxOutput);
// The unpacked bytes as UTF-8 text (a UTF-8 byte-order mark is dropped; UTF-16 ones decoded).
std::string GunZip(std::span<const uint8_t> data);
// Copies through one 81,920-byte buffer until a read gives nothing.
void CopyTo(std::istream& input, std::ostream& output);
// An object as bytes, or nothing for null: its compact JSON form (base's writer over the
// object's member table) in UTF-8. Nothing in the client stores or sends these bytes, so they
// need only read back within this build.
template <typename T>
std::optional<std::vector<uint8_t>> SerializeToByteArray(const T* obj) {
    if (obj == nullptr) return std::nullopt;
    const std::string text = base::WriteJson(*obj);
    return std::vector<uint8_t>(text.begin(), text.end());
}
template <typename T>
std::optional<std::vector<uint8_t>> SerializeToByteArray(const std::shared_ptr<T>& obj) {
    return SerializeToByteArray(obj.get());
}

bool AreStringArraysEqual(const std::optional<std::vector<std::string>>& array1,
                          const std::optional<std::vector<std::string>>& array2);

}  // namespace ExtensionMethods::Extensions

namespace ExtensionMethods::UIExtensionMethods {

// The first component of a's object that is a T (in the engine's component order) and not a
// itself; null when there is none.
template <typename T>
T* GetAnotherComponent(const kiln::Component& a) {
    for (T* component : a.GetGameObject().template GetComponents<T>()) {
        if (static_cast<const void*>(component) != static_cast<const void*>(&a)) return component;
    }
    return nullptr;
}

namespace detail {
inline kiln::RectTransform* RectOf(kiln::RectTransform* rect) { return rect; }
inline kiln::RectTransform* RectOf(kiln::Selectable* selectable) {
    return selectable == nullptr ? nullptr : selectable->GetGameObject().GetComponent<kiln::RectTransform>();
}
inline kiln::RectTransform* RectOf(kiln::Graphic* graphic) {
    return graphic == nullptr ? nullptr : &graphic->GetRectTransform();
}
// Any other component (an interface behaviour): its object's rectangle.
inline kiln::RectTransform* RectOf(kiln::Component* component) {
    return component == nullptr ? nullptr : component->GetGameObject().GetComponent<kiln::RectTransform>();
}
void SetParentAndStretch(kiln::RectTransform* child, kiln::RectTransform* parent, float padding);
}  // namespace detail

// Re-parents the child under `parent` (when given) keeping its world position, then stretches
// it over the parent: anchors (0, 0)..(1, 1), anchored position zero, size delta 2 x padding
// (a positive padding makes it larger than its parent by `padding` on every side). Child and
// parent may each be a rectangle, a selectable control or a graphic; the child also any
// interface component. Nothing happens to a child without a rectangle.
template <typename Child, typename Parent>
void SetParentAndStretch(Child* child, Parent* parent, float padding = 0.0f) {
    detail::SetParentAndStretch(detail::RectOf(child), detail::RectOf(parent), padding);
}

// Re-parents `rect` under other's parent keeping its world position, then copies from `other`
// the anchored position (with z), pivot, anchors, size delta, local rotation and local scale.
void CloneOther(kiln::RectTransform& rect, const kiln::RectTransform& other);

// False for empty text and text starting with a digit; otherwise whether every character is
// an ASCII letter, digit or underscore.
bool IsValidIndentifier(std::optional<std::string_view> str);

}  // namespace ExtensionMethods::UIExtensionMethods
