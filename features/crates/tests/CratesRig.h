#pragma once
// The crate tests' rig: a crate manager on a settable server clock, with every request it
// sends recorded (a test answers or fails each one by index), the popups it opens and closes,
// the events it routes and what it tells analytics.

#include "backend/request/Request.h"
#include "backend/request/testing/RecordingRequestHandler.h"
#include "features/crates/CrateManager.h"
#include "features/crates/UIOpenCratePopup.h"
#include "foundation/EventRouter.h"
#include "foundation/LRUCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pitlune::test {

using RequestRecorder = pitlune::testing::RecordingRequestHandler;

// Keeps each analytics call in memory in the order received. Claims, spendings and extra amounts
// are stored one by one, while coins and cash are running totals.
struct RecordingAnalytics : ICrateAnalytics {
    struct Claim {
        std::string crateId, source, sourceInfo, recordId;
        size_t rewards = 0;
    };
    void CrateClaimed(const Crate* crate, const crates::CrateRewardsData& rewards, const std::string& openSource,
                      const std::string& openSourceInfo, bool, const std::string& crateRecordId) override {
        // A null crate is recorded with an empty id. The reward list is dereferenced unchecked, so
        // it must be set. The bool argument is not kept.
        claims.push_back({crate ? crate->GUID() : "", openSource, openSourceInfo, crateRecordId, rewards.Rewards->size()});
    }
    // Adds up the amounts whatever the reward type, so a test that cares about the type cannot
    // tell it from this total.
    void CurrencyGiven(RewardData::Type, int64_t amount, const std::string&, const std::string&) override { coins += amount; }
    void CashCurrencyGivenBuffedRate(int64_t amount, const std::string&, const std::string&, int32_t, int64_t extra) override {
        cash += amount;
        increasedChances.push_back(extra);
    }
    void CurrencySpent(int64_t amount, const std::string& reason) override { spent.emplace_back(amount, reason); }
    std::vector<Claim> claims;
    int64_t coins = 0, cash = 0;
    std::vector<int64_t> increasedChances;
    std::vector<std::pair<int64_t, std::string>> spent;
};

// The start time of the rig's clock, the same instant as the fixture tests' kStartMs. Being
// inline, it is one object shared by all files that include this header.
inline const base::DateTime kEpoch = base::DateTime::ParseIso("2026-06-01T12:00:00Z");

// GUID texts of the fixture content: crate n of the table.
inline std::string CrateGuid(int n) {
    // The 24-character prefix and 12 zero-padded digits make 36 characters, plus the terminator
    // 37, which fits in 40. For example, 98 gives a text ending in 000000000098.
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return text;
}

// The duration is an ISO 8601 text: PT4H is four hours, PT30S thirty seconds.
inline std::shared_ptr<CrateDTO> MakeCrateDto(std::string id, CrateType type, int32_t series, std::string duration = "PT4H") {
    auto dto = std::make_shared<CrateDTO>();
    dto->id = std::move(id);
    dto->name = CrateTypeExtensions::Name(type) + " " + std::to_string(series);
    dto->type = static_cast<int32_t>(type);
    dto->series = series;
    dto->openingDurationISO8061 = std::move(duration);
    return dto;
}

// Without an expiry the record stands for a crate whose unlock has not started; with one, for a
// crate that is unlocking or already done, depending on the clock.
inline std::shared_ptr<CrateRecordDTO> MakeRecordDto(std::string id, std::string crateId, int32_t slot,
                                                     std::optional<base::DateTime> expiry = std::nullopt,
                                                     CrateType type = CrateType::Standard) {
    auto dto = std::make_shared<CrateRecordDTO>();
    dto->id = std::move(id);
    dto->crateId = std::move(crateId);
    dto->slotIndex = slot;
    dto->expiryDate = expiry;
    dto->type = static_cast<int32_t>(type);
    return dto;
}

inline std::shared_ptr<RewardDataDTO> MakeReward(RewardData::Type type, int64_t amount, std::string item = "") {
    auto dto = std::make_shared<RewardDataDTO>();
    dto->type = static_cast<int32_t>(type);
    dto->amount = amount;
    dto->itemGUID = std::move(item);
    return dto;
}

// The callbacks made in the constructor capture this, so the rig has to stay where it was built.
// The declared destructor and the unique_ptr member rule out both copy and move.
class CratesRig {
public:
    explicit CratesRig(int32_t cacheCapacity = 16) {
        RequestHandlerWrapper::GlobalRequestHandler = &requests;
        cache = std::make_shared<LRUCache<base::Guid, std::shared_ptr<CrateDropRates>>>(cacheCapacity);
        CrateDropRatesManager::Services popups;
        // Uses the same text that Name gives for the loading popup, so Count finds the popups of
        // both managers in one list.
        popups.openLoadingPopup = [this] { opened.push_back("LoadingPopup"); };
        popups.closeLoadingPopup = [this] { closed.push_back("LoadingPopup"); };
        dropRates = std::make_shared<CrateDropRatesManager>(cache, std::make_shared<CrateDropRatesNetworkHandler>(), popups);
        CrateManagerServices services;
        services.serverTime = [this] { return now; };
        services.highestSeriesReached = [this] { return highestSeries; };
        services.racePoints = [this] { return racePoints; };
        services.hasActiveCrateTimeReduction = [this] { return reductionPercent > 0.0f; };
        services.crateTimeReductionPercent = [this] { return reductionPercent; };
        services.isInClubDuringExhibition = [this] { return inClubExhibition; };
        services.openPopup = [this](PopupNames name) { opened.push_back(Name(name)); };
        services.closePopup = [this](PopupNames name) { closed.push_back(Name(name)); };
        // The name always goes into opened, the data into openCrate, where data of another type
        // becomes a null entry. The two lists differ in length once plain popups are opened, so
        // their indexes do not match.
        services.openPopupWithData = [this](PopupNames name, std::shared_ptr<QuarnPopupData> data) {
            opened.push_back(Name(name));
            openCrate.push_back(std::dynamic_pointer_cast<UIOpenCratePopup::Data>(data));
        };
        // An id missing from the map gives nullopt, which keeps "no division" apart from a stored
        // division of 0.
        services.raceWeekendDivision = [this](const std::string& id) -> std::optional<int32_t> {
            auto found = raceWeekend.find(id);
            return found == raceWeekend.end() ? std::nullopt : std::optional<int32_t>(found->second);
        };
        services.offers = [this] { return offers; };
        services.analytics = &analytics;
        manager = EventSubscriberDisposable::Create<CrateManager>(dropRates, services);
        // Registered after the manager is created, so events routed during its construction are
        // not in the list and counts start from zero.
        EventRouter::Global().AddHandlerForAll(m_events);
    }
    ~CratesRig() {
        // The router outlives the rig, so the handler has to be removed before events is
        // destroyed. Removing it before Dispose also keeps events from the shutdown out of the
        // list.
        EventRouter::Global().RemoveHandlerForAll(m_events);
        manager->Dispose();
        RequestHandlerWrapper::GlobalRequestHandler = nullptr;
    }

    static std::string Name(PopupNames name) { return name == PopupNames::LoadingPopup ? "LoadingPopup" : name == PopupNames::OpenCratePopup ? "OpenCratePopup" : "other"; }

    // Free and Race crates for series 1..3, Standard and Gold per series, an FTUE crate (id 99).
    void LoadContent(const std::string& duration = "PT4H") {
        base::WireRecordArray<CrateDTO> crates = std::vector<std::shared_ptr<CrateDTO>>{};
        int n = 1;
        for (int32_t series = 1; series <= 3; ++series) {
            // The order of the types fixes the ids that tests rely on: series 1 gets 1 Free, 2
            // Race, 3 Standard and 4 Gold, series 2 gets 5 to 8 and series 3 gets 9 to 12. A type
            // added or moved here shifts the ids after it.
            for (CrateType type : {CrateType::Free, CrateType::Race, CrateType::Standard, CrateType::Gold}) {
                crates->push_back(MakeCrateDto(CrateGuid(n++), type, series, duration));
            }
        }
        // Keeps its 30 seconds whatever duration the caller passes, and its id of 99 stays clear
        // of the 12 ids given out by the loop.
        crates->push_back(MakeCrateDto(CrateGuid(99), CrateType::FTUE, 1, "PT30S"));
        manager->SetDataFromServer(crates);
    }
    int Count(EventValue code) const {
        int n = 0;
        for (const auto& e : events) n += e.first == code ? 1 : 0;
        return n;
    }
    int Count(const std::vector<std::string>& list, const std::string& name) const {
        return static_cast<int>(std::count(list.begin(), list.end(), name));
    }

    RequestRecorder requests;
    std::shared_ptr<LRUCache<base::Guid, std::shared_ptr<CrateDropRates>>> cache;
    std::shared_ptr<CrateDropRatesManager> dropRates;
    std::unique_ptr<CrateManager> manager;
    RecordingAnalytics analytics;
    base::DateTime now = kEpoch;
    int32_t highestSeries = 0;
    int32_t racePoints = 0;
    float reductionPercent = 0.0f;
    bool inClubExhibition = false;
    std::map<std::string, int32_t> raceWeekend;
    std::vector<std::shared_ptr<OfferDTO>> offers;
    std::vector<std::string> opened, closed;
    std::vector<std::shared_ptr<UIOpenCratePopup::Data>> openCrate;
    std::vector<std::pair<EventValue, EventParameter>> events;

private:
    // A named member and not a temporary, because adding and removing must be given the same
    // handler object.
    EventRouter::Handler2 m_events = [this](EventValue code, const EventParameter& payload) { events.emplace_back(code, payload); };
};

}  // namespace pitlune::test
