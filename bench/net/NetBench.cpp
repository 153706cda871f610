// Costs of the race protocol's hot paths: the full fast tick the server sends every tick to
// every player, and the packet header with its proof of identity that every reliable message
// costs. Each benchmark also reports the heap allocations it makes per message.

#include "base/testing/AllocationCounter.h"
#include "net/realtime/race/QZUDPMessageFactory.h"
#include "net/realtime/race/RaceTickFast.h"
#include "net/realtime/race/SetPitState.h"
#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/codec/ByteWriter.h"
#include "net/realtime/transport/QuarnUDPProtocolHeader.h"
#include "net/realtime/transport/SessionInfo.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace QZSimulation::Messages;
using namespace Quarn::Core::UDP;

constexpr int kCars = 24;
const char* kSecret = "0f8fad5b-d9cb-469f-a165-70867728950e";

std::shared_ptr<RaceTickFast> FullTick() {
    auto records = std::make_shared<RaceTickFast::Records>();
    for (int i = 0; i < kCars; ++i) {
        CarTickFast car;
        car.index = static_cast<uint8_t>(i);
        car.Yaw = -3.0f + 0.25f * static_cast<float>(i);
        car.TyreCondition = static_cast<uint8_t>(60 + i);
        car.NextSpan = static_cast<int16_t>(100 + 7 * i);
        car.WorldPosX = -800.0f + 65.0f * static_cast<float>(i);
        car.WorldPosY = 420.0f - 31.0f * static_cast<float>(i);
        car.VelocityX = 55.0f - 2.5f * static_cast<float>(i);
        car.VelocityY = -12.0f + static_cast<float>(i);
        car.ElapsedSectors = static_cast<uint8_t>(3 * i);
        car.CurrentTyres = pitlune::ETyreType::Medium;
        car.NextTyres = pitlune::ETyreType::Hard;
        car.DrivingStyle = pitlune::EDrivingStyle::Neutral;
        car.RaceRank = static_cast<uint8_t>(i + 1);
        car.PitProgress = static_cast<uint16_t>(i * 1000);
        records->push_back(car);
    }
    return std::make_shared<RaceTickFast>(records, 123.25f);
}

std::unique_ptr<SessionInfo> Session() {
    auto session = std::make_unique<SessionInfo>(ProtocolIds::QZ, 6, ProofOfIdentity::ServerIdFromText("RACE0042"), 3, 1);
    session->SetSecret(kSecret);
    return session;
}

void ReportAllocations(benchmark::State& state, int64_t before) {
    state.counters["allocs/msg"] = benchmark::Counter(static_cast<double>(base::testing::AllocationCount() - before) /
                                                      static_cast<double>(state.iterations()));
}

void BM_FastTick24_Encode(benchmark::State& state) {
    const auto tick = FullTick();
    std::vector<uint8_t> buffer(4096);
    AndroidByteWriter writer(buffer);
    const int64_t before = base::testing::AllocationCount();
    for (auto _ : state) {
        writer.Reset();
        tick->Serialize(writer);
        benchmark::DoNotOptimize(buffer.data());
    }
    ReportAllocations(state, before);
    state.SetBytesProcessed(state.iterations() * (8 + 20 * kCars));
}
BENCHMARK(BM_FastTick24_Encode);

std::vector<uint8_t> FullTickBytes() {
    std::vector<uint8_t> buffer(4096);
    pitlune::ByteWriter writer(buffer);
    FullTick()->Serialize(writer);
    buffer.resize(static_cast<std::size_t>(writer.Count()));
    return buffer;
}

// Into a tick object that already has 24 records, as a receiver that keeps one would.
void BM_FastTick24_DecodeInPlace(benchmark::State& state) {
    const auto bytes = FullTickBytes();
    RaceTickFast tick(std::make_shared<RaceTickFast::Records>(kCars), 0.0f);
    ByteArrayReader reader;
    const int64_t before = base::testing::AllocationCount();
    for (auto _ : state) {
        reader.SetBytes(bytes, -1);
        tick.Deserialize(reader);
        benchmark::DoNotOptimize(tick.RaceTime);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_FastTick24_DecodeInPlace);

// Through the factory, which builds a new message for every datagram.
void BM_FastTick24_DecodeFactory(benchmark::State& state) {
    const auto bytes = FullTickBytes();
    const QZSimulation::QZUDPMessageFactory factory;
    ByteArrayReader reader;
    const int64_t before = base::testing::AllocationCount();
    for (auto _ : state) {
        reader.SetBytes(bytes, -1);
        auto message = factory.DeserializeMessage(57, reader);
        benchmark::DoNotOptimize(message.get());
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_FastTick24_DecodeFactory);

// A reliable command as the session sends it: a fresh header with its proof, then header and
// payload into the send buffer.
void BM_HeaderWithProof_Encode(benchmark::State& state) {
    auto session = Session();
    SetPitState command(0, pitlune::ETyreType::Soft);
    std::vector<uint8_t> buffer(4096);
    pitlune::ByteWriter writer(buffer);
    const int64_t before = base::testing::AllocationCount();
    for (auto _ : state) {
        writer.Reset();
        command.CreateHeader(*session);
        command.SerializeHeader(writer);
        command.Serialize(writer);
        benchmark::DoNotOptimize(buffer.data());
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_HeaderWithProof_Encode);

// The header of an existing message written again (a resend's bytes): no cipher work.
void BM_Header_Serialize(benchmark::State& state) {
    auto session = Session();
    SetPitState command(0, pitlune::ETyreType::Soft);
    command.CreateHeader(*session);
    std::vector<uint8_t> buffer(4096);
    pitlune::ByteWriter writer(buffer);
    const int64_t before = base::testing::AllocationCount();
    for (auto _ : state) {
        writer.Reset();
        command.SerializeHeader(writer);
        benchmark::DoNotOptimize(buffer.data());
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_Header_Serialize);

// A received reliable packet: the header read back and its proof checked.
void BM_HeaderWithProof_DecodeAndCheck(benchmark::State& state) {
    auto session = Session();
    SetPitState command(0, pitlune::ETyreType::Soft);
    command.CreateHeader(*session);
    std::vector<uint8_t> buffer(4096);
    pitlune::ByteWriter writer(buffer);
    command.SerializeHeader(writer);
    command.Serialize(writer);
    buffer.resize(static_cast<std::size_t>(writer.Count()));
    ByteArrayReader reader;
    const int64_t before = base::testing::AllocationCount();
    for (auto _ : state) {
        reader.SetBytes(buffer, -1);
        QuarnUDPProtocolHeader header(reader);
        const bool valid = ProofOfIdentity::Check(kSecret, session->sessionServerId, header);
        benchmark::DoNotOptimize(valid);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_HeaderWithProof_DecodeAndCheck);

}  // namespace

BENCHMARK_MAIN();
