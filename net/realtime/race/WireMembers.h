#pragma once
// Member tables of the race messages and of the records inside them. A message lists its wire
// members once, in wire order, each with the coder of its wire form; its write, read and size
// all come from that one table. The phones and the race server read these bytes, so a coder
// writes exactly what the hand-written form of the same field wrote:
//   Byte      1 byte: integers and enumerations keep their low 8 bits; read back unsigned
//   Bool      1 byte: 1 or 0; any non-zero byte reads as true
//   UInt16    2 bytes little-endian        Int16  2 bytes, two's complement
//   UInt32    4 bytes little-endian        Int32  4 bytes, two's complement        Float  IEEE-754 single, through the writer's float
//                                                 write (the in-process writer overrides it)
//   Guid      the GUID's standard 16-byte form
//   Packed    1 byte a member type packs itself into (its ToByte and FromByte)
//   Array<C>  every element of a fixed-size array with coder C, in order
//   Flagged7  1 byte for a value that may be absent (negative): bit 7 set when present, bits
//             0-6 the value clamped to 0..127; a clear bit 7 reads back as -1
//   BitFields<s1, n1, s2, n2>(&A, &B)
//             1 byte holding two members: A in bits s1 .. s1+n1-1, B in bits s2 .. s2+n2-1;
//             a value too large for its bits fails with "Can't fit {0} into {1} bits"
//   Flags(&A, &B, ...)
//             1 byte holding up to 8 bools: the first in bit 0, the next in bit 1, ...
//   IndexOrNone  1 byte for an index that may be absent (-1): 255 reads back as -1
//   Normalised16 a 0..1 float as 16 bits (MathHelpers' normalised form)
//   Remapped8<R>, Remapped16<R>
//             a float over a range centred on 0 (-R/2 .. R/2, R given as a type with a float
//             `value`) as 8 or 16 bits (MathHelpers' remaps): (v + R/2) / R * 255 (or 65535),
//             truncated toward zero, low bits kept, so a value past the range wraps round
//   RemappedPair<R>(&X, &Y)
//             two members as Remapped16<R>, X then Y (a 2-D position or velocity); both are
//             read before either is remapped
//   Angle8    an angle wrapped into -pi .. pi by whole turns, then Remapped8 over 2 pi
//   NotSent   no bytes; reading sets the member to its default
//   PackedByte(part, part, ...)
//             1 byte assembled from parts that each own some of its bits:
//               Bits<s, n>(&A)     A in bits s .. s+n-1; a value too large for its bits fails
//                                  with "Can't fit {0} into {1} bits"
//               LowBits<s, n>(&A)  the low n bits of A in bits s .. s+n-1, the rest dropped
//               Bit<s>(&A)         a bool in bit s
//             parts may not share a bit (a compile-time check)
//   Block<T>  a record of fixed width with a table of its own (T::WireMembers()), staged in a
//             buffer of its width: one write of the whole record, and a read that takes the
//             whole width from the payload at once (floats inside go out in the plain writer's
//             form, the same bytes as the in-process writer's)
//
// Variable-length forms (a message made of them derives from QZTableMessage):
//   Counted<C>        a count byte, then that many elements with coder C; only the first 255
//                     elements of a longer vector go out, so the count byte tells the truth
//   CountedOrFail<C>  the same, but more than 255 elements fail the serialisation with
//                     ArgumentOutOfRangeException naming the member
//   MaybeCounted<C>   an optional vector as CountedOrFail; absent goes out as count 0 and a
//                     count of 0 reads back as absent
//   Exactly<N, C>     a vector of exactly N elements without a count; any other length fails
//                     the serialisation with ArgumentException naming the member
//   Rest<C>           a vector without a count: the reader takes every whole element left
//   Text              a count byte and UTF-8 (Wire::WriteText / Wire::ReadText)
//   Nested<T>         a record with a member table of its own (T::WireMembers())
//   Coded             a value that codes itself: Serialize(writer), static Deserialize(reader)
//   SharedCoded       a shared pointer to an object that codes itself: Serialize(writer),
//                     static Deserialize(reader) returning the pointer, GetSizeBytes(); an
//                     empty pointer fails the serialisation with NullReferenceException
//   When<&C::Pred>(member)
//             the member travels only while Pred() holds; reading, Pred() is asked of what
//             was read before it, and without it the member becomes its default
//   CarRecords<R>(&Records, &Mask, &Record::Index)
//             one record per set bit of a car mask read earlier in the table, in ascending car
//             index, each with the record coder R; records out of that order fail the
//             serialisation with InvalidOperationException, and a mask announcing more records
//             than the payload holds fails the read before anything is read or allocated
//
// Every check (bit widths, counts, lengths, empty pointers, record order) runs over the whole
// table before the first byte is written, so a failed serialisation writes nothing.
//
//   static constexpr auto WireMembers() {
//       return Wire::Members(Wire::Member<Wire::Byte>(&DebugSetTyres::CarIndex),
//                            Wire::Member<Wire::Float>(&DebugSetTyres::TyreCondition));
//   }
//
// QZFixedMessage (below) serialises, deserialises and sizes a fixed-layout message from its
// table; QZTableMessage does the same for a variable-length one, which declares its own size.

#include "base/Determinism.h"
#include "base/Exceptions.h"
#include "base/Guid.h"
#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/codec/ByteWriter.h"
#include "net/realtime/race/CarMask.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"
#include "sim/race/ByteExtensions.h"
#include "sim/race/MathHelpers.h"

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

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

struct UInt32 {
    static constexpr int32_t Size = 4;
    static void Write(pitlune::ByteWriter& writer, uint32_t value) { writer.Write(value); }
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, uint32_t& value) { value = reader.ReadUInt32(); }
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

struct IndexOrNone {
    static constexpr int32_t Size = 1;
    static constexpr uint8_t k_none = 255;
    static void Write(pitlune::ByteWriter& writer, int32_t value) { writer.Write(ToByte(value)); }
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, int32_t& value) {
        const uint8_t b = reader.ReadByte();
        value = b == k_none ? -1 : b;
    }
};

struct Normalised16 {
    static constexpr int32_t Size = 2;
    static void Write(pitlune::ByteWriter& writer, float value) {
        writer.Write(Helpers::MathHelpers::NormalisedFloatToUShort(value));
    }
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, float& value) {
        value = Helpers::MathHelpers::ToNormalisedFloat(reader.ReadUInt16());
    }
};

// A float range as a type: Range::value, the width of a range centred on 0 (a float template
// argument does not compile with every compiler the race is built with).
template <typename R>
concept FloatRange = requires {
    { R::value } -> std::convertible_to<float>;
};

template <FloatRange R>
struct Remapped8 {
    static constexpr int32_t Size = 1;
    static void Write(pitlune::ByteWriter& writer, float value) {
        writer.Write(Helpers::MathHelpers::RemapToByte(value, R::value));
    }
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, float& value) {
        value = Helpers::MathHelpers::RemapToFloat(reader.ReadByte(), R::value);
    }
};

template <FloatRange R>
struct Remapped16 {
    static constexpr int32_t Size = 2;
    static void Write(pitlune::ByteWriter& writer, float value) {
        writer.Write(Helpers::MathHelpers::RemapToUShort(value, R::value));
    }
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, float& value) {
        value = Helpers::MathHelpers::RemapToFloat(reader.ReadUInt16(), R::value);
    }
};

struct TwoPi {
    static constexpr float value = 6.28318548f;
};

struct Angle8 {
    static constexpr int32_t Size = 1;
    static void Write(pitlune::ByteWriter& writer, float value) {
        Remapped8<TwoPi>::Write(writer, Helpers::MathHelpers::WrapYaw(value));
    }
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, float& value) { Remapped8<TwoPi>::Read(reader, value); }
};

struct NotSent {
    static constexpr int32_t Size = 0;
    template <typename T>
    static void Write(pitlune::ByteWriter&, const T&) {}
    template <typename T>
    static void Read(Quarn::Core::UDP::ByteArrayReader&, T& value) {
        value = T{};
    }
};

// ---- Sizes and checks of any coder ----

// A coder of a fixed width has a constant Size; a variable one answers SizeOf(value).
template <typename C>
concept FixedCoder = requires {
    { C::Size } -> std::convertible_to<int32_t>;
};

template <typename C, typename T>
concept SizedCoder = FixedCoder<C> || requires(const T& value) {
    { C::SizeOf(value) } -> std::convertible_to<int32_t>;
};

template <typename C, typename T>
int32_t SizeOf(const T& value) {
    if constexpr (FixedCoder<C>) {
        return C::Size;
    } else {
        return C::SizeOf(value);
    }
}

// Runs the coder's check of a value, if it has one; `name` is the member's, for the error.
template <typename C, typename T>
void Check(const T& value, const char* name) {
    if constexpr (requires { C::Check(value, name); }) C::Check(value, name);
}

// ---- Variable-length coders ----

inline constexpr std::size_t k_maxCount = 255;  // a count is one byte

// Count policies: how a vector longer than a count byte can say goes out.
// Sent: how many go out (a longer vector fails under FailAbove255, in the check); Declared: how
// many the size counts.
struct CutAt255 {
    static std::size_t Sent(std::size_t size, const char*) { return std::min(size, k_maxCount); }
    static std::size_t Declared(std::size_t size) { return std::min(size, k_maxCount); }
};
struct FailAbove255 {
    static std::size_t Sent(std::size_t size, const char* name) {
        if (size > k_maxCount) throw base::ArgumentOutOfRangeException(name, "At most 255 entries fit the count byte");
        return size;
    }
    static std::size_t Declared(std::size_t size) { return size; }
};

template <typename Element, typename Policy = CutAt255>
struct Counted {
    template <typename T>
    static void Check(const std::vector<T>& values, const char* name) {
        const std::size_t count = Policy::Sent(values.size(), name);
        for (std::size_t i = 0; i < count; ++i) Wire::Check<Element>(values[i], name);
    }
    template <typename T>
    static int32_t SizeOf(const std::vector<T>& values) {
        const std::size_t count = Policy::Declared(values.size());
        int32_t size = 1;
        for (std::size_t i = 0; i < count; ++i) size += Wire::SizeOf<Element>(values[i]);
        return size;
    }
    template <typename T>
    static void Write(pitlune::ByteWriter& writer, const std::vector<T>& values) {
        const std::size_t count = std::min(values.size(), k_maxCount);
        writer.Write(static_cast<uint8_t>(count));
        for (std::size_t i = 0; i < count; ++i) Element::Write(writer, values[i]);
    }
    // The member changes only once every element has been read.
    template <typename T>
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, std::vector<T>& values) {
        const uint8_t count = reader.ReadByte();
        std::vector<T> read;
        read.reserve(count);
        for (uint8_t i = 0; i < count; ++i) {
            T value{};
            Element::Read(reader, value);
            read.push_back(std::move(value));
        }
        values = std::move(read);
    }
};

template <typename Element>
using CountedOrFail = Counted<Element, FailAbove255>;

template <typename Element>
struct MaybeCounted {
    template <typename T>
    static void Check(const std::optional<std::vector<T>>& values, const char* name) {
        if (values) CountedOrFail<Element>::Check(*values, name);
    }
    template <typename T>
    static int32_t SizeOf(const std::optional<std::vector<T>>& values) {
        return values ? CountedOrFail<Element>::SizeOf(*values) : 1;
    }
    template <typename T>
    static void Write(pitlune::ByteWriter& writer, const std::optional<std::vector<T>>& values) {
        if (values) {
            CountedOrFail<Element>::Write(writer, *values);
        } else {
            writer.Write(uint8_t{0});
        }
    }
    template <typename T>
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, std::optional<std::vector<T>>& values) {
        std::vector<T> read;
        CountedOrFail<Element>::Read(reader, read);
        if (read.empty()) {
            values.reset();
        } else {
            values = std::move(read);
        }
    }
};

template <std::size_t Count, typename Element>
struct Exactly {
    static constexpr int32_t Size = Element::Size * static_cast<int32_t>(Count);
    template <typename T>
    static void Check(const std::vector<T>& values, const char* name) {
        if (values.size() != Count)
            throw base::ArgumentException(
                "The reader always takes " + std::to_string(Count) + " entries here; any other number misreads the rest",
                name);
        for (const T& value : values) Wire::Check<Element>(value, name);
    }
    template <typename T>
    static void Write(pitlune::ByteWriter& writer, const std::vector<T>& values) {
        for (const T& value : values) Element::Write(writer, value);
    }
    template <typename T>
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, std::vector<T>& values) {
        values.clear();
        for (std::size_t i = 0; i < Count; ++i) {
            T value{};
            Element::Read(reader, value);
            values.push_back(std::move(value));
        }
    }
};

template <typename Element>
struct Rest {
    static_assert(FixedCoder<Element>, "the reader counts whole elements in what is left");
    template <typename T>
    static int32_t SizeOf(const std::vector<T>& values) {
        return Element::Size * static_cast<int32_t>(values.size());
    }
    template <typename T>
    static void Write(pitlune::ByteWriter& writer, const std::vector<T>& values) {
        for (const T& value : values) Element::Write(writer, value);
    }
    template <typename T>
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, std::vector<T>& values) {
        values.clear();
        while (reader.GetBytesLeft() >= Element::Size) {
            T value{};
            Element::Read(reader, value);
            values.push_back(std::move(value));
        }
    }
};

struct Text {
    // Measured by writing it: the writer alone decides where a long text is cut.
    static int32_t SizeOf(const std::string& value) {
        std::array<uint8_t, 1 + k_maxCount> scratch{};
        pitlune::ByteWriter writer(scratch);
        WriteText(writer, value);
        return writer.Count();
    }
    static void Write(pitlune::ByteWriter& writer, const std::string& value) { WriteText(writer, value); }
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, std::string& value) { value = ReadText(reader); }
};

// A record with a member table of its own: T::WireMembers() lists the members of the record
// type (for a simulation record, a wire struct beside it lists them).
template <typename T>
struct Nested;

// Its GetMessageSizeBytes() is the size the race server declares for it, not always its
// encoding, so a table holding one has no byte count of its own.
struct Coded {
    template <typename T>
    static void Write(pitlune::ByteWriter& writer, const T& value) {
        value.Serialize(writer);
    }
    template <typename T>
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, T& value) {
        value = T::Deserialize(reader);
    }
};

struct SharedCoded {
    template <typename T>
    static void Check(const std::shared_ptr<T>& value, const char*) {
        if (!value) throw base::NullReferenceException();
    }
    template <typename T>
    static int32_t SizeOf(const std::shared_ptr<T>& value) {
        return value ? value->GetSizeBytes() : 0;
    }
    template <typename T>
    static void Write(pitlune::ByteWriter& writer, const std::shared_ptr<T>& value) {
        value->Serialize(writer);
    }
    template <typename T>
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, std::shared_ptr<T>& value) {
        value = T::Deserialize(reader);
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
    const char* name = "";

    template <typename Message>
    const T& Value(const Message& message) const {
        return static_cast<const Class&>(message).*member;
    }
    template <typename Message>
    void Check(const Message& message) const {
        Wire::Check<Coder>(Value(message), name);
    }
    template <typename Message>
    int32_t SizeOf(const Message& message) const {
        return Wire::SizeOf<Coder>(Value(message));
    }
    template <typename Message>
    void Write(pitlune::ByteWriter& writer, const Message& message) const {
        Coder::Write(writer, Value(message));
    }
    template <typename Message>
    void Read(Quarn::Core::UDP::ByteArrayReader& reader, Message& message) const {
        Coder::Read(reader, static_cast<Class&>(message).*member);
    }
    template <typename Message>
    void Reset(Message& message) const {
        static_cast<Class&>(message).*member = T{};
    }
};

// `name` names the member in the errors of its checks (counts, lengths).
template <typename Coder, typename Class, typename T>
constexpr Field<Coder, Class, T> Member(T Class::*member, const char* name = "") {
    return {member, name};
}

// A table entry of one byte whatever its values.
struct OneByte {
    static constexpr int32_t Size = 1;
};

// Two members packed into one byte as bit fields (see BitFields above).
template <int32_t FirstStart, int32_t FirstLength, int32_t SecondStart, int32_t SecondLength, typename Class,
          typename T1, typename T2>
struct BitFieldPair {
    using Coder = OneByte;
    T1 Class::*first;
    T2 Class::*second;

    template <typename Message>
    uint8_t Pack(const Message& message) const {
        using Helpers::ByteExtensions;
        const Class& m = static_cast<const Class&>(message);
        uint8_t packed = ByteExtensions::WithValue(0, FirstStart, FirstLength, static_cast<int32_t>(m.*first));
        return ByteExtensions::WithValue(packed, SecondStart, SecondLength, static_cast<int32_t>(m.*second));
    }
    template <typename Message>
    void Check(const Message& message) const {
        (void)Pack(message);
    }
    template <typename Message>
    int32_t SizeOf(const Message&) const {
        return 1;
    }
    template <typename Message>
    void Write(pitlune::ByteWriter& writer, const Message& message) const {
        writer.Write(Pack(message));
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

// Up to eight bools in one byte, the first in bit 0 (see Flags above).
template <typename Class, std::size_t Count>
struct FlagByte {
    static_assert(Count >= 1 && Count <= 8, "a byte holds eight flags");
    using Coder = OneByte;
    std::array<bool Class::*, Count> flags;

    template <typename Message>
    void Check(const Message&) const {}
    template <typename Message>
    int32_t SizeOf(const Message&) const {
        return 1;
    }
    template <typename Message>
    void Write(pitlune::ByteWriter& writer, const Message& message) const {
        const Class& m = static_cast<const Class&>(message);
        uint8_t packed = 0;
        for (std::size_t i = 0; i < Count; ++i)
            packed = Helpers::ByteExtensions::WithBit(packed, static_cast<int32_t>(i), m.*flags[i]);
        writer.Write(packed);
    }
    template <typename Message>
    void Read(Quarn::Core::UDP::ByteArrayReader& reader, Message& message) const {
        Class& m = static_cast<Class&>(message);
        const uint8_t packed = reader.ReadByte();
        for (std::size_t i = 0; i < Count; ++i)
            m.*flags[i] = Helpers::ByteExtensions::IsBitSet(packed, static_cast<int32_t>(i));
    }
};

template <typename Class, typename... More>
constexpr FlagByte<Class, 1 + sizeof...(More)> Flags(bool Class::*first, More... more) {
    return {{first, more...}};
}

// The parts of a PackedByte (see PackedByte above). Each knows its bits (k_bits), puts its
// member there (Bits), checks it fits (Check) and takes it back from a read byte (Read).
template <int32_t Start, int32_t Length, typename Class, typename T>
struct BitsPart {
    static_assert(Start >= 0 && Length >= 1 && Start + Length <= 8, "the bits lie inside one byte");
    static constexpr uint32_t k_mask = (1u << Length) - 1u;
    static constexpr uint32_t k_bits = k_mask << Start;
    T Class::*member;

    void Check(const Class& m) const {
        const auto value = static_cast<int32_t>(m.*member);
        // The shared bit-field helper raises the error its callers expect.
        if (static_cast<uint32_t>(value) > k_mask) [[unlikely]]
            (void)Helpers::ByteExtensions::WithValue(0, Start, Length, value);
    }
    uint32_t Bits(const Class& m) const { return (static_cast<uint32_t>(m.*member) & k_mask) << Start; }
    void Read(uint8_t packed, Class& m) const { m.*member = static_cast<T>((packed >> Start) & k_mask); }
};

// The same bits without the check: what does not fit is dropped.
template <int32_t Start, int32_t Length, typename Class, typename T>
struct LowBitsPart : BitsPart<Start, Length, Class, T> {
    void Check(const Class&) const {}
};

template <int32_t Start, typename Class>
struct BitPart {
    static_assert(Start >= 0 && Start < 8, "the bit lies inside one byte");
    static constexpr uint32_t k_bits = 1u << Start;
    bool Class::*member;

    void Check(const Class&) const {}
    uint32_t Bits(const Class& m) const { return m.*member ? k_bits : 0u; }
    void Read(uint8_t packed, Class& m) const { m.*member = (packed & k_bits) != 0; }
};

template <int32_t Start, int32_t Length, typename Class, typename T>
constexpr BitsPart<Start, Length, Class, T> Bits(T Class::*member) {
    return {member};
}
template <int32_t Start, int32_t Length, typename Class, typename T>
constexpr LowBitsPart<Start, Length, Class, T> LowBits(T Class::*member) {
    return {{member}};
}
template <int32_t Start, typename Class>
constexpr BitPart<Start, Class> Bit(bool Class::*member) {
    return {member};
}

template <typename... Parts>
struct PackedByteEntry {
    static_assert(sizeof...(Parts) >= 1, "a packed byte has at least one part");
    static_assert((0u | ... | Parts::k_bits) == (0u + ... + Parts::k_bits), "two parts of a packed byte share a bit");
    struct Coder {
        static constexpr int32_t Size = 1;
    };
    std::tuple<Parts...> parts;

    template <typename Message>
    void Check(const Message& message) const {
        std::apply([&](const Parts&... part) { (part.Check(message), ...); }, parts);
    }
    template <typename Message>
    int32_t SizeOf(const Message&) const {
        return 1;
    }
    template <typename Message>
    void Write(pitlune::ByteWriter& writer, const Message& message) const {
        const uint32_t packed = std::apply([&](const Parts&... part) { return (0u | ... | part.Bits(message)); }, parts);
        writer.Write(static_cast<uint8_t>(packed));
    }
    template <typename Message>
    void Read(Quarn::Core::UDP::ByteArrayReader& reader, Message& message) const {
        const uint8_t packed = reader.ReadByte();
        std::apply([&](const Parts&... part) { (part.Read(packed, message), ...); }, parts);
    }
};

template <typename... Parts>
constexpr PackedByteEntry<Parts...> PackedByte(Parts... parts) {
    return {{parts...}};
}

// Two floats over one range (see RemappedPair above).
template <FloatRange R, typename Class>
struct RemappedPairEntry {
    struct Coder {
        static constexpr int32_t Size = 4;
    };
    float Class::*first;
    float Class::*second;

    template <typename Message>
    void Check(const Message&) const {}
    template <typename Message>
    int32_t SizeOf(const Message&) const {
        return Coder::Size;
    }
    template <typename Message>
    void Write(pitlune::ByteWriter& writer, const Message& message) const {
        const Class& m = static_cast<const Class&>(message);
        Remapped16<R>::Write(writer, m.*first);
        Remapped16<R>::Write(writer, m.*second);
    }
    template <typename Message>
    void Read(Quarn::Core::UDP::ByteArrayReader& reader, Message& message) const {
        Class& m = static_cast<Class&>(message);
        const uint16_t a = reader.ReadUInt16();
        const uint16_t b = reader.ReadUInt16();
        m.*first = Helpers::MathHelpers::RemapToFloat(a, R::value);
        m.*second = Helpers::MathHelpers::RemapToFloat(b, R::value);
    }
};

template <FloatRange R, typename Class>
constexpr RemappedPairEntry<R, Class> RemappedPair(float Class::*first, float Class::*second) {
    return {first, second};
}

// A member that travels only while the message's predicate holds (see When above).
template <auto Predicate, typename F>
struct Conditional {
    // Its width depends on the predicate; a table holding one has no constant size.
    struct Coder {};
    F field;

    template <typename Message>
    bool Holds(const Message& message) const {
        return (message.*Predicate)();
    }
    template <typename Message>
    void Check(const Message& message) const {
        if (Holds(message)) field.Check(message);
    }
    template <typename Message>
    int32_t SizeOf(const Message& message) const {
        return Holds(message) ? field.SizeOf(message) : 0;
    }
    template <typename Message>
    void Write(pitlune::ByteWriter& writer, const Message& message) const {
        if (Holds(message)) field.Write(writer, message);
    }
    template <typename Message>
    void Read(Quarn::Core::UDP::ByteArrayReader& reader, Message& message) const {
        if (Holds(message)) {
            field.Read(reader, message);
        } else {
            field.Reset(message);
        }
    }
};

template <auto Predicate, typename F>
constexpr Conditional<Predicate, F> When(F field) {
    return {field};
}

// The records of a car mask (see CarRecords above). The records are a vector or a shared
// vector; a shared one is read in place when it already holds as many records as the mask
// announces, so the ticks that share it see the new values. Each record's fields are all on
// the wire except its index, which the mask's bit gives.
template <typename RecordCoder, typename Class, typename Records, typename Record>
struct CarRecordList {
    static_assert(FixedCoder<RecordCoder>, "the mask and the record width give the payload's length");
    struct Coder {};
    Records Class::*records;
    uint32_t Class::*mask;
    uint8_t Record::*index;

    static const std::vector<Record>& List(const std::vector<Record>& list) { return list; }
    static const std::vector<Record>& List(const std::shared_ptr<std::vector<Record>>& list) { return *list; }

    template <typename Message>
    void Check(const Message& message) const {
        const Class& m = static_cast<const Class&>(message);
        const auto indexOf = [this](const Record& record) { return static_cast<int32_t>(record.*index); };
        CarMask::CheckOrder<Record>(List(m.*records), m.*mask, indexOf);
        for (const Record& record : List(m.*records)) Wire::Check<RecordCoder>(record, "");
    }
    template <typename Message>
    int32_t SizeOf(const Message& message) const {
        const Class& m = static_cast<const Class&>(message);
        return RecordCoder::Size * static_cast<int32_t>(List(m.*records).size());
    }
    template <typename Message>
    void Write(pitlune::ByteWriter& writer, const Message& message) const {
        const Class& m = static_cast<const Class&>(message);
        for (const Record& record : List(m.*records)) RecordCoder::Write(writer, record);
    }
    template <typename Message>
    void Read(Quarn::Core::UDP::ByteArrayReader& reader, Message& message) const {
        Class& m = static_cast<Class&>(message);
        const uint32_t bits = m.*mask;
        CheckRecordsFit(reader, bits, RecordCoder::Size);
        const auto count = static_cast<std::size_t>(Quarn::Core::UDP::ByteHelpers::Bitcount(bits));
        std::vector<Record>& list = Prepare(m.*records, count);
        std::size_t filled = 0;
        CarMask::ForEachBit(bits, [&](uint8_t bit) {
            Record& record = list[filled++];
            RecordCoder::Read(reader, record);
            record.*index = bit;
        });
    }

private:
    static std::vector<Record>& Prepare(std::vector<Record>& list, std::size_t count) {
        list.assign(count, Record{});
        return list;
    }
    static std::vector<Record>& Prepare(std::shared_ptr<std::vector<Record>>& list, std::size_t count) {
        if (!list || list->size() != count) list = std::make_shared<std::vector<Record>>(count);
        return *list;
    }
};

template <typename RecordCoder, typename Class, typename Records, typename Record>
constexpr CarRecordList<RecordCoder, Class, Records, Record> CarRecords(Records Class::*records, uint32_t Class::*mask,
                                                                        uint8_t Record::*index) {
    return {records, mask, index};
}

// The wire members of one message, in wire order.
template <typename... Fields>
struct Layout {
    std::tuple<Fields...> fields;

    // The byte count of a table of fixed-width members only.
    static constexpr int32_t Size()
        requires(FixedCoder<typename Fields::Coder> && ...)
    {
        return (0 + ... + Fields::Coder::Size);
    }

    // The bytes this message's members take.
    template <typename Message>
    int32_t SizeOf(const Message& message) const {
        return std::apply([&](const Fields&... field) { return (0 + ... + field.SizeOf(message)); }, fields);
    }

    // Runs every member's check; Write runs them before its first byte.
    template <typename Message>
    void Check(const Message& message) const {
        std::apply([&](const Fields&... field) { (field.Check(message), ...); }, fields);
    }

    template <typename Message>
    void Write(pitlune::ByteWriter& writer, const Message& message) const {
        Check(message);
        WriteMembers(writer, message);
    }
    // Writes without the checks: for a table inside one whose checks have run.
    template <typename Message>
    void WriteMembers(pitlune::ByteWriter& writer, const Message& message) const {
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

template <typename T>
struct Nested {
    template <typename V>
    static void Check(const V& value, const char*) {
        T::WireMembers().Check(value);
    }
    template <typename V>
    static int32_t SizeOf(const V& value) {
        return T::WireMembers().SizeOf(value);
    }
    template <typename V>
    static void Write(pitlune::ByteWriter& writer, const V& value) {
        T::WireMembers().WriteMembers(writer, value);
    }
    template <typename V>
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, V& value) {
        T::WireMembers().Read(reader, value);
    }
};

// A fixed-width wire record: its table gives the width as a constant, so a car mask can size it.
template <typename T>
struct FixedRecord : Nested<T> {
    static constexpr int32_t Size = decltype(T::WireMembers())::Size();
};

// A fixed-width record moved as one block (see Block above): its members are written into a
// buffer of the record's width and go out in one write, and a read takes the whole width from
// the payload before decoding it, so the payload's length is checked once per record.
template <typename T>
struct Block {
    static constexpr int32_t Size = decltype(T::WireMembers())::Size();

    template <typename V>
    static void Check(const V& value, const char*) {
        T::WireMembers().Check(value);
    }
    // Writes without the checks: the table holding the record has run them.
    template <typename V>
    static void Write(pitlune::ByteWriter& writer, const V& value) {
        std::array<uint8_t, Size> bytes;
        pitlune::ByteWriter staged(bytes);
        T::WireMembers().WriteMembers(staged, value);
        writer.Write(std::span<const uint8_t>(bytes));
    }
    template <typename V>
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, V& value) {
        std::array<uint8_t, Size> bytes;
        reader.ReadInto(bytes);
        Quarn::Core::UDP::ByteArrayReader staged(bytes);
        T::WireMembers().Read(staged, value);
    }
};

}  // namespace QZSimulation::Messages::Wire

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

// A race message of variable length whose payload is its member table: it writes and reads
// from the table and declares its own size (the race server's declared sizes are not always
// the encoded length; WireSize() gives the encoded one).
template <typename Self, typename Base, QZMessageTypes Type>
class QZTableMessage : public QZMessage<Self, Base, Type> {
public:
    void Serialize(ByteWriter& writer) const override { Self::WireMembers().Write(writer, static_cast<const Self&>(*this)); }
    void Deserialize(ByteArrayReader& reader) override { Self::WireMembers().Read(reader, static_cast<Self&>(*this)); }

protected:
    int32_t WireSize() const { return Self::WireMembers().SizeOf(static_cast<const Self&>(*this)); }
};

}  // namespace QZSimulation::Messages
