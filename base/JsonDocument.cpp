#include "base/JsonDocument.h"

#include "base/Exceptions.h"
#include "base/JsonDepth.h"

#include <simdjson.h>

#include <algorithm>
#include <string>

namespace base {

std::string_view JsonKindName(JsonKind kind) {
    switch (kind) {
        case JsonKind::Null: return "null";
        case JsonKind::Bool: return "a boolean";
        case JsonKind::Int64:
        case JsonKind::Uint64: return "an integer";
        case JsonKind::Double: return "a decimal number";
        case JsonKind::String: return "a string";
        case JsonKind::Array: return "an array";
        case JsonKind::Object: return "an object";
    }
    return "a value";
}

double JsonValue::Number() const {
    switch (m_node->kind) {
        case JsonKind::Int64: return static_cast<double>(m_node->int64);
        case JsonKind::Uint64: return static_cast<double>(m_node->uint64);
        default: return m_node->number;
    }
}

struct JsonDocument::Impl {
    simdjson::dom::parser parser;
    std::vector<json_detail::Node> nodes;

    // Appends the value and its subtree in document order. The parser refuses text nested
    // deeper than kJsonMaxDepth, so the recursion is bounded too.
    void Append(simdjson::dom::element element, std::string_view key) {
        const std::size_t at = nodes.size();
        nodes.emplace_back();
        json_detail::Node node;
        node.key = key;
        switch (element.type()) {
            case simdjson::dom::element_type::NULL_VALUE: node.kind = JsonKind::Null; break;
            case simdjson::dom::element_type::BOOL:
                node.kind = JsonKind::Bool;
                node.boolean = element.get_bool().value_unsafe();
                break;
            case simdjson::dom::element_type::INT64:
                node.kind = JsonKind::Int64;
                node.int64 = element.get_int64().value_unsafe();
                break;
            case simdjson::dom::element_type::UINT64:
                node.kind = JsonKind::Uint64;
                node.uint64 = element.get_uint64().value_unsafe();
                break;
            case simdjson::dom::element_type::DOUBLE:
                node.kind = JsonKind::Double;
                node.number = element.get_double().value_unsafe();
                break;
            case simdjson::dom::element_type::STRING:
                node.kind = JsonKind::String;
                node.text = element.get_string().value_unsafe();
                break;
            case simdjson::dom::element_type::ARRAY: {
                node.kind = JsonKind::Array;
                const simdjson::dom::array array = element.get_array().value_unsafe();
                for (simdjson::dom::element child : array) {
                    Append(child, {});
                    ++node.childCount;
                }
                break;
            }
            case simdjson::dom::element_type::OBJECT: {
                node.kind = JsonKind::Object;
                const simdjson::dom::object object = element.get_object().value_unsafe();
                for (simdjson::dom::key_value_pair field : object) {
                    Append(field.value, field.key);
                    ++node.childCount;
                }
                break;
            }
        }
        node.span = static_cast<uint32_t>(nodes.size() - at);
        nodes[at] = node;
    }
};

JsonDocument::JsonDocument(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
JsonDocument::~JsonDocument() = default;

JsonDocument JsonDocument::Parse(std::string_view text, std::string_view documentName) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (text.substr(0, bom.size()) == bom) text.remove_prefix(bom.size());
    auto impl = std::make_unique<Impl>();
    simdjson::dom::element root;
    simdjson::padded_string padded(text);
    simdjson::error_code error = impl->parser.allocate(std::max<std::size_t>(text.size(), 1), kJsonMaxDepth);
    if (!error) error = impl->parser.parse(padded).get(root);
    if (error == simdjson::EMPTY) {
        throw FormatException("The JSON document \"" + std::string(documentName) + "\" holds no value.");
    }
    if (error) {
        throw FormatException("The JSON document \"" + std::string(documentName) +
                              "\" is malformed: " + simdjson::error_message(error));
    }
    impl->Append(root, {});
    return JsonDocument(std::move(impl));
}

JsonValue JsonDocument::Root() const { return JsonValue(m_impl->nodes.data()); }

}  // namespace base
