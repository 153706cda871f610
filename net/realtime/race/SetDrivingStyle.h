/*
 * Carries one driving-style command, coded by QZFixedMessage from the table in WireMembers.
 * Serialising driver 1, style 2 and nonce 258 gives the bytes 01 02 02 01, as the nonce goes low
 * byte first.
 */
#pragma once
// The driving style of one of the sending team's drivers. Wire: driver, style, nonce; 4 bytes.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireMembers.h"
#include "sim/race/RaceEnums.h"

namespace QZSimulation::Messages {

class SetDrivingStyle final
    : public QZFixedMessage<SetDrivingStyle, UDPReliableMessageBase, QZMessageTypes::SetDrivingStyle> {
public:
    uint8_t m_driverIndex = 0;
    pitlune::EDrivingStyle m_drivingStyle = pitlune::EDrivingStyle::None;
    // Neither constructor taking values sets this, so it stays 0 until the sender assigns it
    // before serialising.
    uint16_t Nonce = 0;

    SetDrivingStyle() = default;
    SetDrivingStyle(uint8_t driverIndex, pitlune::EDrivingStyle drivingStyle)
        : m_driverIndex(driverIndex), m_drivingStyle(drivingStyle) {}
    // The default member values are in place before the body runs, and Deserialize then overwrites
    // all three in table order.
    explicit SetDrivingStyle(ByteArrayReader& reader) { Deserialize(reader); }

    uint8_t DriverIndex() const { return m_driverIndex; }
    pitlune::EDrivingStyle DrivingStyle() const { return m_drivingStyle; }

    // The wire members, in wire order (4 bytes).
    static constexpr auto WireMembers() {
        // Reading casts the style byte straight to the enumeration, so a value outside its named
        // styles arrives unchanged.
        return Wire::Members(Wire::Member<Wire::Byte>(&SetDrivingStyle::m_driverIndex),
                             Wire::Member<Wire::Byte>(&SetDrivingStyle::m_drivingStyle),
                             Wire::Member<Wire::UInt16>(&SetDrivingStyle::Nonce));
    }

    BASE_RECORD(SetDrivingStyle, m_driverIndex, m_drivingStyle, Nonce)
};

}  // namespace QZSimulation::Messages
