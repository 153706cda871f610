// Reads arbitrary bytes as the clubs inbox sync reply and hands it to the inbox: every record
// kind, gifts of any pit pass, any dates. Nothing may crash; the active list must stay newest
// first, hold only unexpired messages, and name its next message to expire among them.
#include "base/Exceptions.h"
#include "base/JsonWireReader.h"
#include "features/clubs/inbox/ClubsInboxManager.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Starts nothing: the one-second check is not what is fuzzed here.
class NoTasks final : public pitlune::ICoroutineScheduler {
public:
    kiln::Coroutine Start(kiln::Task) override { return {}; }
    void Stop(kiln::Coroutine) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<QZInboxSyncResponse> reply;
    try {
        reply = base::ReadWire<QZInboxSyncResponse>(bytes, "fuzz");
    } catch (const base::Exception&) {
    }
    if (!reply) return 0;
    static NoTasks tasks;
    pitlune::EventRouter router;
    pitlune::Save save;
    const base::DateTime now = base::DateTime::ParseIso("2026-03-01T12:00:00Z");
    auto pitPass = std::make_shared<pitlune::PitPassDTO>();
    pitPass->pitPassEvent = std::make_shared<pitlune::PitPassEventDTO>();
    if (reply->pitPassActivationGifts && !reply->pitPassActivationGifts->empty() && reply->pitPassActivationGifts->front()) {
        pitPass->pitPassEvent->id = reply->pitPassActivationGifts->front()->pitPassId;
    }
    pitPass->pitPassEvent->endDate = now.AddSeconds(3600.0);
    QZ::Clubs::ClubsInboxServices services;
    services.router = &router;
    services.scheduler = &tasks;
    services.serverTime = [now] { return now; };
    services.save = [&save]() -> pitlune::Save& { return save; };
    services.isUserInClub = [] { return true; };
    services.currentPitPass = [pitPass] { return pitPass; };
    QZ::Clubs::QZClubsInboxManager inbox(services);
    inbox.Init();
    router.RouteEvent(QuarnClubsInbox::ClubInboxEventCode::UnParsedMessagesUpdated, pitlune::EventParameter(reply));
    const auto& active = inbox.ActiveMessages();
    for (size_t i = 0; i < active.size(); ++i) {
        if (!active[i]->IsActive(now)) std::abort();
        if (i > 0 && active[i - 1]->CreatedDateTime < active[i]->CreatedDateTime) std::abort();
    }
    if (active.empty() != (inbox.NextMessageToExpire() == nullptr)) std::abort();
    inbox.SetCurrentMessagesAsSeen();
    if (inbox.GetUnseenClubsMessages() != 0) std::abort();
    inbox.SendUnseenInviteAnalytics();
    if (!active.empty()) inbox.HideMessage(active.front()->MessageId, active.front()->ExpiryDateTime);
    return 0;
}
