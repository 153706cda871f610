#pragma once
// Two small readers that build what the characters give, without validation and without
// decoding entities or escapes: XML into nested tables, and simple JSON into tables and
// lists of text values.
//
//     auto root = LightXML::XMLParser().Parse("<a x=\"1\">hi</a>");
//     root->Children("a")[0]->Text("_text");     // "hi"
//
// A closing tag with no open element and surplus closing brackets are ignored; a table or
// list directly inside a JSON list is appended to it. Nesting deeper than kMaxDepth throws
// base::FormatException (tearing down a deeper tree would overflow the stack).

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace LightXML {

inline constexpr std::size_t kMaxDepth = 256;

struct XMLNode;
using XMLNodeList = std::vector<std::shared_ptr<XMLNode>>;

// One element: "_name", "_text", "@<attribute>" hold text; an element name holds the list of
// the child elements of that name, in document order.
struct XMLNode {
    std::map<std::string, std::variant<std::string, XMLNodeList>> values;

    // The text under the key, or empty text.
    std::string Text(const std::string& key) const;
    // The child list under the name, or an empty list.
    const XMLNodeList& Children(const std::string& name) const;
    bool Has(const std::string& key) const { return values.contains(key); }
};

class XMLParser {
public:
    static constexpr char LT = '<', GT = '>', SPACE = ' ', QUOTE = '"', SLASH = '/', QMARK = '?', EQUALS = '=',
                          EXCLAMATION = '!', DASH = '-', SQR = ']';
    std::shared_ptr<XMLNode> Parse(std::string_view content) const;
};

struct JsonTable;
struct JsonList;
using JsonValue = std::variant<std::string, std::shared_ptr<JsonTable>, std::shared_ptr<JsonList>>;
struct JsonTable {
    std::map<std::string, JsonValue> values;
};
struct JsonList {
    std::vector<JsonValue> values;
};

struct JSON {
    // The first and last characters are taken as the outer braces; values are text (with any
    // blanks around unquoted tokens kept), tables and lists.
    static std::shared_ptr<JsonTable> ParseJSON(std::string_view text);
};

}  // namespace LightXML
