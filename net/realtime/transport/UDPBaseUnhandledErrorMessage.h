#pragma once
// An error text from the race server's host: a 16-bit count, then that many ASCII bytes.

#include <string>

#include "net/realtime/transport/UDPBaseMessageFactory.h"
#include "net/realtime/transport/UDPMessageBase.h"

namespace Quarn::Core::UDP {

class UDPBaseUnhandledErrorMessage final
    : public ClonableMessage<UDPBaseUnhandledErrorMessage, UDPBaseReliableMessageBase> {
public:
    static constexpr int32_t k_maxLength = 65535;

    std::string errorMessage;

    UDPBaseUnhandledErrorMessage() = default;
    explicit UDPBaseUnhandledErrorMessage(std::string message) : errorMessage(std::move(message)) {}
    explicit UDPBaseUnhandledErrorMessage(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessagePayloadType() const override {
        return static_cast<int32_t>(UDPBaseMessageTypes::UnhandledError);
    }
    // The count (the text's length cut to 65535) plus 2.
    int32_t GetMessageSizeBytes() const override;
    // A text that does not fit the buffer fails whole with IndexOutOfRangeException rather
    // than going out shorter than its count says.
    void Serialize(pitlune::ByteWriter& writer) const override;
    void Deserialize(ByteArrayReader& reader) override;

private:
    int32_t Count() const;
};

}  // namespace Quarn::Core::UDP
