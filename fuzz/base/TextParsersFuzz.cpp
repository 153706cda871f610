// Feeds arbitrary text to every parser of the base layer: JSON documents into a record with
// every member kind, GUID and date texts, ISO durations, and composite format strings.
// Only FormatException may come out; anything else (or a sanitizer report) is a fault.

#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/JsonReader.h"
#include "base/JsonWriter.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Inner {
    float Value = 0.0f;
    std::vector<int32_t> List;
    BASE_RECORD(Inner, Value, List)
};

struct Outer {
    bool Flag = false;
    uint8_t Small = 0;
    int64_t Big = 0;
    double Precise = 0.0;
    std::string Text;
    Inner Nested;
    std::vector<std::shared_ptr<Inner>> Items;
    std::map<std::string, std::optional<Inner>> ByName;
    std::map<int32_t, float> ById;
    base::Guid Id;
    std::optional<base::DateTime> When;
    BASE_RECORD(Outer, Flag, Small, Big, Precise, Text, Nested, Items, ByName, ById, Id, When)
};

template <typename F>
void Expect(F&& f) {
    try {
        f();
    } catch (const base::FormatException&) {
    } catch (const base::OverflowException&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Expect([&] {
        const auto outer = base::ReadJson<Outer>(text, "fuzz");
        const std::string written = base::WriteJson(outer);
        const auto again = base::ReadJson<Outer>(written, "fuzz again");
        if (base::WriteJson(again) != written) __builtin_trap();
    });
    (void)base::Guid::TryParse(text);
    (void)base::DateTime::TryParseIso(text);
    Expect([&] { (void)base::TimeSpan::ParseIsoDuration(text); });
    Expect([&] {
        (void)base::Format(text, 1.5f, -42, std::string("s"), base::DateTime(2024, 2, 29), base::TimeSpan(1, 2, 3), true);
    });
    return 0;
}
