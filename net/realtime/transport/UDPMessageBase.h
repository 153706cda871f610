#pragma once
// The base of every message that travels over a UDP session. A message knows its delivery
// class, its protocol and payload type, how to write and read its payload and how to get a
// header from a session; the session layer handles messages only through these operations.
//
// A message created for sending has no header until a session gives it one; a received one
// carries the header it arrived with. Clone is shallow: the copy shares the header object
// (and any shared arrays) with its source, and giving the copy a new header leaves the
// source's alone.

#include <cstdint>
#include <memory>
#include <string>

#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/codec/ByteWriter.h"
#include "net/realtime/transport/QuarnUDPProtocolHeader.h"

namespace Quarn::Core::UDP {

class SessionInfo;

class UDPMessageBase {
public:
    enum class UDPMessageBaseType : int32_t { Unreliable = 0, Reliable = 1 };

    virtual ~UDPMessageBase() = default;

    const std::shared_ptr<QuarnUDPProtocolHeader>& Header() const { return m_header; }
    void SetHeader(std::shared_ptr<QuarnUDPProtocolHeader> header) { m_header = std::move(header); }

    virtual std::shared_ptr<UDPMessageBase> Clone() const = 0;
    virtual UDPMessageBaseType GetUDPMessageType() const = 0;
    virtual bool ShouldRetry() const = 0;
    virtual bool RequiresProofOfIdentity() const = 0;
    // The type number written into the header's message-type byte.
    virtual int32_t GetMessagePayloadType() const = 0;
    // A ProtocolIds value.
    virtual int32_t GetProtocolId() const = 0;
    // The payload size the message declares (a few race messages declare other than they write).
    virtual int32_t GetMessageSizeBytes() const = 0;
    // Writes the payload only.
    virtual void Serialize(pitlune::ByteWriter& writer) const = 0;
    // Reads the payload only, the reader standing at the first payload byte.
    virtual void Deserialize(ByteArrayReader& reader) = 0;
    // Gives the message a fresh header from the session: protocol, version and type, the
    // session's ids, the next local sequence, the acknowledgement window and the proof.
    virtual void CreateHeader(SessionInfo& session);

    // The message's public fields as compact JSON, for diagnostics.
    virtual std::string ToJson() const { return "{}"; }

    // Writes the header; a message without one fails with InvalidOperationException.
    void SerializeHeader(pitlune::ByteWriter& writer) const;

protected:
    // A fresh header object for CreateHeader, value-initialised; a message with room for its
    // header in its own allocation gives that.
    virtual std::shared_ptr<QuarnUDPProtocolHeader> NewHeader() { return std::make_shared<QuarnUDPProtocolHeader>(); }

    UDPMessageBase() = default;
    UDPMessageBase(const UDPMessageBase&) = default;
    UDPMessageBase& operator=(const UDPMessageBase&) = default;

private:
    std::shared_ptr<QuarnUDPProtocolHeader> m_header;
};

// Retried until acknowledged; its header carries the proof of identity.
class UDPReliableMessageBase : public UDPMessageBase {
public:
    UDPMessageBaseType GetUDPMessageType() const override { return UDPMessageBaseType::Reliable; }
    bool ShouldRetry() const override { return true; }
    bool RequiresProofOfIdentity() const override { return true; }
};

// Sent once with a zero proof; only the newest of a type waits to be sent.
class UDPUnreliableMessageBase : public UDPMessageBase {
public:
    UDPMessageBaseType GetUDPMessageType() const override { return UDPMessageBaseType::Unreliable; }
    bool ShouldRetry() const override { return false; }
    bool RequiresProofOfIdentity() const override { return false; }
};

// The base protocol's messages always say protocol 0, version 1, whatever the session speaks.
class UDPBaseReliableMessageBase : public UDPReliableMessageBase {
public:
    int32_t GetProtocolId() const override { return static_cast<int32_t>(ProtocolIds::UDPBase); }
    void CreateHeader(SessionInfo& session) override;
};

class UDPBaseUnreliableMessageBase : public UDPUnreliableMessageBase {
public:
    int32_t GetProtocolId() const override { return static_cast<int32_t>(ProtocolIds::UDPBase); }
    void CreateHeader(SessionInfo& session) override;
};

// Supplies the shallow Clone of a concrete message class.
template <typename Self, typename Base>
class ClonableMessage : public Base {
public:
    std::shared_ptr<UDPMessageBase> Clone() const override {
        return std::make_shared<Self>(static_cast<const Self&>(*this));
    }
};

}  // namespace Quarn::Core::UDP
