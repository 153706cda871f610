/*
 * Implements the shared helpers as free functions that keep no state between calls, apart from one
 * constant table of number texts built on first use. Several are thin layers over another: both
 * time texts go through ConvertSecondsToTimeSpanSafe, the bool and integer Resample run the float
 * one, the box Convolve builds a kernel for the kernel overload, and GunZip decodes what
 * GunZipBytes unpacks. Failure is reported in three ways: the time conversion logs and substitutes
 * a value, GZip and GunZipBytes throw, and GunZipBytesBounded returns none.
 */
#include "foundation/utilities/Extensions.h"

#include <zlib.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/Utf16.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "foundation/logging/QZLogUtil.h"

namespace ExtensionMethods::Extensions {

namespace {

constexpr std::string_view kExtensionsSection = "Extensions";

// Keeps the last two digits of the magnitude, so the sign and any higher digits are dropped: -7
// gives "07" and 123 gives "23".
std::string TwoDigits(int64_t value) {
    value = value < 0 ? -value : value;
    return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

std::string ThreeDigits(int64_t value) {
    value = value < 0 ? -value : value;
    return std::string{static_cast<char>('0' + value / 100 % 10), static_cast<char>('0' + value / 10 % 10),
                       static_cast<char>('0' + value % 10)};
}

// Follows the current floating-point rounding mode, which by default sends ties to the even
// neighbour: 2.5 becomes 2 and 3.5 becomes 4.
float RoundHalfEven(float value) { return std::nearbyint(value); }

}  // namespace

void SetGameObjectActive(kiln::Component& component, bool state) { component.GetGameObject().SetActive(state); }

void SetCanvasGroupVisible(kiln::CanvasGroup& canvasGroup, bool isVisible) {
    canvasGroup.SetAlpha(isVisible ? 1.0f : 0.0f);
    canvasGroup.SetInteractable(isVisible);
    canvasGroup.SetBlocksRaycasts(isVisible);
}

kiln::Color CloneWithAlpha(kiln::Color color, float alpha) { return {color.r, color.g, color.b, alpha}; }

kiln::Vector3 WorldToViewportPoint(const kiln::Camera& cam, kiln::Vector3 worldPoint) {
    const kiln::Vector3 screen = cam.WorldToScreenPoint(worldPoint);
    return {screen.x / static_cast<float>(cam.GetPixelWidth()), screen.y / static_cast<float>(cam.GetPixelHeight()),
            screen.z};
}

kiln::Vector2 WorldToCanvas(const kiln::Canvas& canvas, kiln::Vector3 worldPos, const kiln::Camera* cam) {
    if (cam == nullptr) cam = canvas.GetEngine().FindObjectOfType<kiln::Camera>();
    if (cam == nullptr) return {0.0f, 0.0f};
    const kiln::Vector3 viewport = WorldToViewportPoint(*cam, worldPos);
    const kiln::RectTransform* rect = canvas.GetGameObject().GetComponent<kiln::RectTransform>();
    const kiln::Vector2 size = rect != nullptr ? rect->GetSize() : kiln::Vector2{0.0f, 0.0f};
    // Viewport fractions count from a corner while the result counts from the centre, hence the
    // half-size shift: 0.75 across an 800-wide canvas is 600 - 400 = 200. A canvas without a
    // rectangle has size zero here, so the result is zero.
    return {viewport.x * size.x - size.x * 0.5f, viewport.y * size.y - size.y * 0.5f};
}

bool IsPointVisibleByCamera(const kiln::Camera& cam, kiln::Vector3 worldPoint) {
    const kiln::Vector3 v = WorldToViewportPoint(cam, worldPoint);
    // The depth test is needed because a point behind the camera can still project inside 0..1.
    // The comparisons are strict, so a point exactly on an edge counts as not visible, as does a
    // NaN coordinate.
    return v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f && v.z > 0.0f;
}

char16_t ToTickChar(bool boolean) { return boolean ? u'\u2713' : u'x'; }

std::string FullPath(const kiln::GameObject& obj) {
    std::string path = "/" + obj.GetName();
    // Climbs from the object to the root, putting each name in front: "/Button", then
    // "/Panel/Button", then "/Canvas/Panel/Button".
    for (const kiln::GameObject* parent = obj.GetParent(); parent != nullptr; parent = parent->GetParent()) {
        path = "/" + parent->GetName() + path;
    }
    return path;
}

std::shared_ptr<pitlune::TreeNode<std::string>> GetHierarchyTree(const kiln::GameObject* root) {
    if (root == nullptr) {
        return nullptr;
    }
    auto node = std::make_shared<pitlune::TreeNode<std::string>>(root->GetName());
    // Recurses once per level, so the call depth equals the depth of the hierarchy.
    for (const kiln::GameObject* child : root->GetChildren()) {
        node->Children().push_back(GetHierarchyTree(child));
    }
    return node;
}

std::string ToStringNonAlloc(int32_t value) {
    // Every decimal int fits the short-string buffer, so no text here allocates; the table
    // keeps the HUD's common values ready-made.
    static const std::array<std::string, 123> kCached = [] {
        // Runs once, on the first call; later calls only read the table, and callers receive
        // copies. The size 123 has to match the upper bound of 122 tested below.
        std::array<std::string, 123> cached;
        for (int32_t i = 0; i < 123; ++i) cached[static_cast<std::size_t>(i)] = std::to_string(i);
        return cached;
    }();
    if (value >= 0 && value <= 122) {
        return kCached[static_cast<std::size_t>(value)];
    }
    return std::to_string(value);
}

std::string ToStringNonAllocPadded(int32_t value) {
    if (value >= 0 && value <= 9) {
        return "0" + std::to_string(value);
    }
    return ToStringNonAlloc(value);
}

std::string_view OrdinalSuffix(int32_t rank) {
    if (rank >= 11 && rank <= 19) {
        return "th";
    }
    switch (rank % 10) {
        case 1: return "st";
        case 2: return "nd";
        case 3: return "rd";
        default: return "th";
    }
}

std::string ToOrdinal(int32_t rank) { return std::to_string(rank) + std::string(OrdinalSuffix(rank)); }

double ToRoundedValue(double value, int32_t precision) {
    // Shifts the wanted decimals in front of the point, rounds, and shifts back: 0.125 at
    // precision 2 becomes 12.5, then 12, then 0.12.
    const double scale = std::pow(10.0, precision);
    const double scaled = value * scale;
    // A huge value or precision can overflow the product, and dividing that by the scale would
    // lose the number, so the input comes back unrounded. NaN and infinities leave here too.
    if (!std::isfinite(scaled)) {
        return value;
    }
    return std::nearbyint(scaled) / scale;
}

base::TimeSpan ConvertSecondsToTimeSpanSafe(float seconds) {
    using pitlune::QZLogUtil;
    // NaN has to be caught before the range checks, because it compares false with both limits and
    // would slip through them.
    if (std::isnan(seconds)) {
        QZLogUtil::LogError(kExtensionsSection, "ConvertSecondsToTimeSpanSafe :: Unable to convert NaN seconds to TimeSpan, returning TimeSpan.Zero");
        return base::TimeSpan::Zero;
    }
    if (std::isinf(seconds)) {
        QZLogUtil::LogError(kExtensionsSection, "ConvertSecondsToTimeSpanSafe :: Unable to convert Infinity seconds to TimeSpan, returning TimeSpan.Zero");
        return base::TimeSpan::Zero;
    }
    // A float holds 2^63 exactly but not the largest int64, 2^63 - 1, so the limit itself already
    // counts as out of range and the checks use >= and <=.
    constexpr float kTicksLimit = 9.2233720368547758e18f;  // 2^63
    // One second is 10,000,000 ticks. This product serves only the range checks; the conversion
    // below starts again from the seconds.
    const float ticks = seconds * 1e7f;
    if (ticks >= kTicksLimit) {
        QZLogUtil::LogError(kExtensionsSection, "ConvertSecondsToTimeSpanSafe :: Seconds is above max TimeSpan value, returning TimeSpan.MaxValue");
        return base::TimeSpan::MaxValue;
    }
    if (ticks <= -kTicksLimit) {
        QZLogUtil::LogError(kExtensionsSection, "ConvertSecondsToTimeSpanSafe :: Seconds is below min TimeSpan value, returning TimeSpan.MinValue");
        return base::TimeSpan::MinValue;
    }
    try {
        // Rounds to the millisecond, halves away from zero; the conversion to whole
        // milliseconds goes through base's float-to-int helper and throws past the limits.
        return base::TimeSpan::FromSeconds(static_cast<double>(seconds));
    } catch (const std::exception& e) {
        // A value that passes the checks above but still makes the conversion throw ends as zero,
        // not as one of the limits.
        QZLogUtil::LogError(kExtensionsSection, base::Format("ConvertSecondsToTimeSpanSafe :: Exception handled: {0}, Seconds: {1}.",
                                                   std::string(e.what()), seconds));
        return base::TimeSpan::Zero;
    }
}

// Shows the minutes within the hour, so 3605 seconds reads "00.05:000". Bad input shows whatever
// the conversion substitutes, which is "00.00:000" for NaN.
std::string ToLapTimeString(float lapTime) {
    const base::TimeSpan span = ConvertSecondsToTimeSpanSafe(lapTime);
    return TwoDigits(span.Minutes()) + "." + TwoDigits(span.Seconds()) + ":" + ThreeDigits(span.Milliseconds());
}

// Shows only the seconds within the minute: 75.5 gives "(15.500)", so the text is unambiguous only
// for sectors under a minute.
std::string ToSectorTimeString(float sectorTime) {
    const base::TimeSpan span = ConvertSecondsToTimeSpanSafe(sectorTime);
    return "(" + TwoDigits(span.Seconds()) + "." + ThreeDigits(span.Milliseconds()) + ")";
}

float Sum(std::span<const float> x) {
    float sum = 0.0f;
    for (const float v : x) sum += v;
    return sum;
}

float Min(std::span<const float> x) {
    float min = std::numeric_limits<float>::max();
    // A NaN element compares false and is passed over, here and in Max.
    for (const float v : x) min = v < min ? v : min;
    return min;
}

float Max(std::span<const float> x) {
    // The start value is the negated maximum because numeric_limits<float>::min() is the smallest
    // positive normal float, which would win over an array of negatives.
    float max = -std::numeric_limits<float>::max();
    for (const float v : x) max = v > max ? v : max;
    return max;
}

float Mean(std::span<const float> x) {
    float mean = 0.0f;
    const float n = static_cast<float>(x.size());
    // Dividing before adding keeps the running sum in range: two values of 3e38 add up as 1.5e38 +
    // 1.5e38, where their plain sum would overflow a float. With an empty array n is 0, but the
    // loop never divides by it.
    for (const float v : x) mean += v / n;
    return mean;
}

float StandardDeviation(std::span<const float> x) {
    // One sample would divide by zero below, and with none the unsigned size() - 1 would wrap
    // around.
    if (x.size() < 2) {
        return 0.0f;
    }
    const float mean = Mean(x);
    float sum = 0.0f;
    for (const float v : x) sum += (v - mean) * (v - mean);
    // Divides by the count less one: for 2 and 4 the mean is 3, the squares add up to 2, and the
    // result is the root of 2 / 1, about 1.41.
    return std::sqrt(sum / static_cast<float>(x.size() - 1));
}

std::vector<float> Resample(std::span<const float> x, int32_t N) {
    if (N <= 0 || x.empty()) {
        return std::vector<float>(x.begin(), x.end());
    }
    const std::size_t n = x.size();
    // Handled apart because the general path divides by N - 1 and computes n - 2 unsigned, which
    // would wrap for a single value.
    if (n == 1 || N == 1) {
        return std::vector<float>(static_cast<std::size_t>(N), x[0]);
    }
    std::vector<float> result(static_cast<std::size_t>(N));
    for (int32_t i = 0; i < N; ++i) {
        // The sample's position in units of input indices. With 3 inputs and N = 5, i = 1 gives
        // 1/4 x 2 = 0.5, halfway between x[0] and x[1].
        const float t = static_cast<float>(i) / static_cast<float>(N - 1) * static_cast<float>(n - 1);
        std::size_t k = static_cast<std::size_t>(std::floor(t));
        // The last sample lands on index n - 1, where x[k + 1] would read past the end. Stepping k
        // back to n - 2 makes f equal 1, which yields the last value.
        k = k > n - 2 ? n - 2 : k;
        float f = t - static_cast<float>(k);
        // Keeps rounding errors in t from pushing the result outside the two neighbouring values.
        f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
        result[static_cast<std::size_t>(i)] = x[k] + f * (x[k + 1] - x[k]);
    }
    return result;
}

std::vector<bool> Resample(const std::vector<bool>& x, int32_t N) {
    if (N <= 0 || x.empty()) {
        return x;
    }
    std::vector<float> values(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) values[i] = x[i] ? 1.0f : 0.0f;
    std::vector<bool> result;
    // A tie at exactly 0.5 becomes false: true, false resampled to 3 gives 1, 0.5, 0 and so true,
    // false, false.
    for (const float v : Resample(std::span<const float>(values), N)) result.push_back(v > 0.5f);
    return result;
}

std::vector<int32_t> Resample(std::span<const int32_t> x, int32_t N) {
    if (N <= 0 || x.empty()) {
        return std::vector<int32_t>(x.begin(), x.end());
    }
    // The values pass through float, which holds every integer exactly only up to 16,777,216 in
    // magnitude.
    std::vector<float> values(x.begin(), x.end());
    std::vector<int32_t> result;
    for (const float v : Resample(std::span<const float>(values), N)) {
        // Ties go to the even integer: 2, 3 resampled to 3 gives 2, 2.5, 3 and so 2, 2, 3.
        result.push_back(static_cast<int32_t>(RoundHalfEven(v)));
    }
    return result;
}

std::vector<float> Convolve(std::span<const float> input, int32_t kernelWidth) {
    if (kernelWidth < 1) {
        return std::vector<float>(input.begin(), input.end());
    }
    // Equal weights make each output the average of its input and the kernelWidth - 1 before it,
    // with absent ones counted as zero: 4, 4, 4 at width 2 gives 2, 4, 4. The kernel is local, so
    // rescaling it in the other overload touches nothing of the caller's.
    std::vector<float> kernel(static_cast<std::size_t>(kernelWidth), 1.0f / static_cast<float>(kernelWidth));
    return Convolve(input, &kernel);
}

std::vector<float> Convolve(std::span<const float> input, std::vector<float>* kernel) {
    if (kernel == nullptr) {
        return std::vector<float>(input.begin(), input.end());
    }
    const float sum = Sum(*kernel);
    if (sum != 1.0f) {
        // Returns before the kernel is altered. An empty kernel sums to 0 and so ends here too.
        if (sum <= 0.0f) {
            return std::vector<float>(input.size(), 0.0f);
        }
        // The caller sees this change: a kernel of 1, 3 is left holding 0.25, 0.75.
        for (float& weight : *kernel) weight /= sum;
    }
    std::vector<float> result(input.size(), 0.0f);
    for (std::size_t i = 0; i < input.size(); ++i) {
        // The bound on i + j cuts off the tail of the convolution, which keeps the output as long
        // as the input and the writes inside it.
        for (std::size_t j = 0; j < kernel->size() && i + j < input.size(); ++j) {
            result[i + j] += input[i] * (*kernel)[j];
        }
    }
    return result;
}

// Overwrites each element with its own index and hands back the same vector, not a copy: 7, 7, 7
// becomes 0, 1, 2.
std::vector<int32_t>& ToIndexArray(std::vector<int32_t>& x) {
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<int32_t>(i);
    return x;
}

std::vector<float> ToFloatArray(std::span<const double> x) {
    std::vector<float> out;
    out.reserve(x.size());
    for (const double v : x) out.push_back(static_cast<float>(v));
    return out;
}

std::vector<double> ToDoubleArray(std::span<const float> x) { return std::vector<double>(x.begin(), x.end()); }

int32_t ToInt(bool a) { return a ? 1 : 0; }
int32_t ToInt(float a) { return std::bit_cast<int32_t>(a); }
int32_t ToInt(int32_t a) { return a; }

int32_t ToInt(kiln::Color a) { return ToInt(kiln::ToColor32(a)); }

// Different colours can share a sum: opaque red and opaque green both give 510.
int32_t ToInt(kiln::Color32 a) { return int32_t{a.r} + int32_t{a.g} + int32_t{a.b} + int32_t{a.a}; }

int32_t ToInt(std::string_view a) {
    // Unsigned, so a very long text wraps around instead of overflowing a signed integer. Order
    // does not count: "ab" and "ba" both give 195.
    uint32_t sum = 0;
    for (const char16_t unit : base::ToUtf16(a)) sum += unit;
    return static_cast<int32_t>(sum);
}

std::vector<uint8_t> GZip(std::span<const uint8_t> raw) {
    z_stream stream{};
    // The 15 is zlib's largest window, and adding 16 asks for a gzip header and trailer in place
    // of the zlib ones.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw base::InvalidOperationException("gzip: cannot start the compressor");
    }
    // The single Z_FINISH call below must fit all its output at once, so the buffer starts at
    // zlib's worst-case bound and is trimmed afterwards.
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(raw.size())) + 32);
    stream.next_in = const_cast<Bytef*>(raw.data());
    stream.avail_in = static_cast<uInt>(raw.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // Released before the result is checked, so that the throw below does not leak the
    // compressor's state.
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw base::InvalidOperationException("gzip: compression did not finish");
    }
    return out;
}

std::vector<uint8_t> GunZipBytes(std::span<const uint8_t> data) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK) {
        throw base::InvalidOperationException("gzip: cannot start the decompressor");
    }
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    std::vector<uint8_t> out;
    std::array<uint8_t, 16384> chunk{};
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = chunk.data();
        // A full chunk is offered on each pass, so the part not left over in avail_out is what
        // this pass produced. The final pass is appended as well, before the loop sees its result.
        stream.avail_out = static_cast<uInt>(chunk.size());
        result = inflate(&stream, Z_NO_FLUSH);
        out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
        if (result == Z_BUF_ERROR && stream.avail_in == 0) break;
    }
    inflateEnd(&stream);
    // Truncated or empty input stops without reaching the stream's end and is refused here. Bytes
    // after the end of the first stream are ignored, unlike in GunZipBytesBounded.
    if (result != Z_STREAM_END) {
        throw base::FormatException("The data is not valid gzip.");
    }
    return out;
}

std::optional<std::vector<uint8_t>> GunZipBytesBounded(std::span<const uint8_t> data, std::size_t maxOutput) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return std::nullopt;
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    std::vector<uint8_t> out;
    std::array<uint8_t, 4096> chunk{};
    int result = Z_OK;
    // The size is tested between chunks, so the buffer can pass the limit by at most one 4096-byte
    // chunk before the loop stops. Equality must continue: output of exactly maxOutput bytes may
    // need another pass to reach the end of the stream.
    while (result == Z_OK && out.size() <= maxOutput) {
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<uInt>(chunk.size());
        result = inflate(&stream, Z_NO_FLUSH);
        out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
        if (result == Z_BUF_ERROR && stream.avail_in == 0) break;
    }
    // Requiring all input to be used up refuses trailing bytes, including a second gzip stream
    // appended to the first.
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!whole || out.size() > maxOutput) return std::nullopt;
    return out;
}

std::string GunZip(std::span<const uint8_t> data) {
    const std::vector<uint8_t> bytes = GunZipBytes(data);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with("\xEF\xBB\xBF")) {
        return std::string(text.substr(3));
    }
    const bool little = text.starts_with("\xFF\xFE");
    if (little || text.starts_with("\xFE\xFF")) {
        std::u16string units;
        // Starts past the two-byte mark and reads pairs; an odd last byte is dropped. The letter A
        // is 41 00 in little-endian order and 00 41 in big-endian.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            units.push_back(little ? static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8)
                                   : static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1]));
        }
        return base::ToUtf8(units);
    }
    return std::string(text);
}

void CopyTo(std::istream& input, std::ostream& output) {
    std::vector<char> buffer(81920);
    for (;;) {
        input.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The byte count decides, not the stream's state: the last, short read sets the fail flag
        // yet still delivers bytes that must be written.
        const std::streamsize got = input.gcount();
        if (got <= 0) break;
        output.write(buffer.data(), got);
    }
}

bool AreStringArraysEqual(const std::optional<std::vector<std::string>>& array1,
                          const std::optional<std::vector<std::string>>& array2) {
    if (array1 && array2) {
        return *array1 == *array2;
    }
    // An absent array equals only another absent one, so absent and empty differ.
    return !array1 && !array2;
}

}  // namespace ExtensionMethods::Extensions

namespace ExtensionMethods::UIExtensionMethods {

namespace detail {
void SetParentAndStretch(kiln::RectTransform* child, kiln::RectTransform* parent, float padding) {
    if (child == nullptr) return;
    // Comes first because the anchors and size set below are relative to the parent. Without a
    // given parent, the child keeps its present one and is stretched over that.
    if (parent != nullptr) child->GetGameObject().SetParent(&parent->GetGameObject(), true);
    child->SetAnchoredPosition({0.0f, 0.0f});
    child->SetAnchorMin({0.0f, 0.0f});
    child->SetAnchorMax({1.0f, 1.0f});
    child->SetSizeDelta({2.0f * padding, 2.0f * padding});
}
}  // namespace detail

void CloneOther(kiln::RectTransform& rect, const kiln::RectTransform& other) {
    // Must precede the copying, since the copied values are relative to the parent and mean the
    // same only under a shared one.
    rect.GetGameObject().SetParent(other.GetGameObject().GetParent(), true);
    kiln::Transform& own = rect.GetTransform();
    const kiln::Transform& theirs = other.GetTransform();
    rect.SetAnchoredPosition(other.GetAnchoredPosition());
    // Read after the anchored position is set, so that writing z puts back the current x and y and
    // not the earlier ones.
    const kiln::Vector3 local = own.GetLocalPosition();
    own.SetLocalPosition({local.x, local.y, theirs.GetLocalPosition().z});
    rect.SetPivot(other.GetPivot());
    rect.SetAnchorMin(other.GetAnchorMin());
    rect.SetAnchorMax(other.GetAnchorMax());
    rect.SetSizeDelta(other.GetSizeDelta());
    own.SetLocalEulerAngles(theirs.GetLocalEulerAngles());
    own.SetLocalScale(theirs.GetLocalScale());
}

bool IsValidIndentifier(std::optional<std::string_view> str) {
    // The order of the tests matters: the first character is read only once the text is known to
    // be present and not empty.
    if (!str || str->empty() || ((*str)[0] >= '0' && (*str)[0] <= '9')) {
        return false;
    }
    for (const char c : *str) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace ExtensionMethods::UIExtensionMethods
