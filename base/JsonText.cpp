#include "base/JsonText.h"

#include "base/JsonWriter.h"

namespace base {
namespace {

void AppendValue(std::string& out, JsonValue value) {
    switch (value.Kind()) {
        case JsonKind::Null: out += "null"; break;
        case JsonKind::Bool: out += value.Bool() ? "true" : "false"; break;
        case JsonKind::Int64: json_detail::AppendNumber(out, value.Int64()); break;
        case JsonKind::Uint64: json_detail::AppendNumber(out, value.Uint64()); break;
        case JsonKind::Double: json_detail::AppendNumber(out, value.Number()); break;
        case JsonKind::String: json_detail::AppendString(out, value.String()); break;
        case JsonKind::Array:
        case JsonKind::Object: {
            const bool object = value.Kind() == JsonKind::Object;
            out += object ? '{' : '[';
            bool first = true;
            for (JsonValue child : value) {
                if (!first) out += ',';
                first = false;
                if (object) {
                    json_detail::AppendString(out, child.Key());
                    out += ':';
                }
                AppendValue(out, child);
            }
            out += object ? '}' : ']';
            break;
        }
    }
}

}  // namespace

JsonText JsonText::FromTrustedText(std::string text) { return JsonText(std::move(text)); }

JsonText JsonText::FromValue(JsonValue value) {
    std::string text;
    AppendValue(text, value);
    return JsonText(std::move(text));
}

}  // namespace base
