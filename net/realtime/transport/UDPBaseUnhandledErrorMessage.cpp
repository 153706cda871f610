#include "net/realtime/transport/UDPBaseUnhandledErrorMessage.h"

#include <algorithm>

#include "base/Exceptions.h"
#include "base/Utf16.h"

namespace Quarn::Core::UDP {

namespace {
// ASCII form of the first `count` UTF-16 code units: one '?' per non-ASCII code unit.
std::string AsciiPrefix(std::string_view text, std::size_t count) {
    const std::u16string units = base::ToUtf16(base::TruncateToUtf16Length(text, count));
    std::string out;
    out.reserve(units.size());
    for (char16_t c : units) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    // A surrogate pair cut at the limit leaves the prefix one unit short: pad as its half.
    while (out.size() < count) out.push_back('?');
    return out;
}
}  // namespace

int32_t UDPBaseUnhandledErrorMessage::Count() const {
    return static_cast<int32_t>(std::min<std::size_t>(base::Utf16Length(errorMessage), k_maxLength));
}

int32_t UDPBaseUnhandledErrorMessage::GetMessageSizeBytes() const { return Count() + 2; }

void UDPBaseUnhandledErrorMessage::Serialize(pitlune::ByteWriter& writer) const {
    const int32_t count = Count();
    const std::string ascii = AsciiPrefix(errorMessage, static_cast<std::size_t>(count));
    if (static_cast<std::size_t>(writer.Data().size()) - static_cast<std::size_t>(writer.Count()) < ascii.size() + 2)
        throw base::IndexOutOfRangeException();
    writer.Write(static_cast<uint16_t>(count));
    writer.Write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(ascii.data()), ascii.size()));
}

void UDPBaseUnhandledErrorMessage::Deserialize(ByteArrayReader& reader) {
    const uint16_t count = reader.ReadUInt16();
    // ReadString(0) would read a second count: a zero count is the empty text.
    errorMessage = count == 0 ? std::string() : reader.ReadString(count);
}

}  // namespace Quarn::Core::UDP
