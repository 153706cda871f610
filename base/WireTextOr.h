#pragma once
// A wire record's text that may be null (base::WireText), read as the empty text when null: how
// the game's models take the backend's optional names and ids.

#include <optional>
#include <string>

namespace base {

inline std::string TextOrEmpty(const std::optional<std::string>& text) { return text.value_or(std::string()); }

}  // namespace base
