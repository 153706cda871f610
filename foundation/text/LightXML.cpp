/*
 * Builds an XML tree and a JSON tree in one pass over the characters, with an explicit stack in
 * place of recursion. For XML, Step picks a mode from the flags and fills buffers with text, names
 * and attribute values; EndName, CloseElement and StoreAttribute move those buffers into the node
 * on top of the stack. The JSON reader works with one token buffer, a current container and a
 * stack of the enclosing ones. Both results own copies of the text, and both readers give up
 * through TooDeep.
 */
#include "foundation/text/LightXML.h"

#include "base/Exceptions.h"

namespace LightXML {

namespace {

[[noreturn]] void TooDeep() {
    throw base::FormatException("The text nests deeper than " + std::to_string(kMaxDepth) + " levels.");
}

void AppendText(XMLNode& node, const std::string& text) {
    auto& value = node.values["_text"];
    if (auto* held = std::get_if<std::string>(&value)) {
        *held += text;
    } else {
        value = text;
    }
}

// Reads one XML text as a small state machine, one character at a time.
class XmlReading {
public:
    // The viewed text must stay valid until Run returns. The root stands for the document, carries
    // no "_name" and stays at the bottom of the stack, so Current has a node to return.
    explicit XmlReading(std::string_view content) : m_text(content) {
        m_root = std::make_shared<XMLNode>();
        m_root->values["_text"] = std::string();
        m_stack.push_back(m_root);
    }

    std::shared_ptr<XMLNode> Run() {
        // Step moves m_i only over the rest of a delimiter it has recognised; the increment here
        // passes the current character.
        for (m_i = 0; m_i < m_text.size(); ++m_i) Step(m_text[m_i]);
        return m_root;
    }

private:
    // Past the end this gives a letter that matches no delimiter, so look-ahead needs no length
    // tests.
    char At(std::size_t i) const { return i < m_text.size() ? m_text[i] : 'x'; }
    XMLNode& Current() { return *m_stack.back(); }

    // The order of the tests decides which mode wins: CDATA, comments and instructions swallow
    // their characters before tags are looked for, so a '<' inside them opens nothing.
    void Step(char c) {
        const char next = At(m_i + 1);
        if (m_inCData) {
            if (c == XMLParser::SQR && next == XMLParser::SQR && At(m_i + 2) == XMLParser::GT) {
                m_inCData = false;
                m_i += 2;
            } else {
                m_pending += c;
            }
            return;
        }
        if (m_inComment) {
            // Matches on the second dash of "-->", looking one character back and one ahead, so
            // only the '>' is left to skip.
            if (c == XMLParser::DASH && m_i > 0 && m_text[m_i - 1] == XMLParser::DASH && next == XMLParser::GT) {
                m_inComment = false;
                m_i += 1;
            }
            return;
        }
        if (m_inInstruction) {
            if (c == XMLParser::QMARK && next == XMLParser::GT) {
                m_inInstruction = false;
                m_i += 1;
            }
            return;
        }
        // Inside a quoted attribute value "<?" and "<!" are plain characters, hence the test of
        // m_quoted here and below.
        if (!m_quoted && c == XMLParser::LT && next == XMLParser::QMARK) {
            m_inInstruction = true;
            return;
        }
        if (!m_quoted && c == XMLParser::LT && next == XMLParser::EXCLAMATION) {
            if (m_text.substr(m_i, 9) == "<![CDATA[" && m_i + 9 < m_text.size()) {
                m_inCData = true;
                // Eight here and one in Run pass the nine characters of the opener.
                m_i += 8;
            } else {
                m_inComment = true;
            }
            return;
        }
        if (!m_inTag) {
            if (c == XMLParser::LT) {
                m_inTag = true;
                m_collectingName = true;
                m_name.clear();
            } else {
                m_pending += c;
            }
            return;
        }
        if (m_collectingName) {
            // Only a blank or '>' ends a name, so "<b />" yields "b" while "<b/>" yields "b/".
            // After a blank the tag stays open and AttributeStep takes over.
            if (c == XMLParser::SPACE || c == XMLParser::GT) {
                EndName();
                m_collectingName = false;
                m_inTag = c != XMLParser::GT;
            } else {
                m_name += c;
            }
            return;
        }
        AttributeStep(c, next);
    }

    void EndName() {
        if (!m_name.empty() && m_name[0] == XMLParser::SLASH) {
            CloseElement();
            return;
        }
        // Text read so far belongs to the parent, so it is flushed before the child goes on the
        // stack. In "<a>x<b></b>y</a>" the "x" is added here and the "y" in CloseElement, which
        // makes the text of a "xy".
        AppendText(Current(), m_pending);
        m_pending.clear();
        auto child = std::make_shared<XMLNode>();
        child->values["_name"] = m_name;
        child->values["_text"] = std::string();
        auto& list = Current().values[m_name];
        // A new map entry starts as empty text, the variant's first alternative, and must become a
        // list before std::get asks for one.
        if (!std::holds_alternative<XMLNodeList>(list)) list = XMLNodeList{};
        std::get<XMLNodeList>(list).push_back(child);
        // The root counts in the size: 256 nested elements pass, and the 257th finds 257 entries
        // and throws.
        if (m_stack.size() > kMaxDepth) TooDeep();
        m_stack.push_back(child);
    }

    // A closer with no open element is ignored.
    void CloseElement() {
        AppendText(Current(), m_pending);
        m_pending.clear();
        // The name after the slash is not compared; a closer ends the innermost open element.
        if (m_stack.size() > 1) m_stack.pop_back();
    }

    void AttributeStep(char c, char next) {
        if (m_quoted) {
            if (c == XMLParser::QUOTE) {
                m_quoted = false;
                StoreAttribute();
            } else {
                m_value += c;
            }
            return;
        }
        if (c == XMLParser::SLASH && next == XMLParser::GT) {
            StoreAttribute();
            // A closer with a blank, such as "</a />", also gets here after its own pop, so the
            // root has to be guarded again.
            if (m_stack.size() > 1) m_stack.pop_back();
            m_i += 1;
            m_inTag = false;
            return;
        }
        if (c == XMLParser::GT) {
            // Runs even with no attribute pending, which leaves empty text under "@": for <a
            // x="1"> the closing quote stores "@x" and this line stores "@".
            StoreAttribute();
            m_inTag = false;
            return;
        }
        if (c == XMLParser::QUOTE) {
            m_quoted = true;
        } else if (c == XMLParser::SPACE) {
            // Ends an attribute that has no quoted value, storing it as empty text. The test keeps
            // the blank after a closing quote from storing a nameless one.
            if (!m_attrName.empty()) StoreAttribute();
        } else if (c == XMLParser::EQUALS) {
            m_nameDone = true;
        } else if (!m_nameDone) {
            // Once '=' is seen, characters outside quotes are dropped, so x=1 gives "@x" with
            // empty text.
            m_attrName += c;
        }
    }

    void StoreAttribute() {
        Current().values["@" + m_attrName] = m_value;
        m_attrName.clear();
        m_value.clear();
        m_nameDone = false;
    }

    std::string_view m_text;
    std::size_t m_i = 0;
    std::shared_ptr<XMLNode> m_root;
    std::vector<std::shared_ptr<XMLNode>> m_stack;
    std::string m_pending, m_name, m_attrName, m_value;
    bool m_inCData = false, m_inComment = false, m_inInstruction = false;
    bool m_inTag = false, m_collectingName = false, m_quoted = false, m_nameDone = false;
};

}  // namespace

std::string XMLNode::Text(const std::string& key) const {
    const auto found = values.find(key);
    if (found == values.end()) return {};
    const auto* text = std::get_if<std::string>(&found->second);
    // A key that holds a child list also reads as empty text.
    return text ? *text : std::string();
}

const XMLNodeList& XMLNode::Children(const std::string& name) const {
    // Static, because the method returns a reference that must outlive the call.
    static const XMLNodeList kEmpty;
    const auto found = values.find(name);
    if (found == values.end()) return kEmpty;
    const auto* list = std::get_if<XMLNodeList>(&found->second);
    return list ? *list : kEmpty;
}

std::shared_ptr<XMLNode> XMLParser::Parse(std::string_view content) const { return XmlReading(content).Run(); }

std::shared_ptr<JsonTable> JSON::ParseJSON(std::string_view text) {
    auto result = std::make_shared<JsonTable>();
    const std::string_view inner = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string_view();
    using Container = std::variant<std::shared_ptr<JsonTable>, std::shared_ptr<JsonList>>;
    Container current = result;
    std::vector<Container> stack;
    std::string key;
    std::string token;
    bool quoted = false;
    // Puts the token into the current container, even when it is empty: appended to a list, or set
    // under the pending key of a table, where a repeated key keeps the later value.
    const auto store = [&] {
        if (auto* list = std::get_if<std::shared_ptr<JsonList>>(&current)) {
            (*list)->values.emplace_back(token);
        } else {
            std::get<std::shared_ptr<JsonTable>>(current)->values[key] = token;
            key.clear();
        }
        token.clear();
    };
    // The parent's value and the new current container point to the same object, so filling one
    // fills the other. With 256 containers already open below the top table, the next one throws.
    const auto open = [&](JsonValue made, Container next) {
        if (stack.size() >= kMaxDepth) TooDeep();
        if (auto* list = std::get_if<std::shared_ptr<JsonList>>(&current)) {
            (*list)->values.push_back(std::move(made));
        } else {
            // The key is used up: left pending, the token stored at the end of the outer
            // table would replace the container under it.
            std::get<std::shared_ptr<JsonTable>>(current)->values[key] = std::move(made);
            key.clear();
        }
        stack.push_back(current);
        current = std::move(next);
    };
    for (const char c : inner) {
        if (c == '"') {
            // Drops blanks gathered between the separator and the opening quote.
            if (!quoted) token.clear();
            quoted = !quoted;
            continue;
        }
        if (quoted) {
            token += c;
            continue;
        }
        switch (c) {
            case ':':
                key = token;
                token.clear();
                break;
            case ',':
                store();
                break;
            case '{': {
                auto table = std::make_shared<JsonTable>();
                open(table, table);
                break;
            }
            case '[': {
                auto list = std::make_shared<JsonList>();
                open(list, list);
                break;
            }
            case ']':
            case '}':
                // The last value has no comma after it, so it is stored before the container is
                // left. An empty list therefore ends up holding one empty text.
                store();
                if (!stack.empty()) {  // a surplus closer is ignored
                    current = stack.back();
                    stack.pop_back();
                }
                break;
            default:
                token += c;
        }
    }
    // Stores the last value of the outer table. With "{}", or a text shorter than two characters,
    // this leaves one empty text under the empty key.
    store();
    // The current table after the last character (a nested one when the text leaves it open);
    // the top table when a list is left open.
    if (auto* table = std::get_if<std::shared_ptr<JsonTable>>(&current)) return *table;
    return result;
}

}  // namespace LightXML
