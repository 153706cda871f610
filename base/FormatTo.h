#pragma once
// base::Format appended to a caller's string: texts rebuilt every frame (debug read-outs) keep
// one buffer and allocate nothing once it has grown to size. The same formats and results as
// base::Format; a malformed format throws FormatException and appends nothing.
//
//     std::string line = "Jitter: ";
//     base::FormatTo(line, "{0:P}", 0.25f);   // "Jitter: 25.00 %"

#include "base/Format.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace base {

namespace format_detail {
void FormatCompositeTo(std::string& out, std::string_view format, std::span<const Arg> args);
}  // namespace format_detail

template <typename... Args>
void FormatTo(std::string& out, std::string_view format, const Args&... args) {
    const std::array<format_detail::Arg, sizeof...(Args)> list{format_detail::MakeArg(args)...};
    format_detail::FormatCompositeTo(out, format, list);
}

}  // namespace base
