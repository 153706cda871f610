#pragma once
// How a typed reply is read from the reply's bytes. Each reply type provides a specialisation
// of ReplyDecoder with `static std::shared_ptr<T> Decode(std::string_view json)`, which fails
// with an exception for text that is not a valid T, and `static constexpr const char* kName`,
// the type's simple name (for messages and the mock layer's lookup).

#include <memory>
#include <string_view>

namespace pitlune {

template <class T>
struct ReplyDecoder;

}  // namespace pitlune
