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
//   Flagged7  1 byte for a value that may be absent (negative): bit 7 set when present, bits
//             0-6 the value clamped to 0..127; a clear bit 7 reads back as -1
//   BitFields<s1, n1, s2, n2>(&A, &B)
//             1 byte holding two members: A in bits s1 .. s1+n1-1, B in bits s2 .. s2+n2-1;
//             a value too large for its bits fails with "Can't fit {0} into {1} bits"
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
#include "sim/race/ByteExtensions.h"

#include <algorithm>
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

struct Flagged7 {
    static constexpr int32_t Size = 1;
    static void Write(pitlune::ByteWriter& writer, int32_t value) {
        writer.Write(value >= 0 ? static_cast<uint8_t>(0x80 | std::min(value, 127)) : static_cast<uint8_t>(0));
    }
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, int32_t& value) {
        const uint8_t b = reader.ReadByte();
        value = (b & 0x80) != 0 ? (b & 0x7F) : -1;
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

// Two members packed into one byte as bit fields (see BitFields above). Both are packed before
// the byte is written.
struct OneByte {
    static constexpr int32_t Size = 1;
};

template <int32_t FirstStart, int32_t FirstLength, int32_t SecondStart, int32_t SecondLength, typename Class,
          typename T1, typename T2>
struct BitFieldPair {
    using Coder = OneByte;
    T1 Class::*first;
    T2 Class::*second;

    template <typename Message>
    void Write(pitlune::ByteWriter& writer, const Message& message) const {
        using Helpers::ByteExtensions;
        const Class& m = static_cast<const Class&>(message);
        uint8_t packed = ByteExtensions::WithValue(0, FirstStart, FirstLength, static_cast<int32_t>(m.*first));
        packed = ByteExtensions::WithValue(packed, SecondStart, SecondLength, static_cast<int32_t>(m.*second));
        writer.Write(packed);
    }
    template <typename Message>
    void Read(Quarn::Core::UDP::ByteArrayReader& reader, Message& message) const {
        using Helpers::ByteExtensions;
        Class& m = static_cast<Class&>(message);
        const uint8_t packed = reader.ReadByte();
        m.*first = static_cast<T1>(ByteExtensions::ReadValue(packed, FirstStart, FirstLength));
        m.*second = static_cast<T2>(ByteExtensions::ReadValue(packed, SecondStart, SecondLength));
    }
};

template <int32_t FirstStart, int32_t FirstLength, int32_t SecondStart, int32_t SecondLength, typename Class,
          typename T1, typename T2>
constexpr BitFieldPair<FirstStart, FirstLength, SecondStart, SecondLength, Class, T1, T2> BitFields(T1 Class::*first,
                                                                                                   T2 Class::*second) {
    return {first, second};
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
