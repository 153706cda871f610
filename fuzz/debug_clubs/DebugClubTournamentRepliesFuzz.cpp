// The "Club Tournament" section's two debug replies from any bytes: the first byte picks the
// registration or the pending-prize reply, the rest is its JSON. A decoded reply is applied to
// a fabricated event as the section applies it, and the event's queries then run over the
// result. Nothing may crash, and the manager must keep an event.

#include "backend/request/testing/RecordingRequestHandler.h"
#include "base/Exceptions.h"
#include "base/JsonWireReader.h"
#include "debug/meta/panel/DebugGui.h"
#include "debug/race/progression/DebugClubTournament.h"
#include "wire/core/messages/DebugMessages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace QZ::ClubTournaments;

class KeepingManager : public DummyClubTournamentManagerImpl {
public:
    std::shared_ptr<ClubTournamentInfoModel> EventModel() const override { return model; }
    void SetEventModel(std::shared_ptr<ClubTournamentInfoModel> m) override { model = std::move(m); }
    std::shared_ptr<ClubTournamentInfoModel> model;
};

struct Harness {
    Harness() {
        pitlune::DebugClubTournamentServices s;
        s.manager = &manager;
        s.isUserInClub = [] { return true; };
        s.clubId = [] { return base::Guid::Parse("6f9619ff-8b86-d011-b42d-00c04fc964ff"); };
        s.requestHandler = &requests;
        s.fakes.utcNow = [] { return base::DateTime(2026, 6, 1, 12, 0, 0, base::DateTimeKind::Utc); };
        s.fakes.newGuid = [] { return base::Guid(); };
        s.fakes.numFakeEntries = 3;
        section = std::make_unique<pitlune::DebugClubTournament>(gui, s);
    }
    pitlune::DebugGui gui;
    KeepingManager manager;
    pitlune::testing::RecordingRequestHandler requests;
    std::unique_ptr<pitlune::DebugClubTournament> section;
};

template <class Reply>
std::shared_ptr<Reply> Decode(std::string_view bytes) {
    try {
        return base::ReadWire<Reply>(bytes, "fuzz");
    } catch (const base::FormatException&) {
        return nullptr;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness h;
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    h.requests.calls.clear();
    auto event = h.section->Fakes().MakeFakeEventModel();
    h.manager.model = event;
    if (data[0] & 1) {
        const auto reply = Decode<pitlune::DebugAddPrizesPendingResponse>(bytes);
        if (!reply) return 0;
        h.section->AddPendingPrizes(event);
        h.requests.Succeed(0, reply);
    } else {
        const auto reply = Decode<pitlune::DebugManualRegistrationResponse>(bytes);
        if (!reply) return 0;
        h.section->Register(event);
        h.requests.Succeed(0, reply);
    }
    const auto model = h.manager.model;
    if (!model) std::abort();
    (void)model->IsParticipating();
    (void)model->IsEventRunning();
    (void)model->GetPlayerClubReputation(base::Guid());
    for (const auto& result : model->Results)
        if (result) (void)(result->HasClubPrize() || result->HasMemberPrize());
    return 0;
}
