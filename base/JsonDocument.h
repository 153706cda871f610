#pragma once
// A parsed JSON document: an immutable tree of values in one array, walked through small
// JsonValue views. Parsing (and validation of the whole text, UTF-8 included) is done by
// simdjson; this header keeps simdjson out of the files that only walk the tree.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace base {

enum class JsonKind : uint8_t { Null, Bool, Int64, Uint64, Double, String, Array, Object };

// A word for error messages: "null", "a boolean", "an integer", "a number", ...
std::string_view JsonKindName(JsonKind kind);

namespace json_detail {
struct Node {
    JsonKind kind = JsonKind::Null;
    bool boolean = false;
    int64_t int64 = 0;
    uint64_t uint64 = 0;
    double number = 0.0;
    std::string_view text;  // a string's value
    std::string_view key;   // the key of an object's member
    uint32_t span = 1;      // nodes in this value's subtree, itself included
    uint32_t childCount = 0;
};
}  // namespace json_detail

class JsonValue {
public:
    class Iterator {
    public:
        explicit Iterator(const json_detail::Node* node) : m_node(node) {}
        JsonValue operator*() const { return JsonValue(m_node); }
        Iterator& operator++() {
            m_node += m_node->span;
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_node == other.m_node; }

    private:
        const json_detail::Node* m_node;
    };

    explicit JsonValue(const json_detail::Node* node) : m_node(node) {}

    JsonKind Kind() const { return m_node->kind; }
    bool IsNull() const { return m_node->kind == JsonKind::Null; }
    bool IsNumber() const {
        return m_node->kind == JsonKind::Int64 || m_node->kind == JsonKind::Uint64 ||
               m_node->kind == JsonKind::Double;
    }
    bool Bool() const { return m_node->boolean; }
    int64_t Int64() const { return m_node->int64; }
    uint64_t Uint64() const { return m_node->uint64; }
    // Any number as a double: integers are converted, decimals are as parsed.
    double Number() const;
    std::string_view String() const { return m_node->text; }
    // The key under which this value sits in its object (empty elsewhere).
    std::string_view Key() const { return m_node->key; }
    // The elements of an array or the members of an object, in document order.
    std::size_t Size() const { return m_node->childCount; }
    Iterator begin() const { return Iterator(m_node + 1); }
    Iterator end() const { return Iterator(m_node + m_node->span); }

private:
    const json_detail::Node* m_node;
};

class JsonDocument {
public:
    // Parses the whole text (a leading UTF-8 byte-order mark is skipped). Malformed text,
    // and text that holds no value, fail with a FormatException naming the document.
    static JsonDocument Parse(std::string_view text, std::string_view documentName);

    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;
    ~JsonDocument();

    JsonValue Root() const;

private:
    struct Impl;
    explicit JsonDocument(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace base
