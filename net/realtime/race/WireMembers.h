#pragma once
// Member tables of the fixed-layout race messages. A message lists its wire members once, in
// wire order, each with the coder of its wire form; its write, read and size all come from that
// one table. The phones and the race server read these bytes, so a coder writes exactly what
// the hand-written form of the same field wrote:
//   Byte      1 byte: integers and enumerations keep their low 8 bits; read back unsigned
//   Bool      1 byte: 1 or 0; any non-zero byte reads as true
//   UInt16    2 bytes little-endian        Int16  2 bytes, two's complement
//   Int32     4 bytes little-endian        Float  IEEE-754 single, through the writer's float
//                                                 write (the in-process writer overrides it)
//   Guid      the GUID's standard 16-byte form
//   Packed    1 byte a member type packs itself into (its ToByte and FromByte)
//   Array<C>  every element of a fixed-size array with coder C, in order
//
//   static constexpr auto WireMembers() {
//       return Wire::Members(Wire::Member<Wire::Byte>(&DebugSetTyres::CarIndex),
//                            Wire::Member<Wire::Float>(&DebugSetTyres::TyreCondition));
//   }
//
// QZFixedMessage (below) serialises, deserialises and sizes a message from its table.

#include "base/Determinism.h"
#include "base/Guid.h"
#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/codec/ByteWriter.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"

#include <cstddef>
#include <cstdint>
#include <tuple>

namespace QZSimulation::Messages::Wire {

// ---- Coders: one per wire form ----

struct Byte {
    static constexpr int32_t Size = 1;
    template <typename T>
    static void Write(pitlune::ByteWriter& writer, const T& value) {
        writer.Write(static_cast<uint8_t>(value));
    }
    template <typename T>
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, T& value) {
        value = static_cast<T>(reader.ReadByte());
    }
};

struct Bool {
    static constexpr int32_t Size = 1;
    static void Write(pitlune::ByteWriter& writer, bool value) { writer.Write(value); }
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, bool& value) { value = reader.ReadBool(); }
};

struct UInt16 {
    static constexpr int32_t Size = 2;
    static void Write(pitlune::ByteWriter& writer, uint16_t value) { writer.Write(value); }
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, uint16_t& value) { value = reader.ReadUInt16(); }
};

struct Int16 {
    static constexpr int32_t Size = 2;
    static void Write(pitlune::ByteWriter& writer, int16_t value) { writer.Write(value); }
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, int16_t& value) { value = reader.ReadInt16(); }
};

struct Int32 {
    static constexpr int32_t Size = 4;
    static void Write(pitlune::ByteWriter& writer, int32_t value) { writer.Write(value); }
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, int32_t& value) { value = reader.ReadInt32(); }
};

struct Float {
    static constexpr int32_t Size = 4;
    static void Write(pitlune::ByteWriter& writer, float value) { writer.Write(value); }
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, float& value) { value = reader.ReadFloat(); }
};

struct Guid {
    static constexpr int32_t Size = 16;
    static void Write(pitlune::ByteWriter& writer, const base::Guid& value) { writer.Write(value); }
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, base::Guid& value) { value = ReadGuid(reader); }
};

// A member type that packs itself into one byte (ToByte, and a static FromByte).
struct Packed {
    static constexpr int32_t Size = 1;
    template <typename T>
    static void Write(pitlune::ByteWriter& writer, const T& value) {
        writer.Write(value.ToByte());
    }
    template <typename T>
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, T& value) {
        value = T::FromByte(reader.ReadByte());
    }
};

template <typename Element, std::size_t Count>
struct Array {
    static constexpr int32_t Size = Element::Size * static_cast<int32_t>(Count);
    template <typename Values>
    static void Write(pitlune::ByteWriter& writer, const Values& values) {
        static_assert(std::tuple_size_v<Values> == Count, "the array's length is part of the wire layout");
        for (const auto& value : values) Element::Write(writer, value);
    }
    template <typename Values>
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, Values& values) {
        static_assert(std::tuple_size_v<Values> == Count, "the array's length is part of the wire layout");
        for (auto& value : values) Element::Read(reader, value);
    }
};

// ---- The table ----

// One wire member: the message's field and the coder of its wire form. The message is taken as
// the class that declares the field, so a table of an intermediate base serves while that base
// is being constructed (its reader constructor deserialises).
template <typename C, typename Class, typename T>
struct Field {
    using Coder = C;
    T Class::*member;

    template <typename Message>
    void Write(pitlune::ByteWriter& writer, const Message& message) const {
        Coder::Write(writer, static_cast<const Class&>(message).*member);
    }
    template <typename Message>
    void Read(Quarn::Core::UDP::ByteArrayReader& reader, Message& message) const {
        Coder::Read(reader, static_cast<Class&>(message).*member);
    }
};

template <typename Coder, typename Class, typename T>
constexpr Field<Coder, Class, T> Member(T Class::*member) {
    return {member};
}

// The wire members of one message, in wire order.
template <typename... Fields>
struct Layout {
    std::tuple<Fields...> fields;

    static constexpr int32_t Size() { return (0 + ... + Fields::Coder::Size); }

    template <typename Message>
    void Write(pitlune::ByteWriter& writer, const Message& message) const {
        std::apply([&](const Fields&... field) { (field.Write(writer, message), ...); }, fields);
    }
    // Members are read in table order; a read past the payload fails as the reader does.
    template <typename Message>
    void Read(Quarn::Core::UDP::ByteArrayReader& reader, Message& message) const {
        std::apply([&](const Fields&... field) { (field.Read(reader, message), ...); }, fields);
    }
};

template <typename... Fields>
constexpr Layout<Fields...> Members(Fields... fields) {
    return {{fields...}};
}

}  // namespace QZSimulation::Messages

namespace QZSimulation::Messages {

// A race message whose payload is its member table (Self::WireMembers()): the declared size is
// the table's byte count.
template <typename Self, typename Base, QZMessageTypes Type>
class QZFixedMessage : public QZMessage<Self, Base, Type> {
public:
    int32_t GetMessageSizeBytes() const override { return decltype(Self::WireMembers())::Size(); }
    void Serialize(ByteWriter& writer) const override { Self::WireMembers().Write(writer, *this); }
    void Deserialize(ByteArrayReader& reader) override { Self::WireMembers().Read(reader, *this); }
};

}  // namespace QZSimulation::Messages
