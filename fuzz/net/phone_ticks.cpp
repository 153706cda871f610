// The phone's tick handling: the tick smoother of a live race on the sample road circuit takes
// any sequence of decoded race messages, the fast ticks (with any sequence number) into its
// jitter buffer, the slow and init ticks into its local race, and is asked for a tick to show
// after each, with any frame time. No crash, no undefined behaviour, and a tick to show
// always; the playback time never runs backwards while it is a number. A tick that does not
// match the race is refused with base::ArgumentOutOfRangeException, as the smoother
// documents; the phone drops it.
//
// Input: records of [type][sequence][frame][length][payload]; frame is the frame time in
// steps of 5 ms (0 to 1.275 s). At most k_maxRecords records a run, each a step of the race.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Exceptions.h"
#include "net/realtime/predict/TickSmoother.h"
#include "net/realtime/race/QZMessageTypes.h"
#include "net/realtime/race/QZUDPMessageFactory.h"
#include "net/realtime/transport/ByteArrayReader.h"
#include "net/realtime/transport/QuarnUDPProtocolHeader.h"
#include "sim/race/HDebug.h"
#include "sim/race/instance/tests/RaceTestSupport.h"

using namespace QZSimulation;

namespace {

constexpr int k_maxRecords = 48;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QZSimulation::HDebug::SetSink([](QZSimulation::HDebugLevel, std::string_view) {});
    (void)testing::SampleData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TickSmoother smoother(testing::SampleInit({}, std::make_shared<testing::RecordingLogger>()), 1234);
    const QZUDPMessageFactory factory;
    float shown = smoother.RaceTime();
    std::size_t at = 0;
    for (int records = 0; records < k_maxRecords && at + 4 <= size; ++records) {
        const int32_t type = data[at];
        const uint32_t sequence = data[at + 1];
        const float frame = static_cast<float>(data[at + 2]) * 0.005f;
        const std::size_t length = std::min<std::size_t>(data[at + 3], size - at - 4);
        const std::vector<uint8_t> payload(data + at + 4, data + at + 4 + length);
        at += 4 + length;

        Quarn::Core::UDP::ByteArrayReader reader(payload);
        const auto message = factory.DeserializeMessage(type, reader);
        if (message) {
            auto header = std::make_shared<Quarn::Core::UDP::QuarnUDPProtocolHeader>();
            header->sequence = sequence;
            message->SetHeader(std::move(header));
            try {
                switch (static_cast<QZMessageTypes>(type)) {
                    case QZMessageTypes::RaceTickFast:
                        smoother.PutTick(std::static_pointer_cast<Messages::RaceTickFast>(message));
                        break;
                    case QZMessageTypes::RaceTickSlow:
                        smoother.SetSlowTick(static_cast<const Messages::RaceTickSlow&>(*message));
                        break;
                    case QZMessageTypes::RaceInitTick:
                        smoother.SetInitTick(static_cast<const Messages::RaceInitTick&>(*message));
                        break;
                    default:
                        break;
                }
            } catch (const base::ArgumentOutOfRangeException&) {
            }
        }
        if (!smoother.GetTick(frame)) __builtin_trap();
        const float now = smoother.RaceTime();
        if (std::isfinite(now) && std::isfinite(shown) && now < shown) __builtin_trap();
        shown = now;
    }
    (void)smoother.DebugString();
    return 0;
}
