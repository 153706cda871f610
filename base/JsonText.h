#pragma once
// A JSON value kept as its compact text: the reader takes any value into it unchanged (in
// meaning; white space dropped) and the writer puts the text back. A record member of this
// type carries a part of a document whose record type this program does not know yet, so
// that reading and writing the document again loses nothing. The default is null.

#include "base/JsonDocument.h"

#include <string>
#include <string_view>

namespace base {

class JsonText {
public:
    JsonText() = default;
    // The caller vouches that the text is one JSON value.
    static JsonText FromTrustedText(std::string text);
    // The compact text of a parsed value.
    static JsonText FromValue(JsonValue value);

    const std::string& Text() const { return m_text; }
    bool IsNull() const { return m_text == "null"; }

    friend bool operator==(const JsonText&, const JsonText&) = default;

private:
    explicit JsonText(std::string text) : m_text(std::move(text)) {}
    std::string m_text = "null";
};

}  // namespace base
