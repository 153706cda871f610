/*
 * Feeds a CrateManager from two sources a test controls: the DTO builders supply its content, and
 * the public now field is the server time it reads. CrateWorld wires the manager to a drop-rates
 * manager and disposes of it at the end. Moving now forward lets time pass for the manager without
 * any waiting.
 */
#pragma once
// A crate manager for the crate pages' tests: crate definitions and records from content
// records, on a settable server clock; its requests go to whatever request handler is installed.

#include "features/crates/CrateManager.h"
#include "foundation/LRUCache.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace pitlune::testing {

inline const base::DateTime kCrateEpoch = base::DateTime::ParseIso("2026-06-01T12:00:00Z");

// The GUID text of crate n of a test's content.
inline std::string CrateGuid(int n) {
    // The number is padded with zeros to twelve digits, so crate 7 ends in 000000000007. The 36
    // characters and the closing zero fit the 40 bytes.
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return text;
}

inline std::shared_ptr<CrateDTO> CrateDto(std::string id, CrateType type, int32_t series) {
    auto dto = std::make_shared<CrateDTO>();
    dto->id = std::move(id);
    // The series is part of the name, so two series of one type have different display names.
    dto->name = CrateTypeExtensions::Name(type) + " " + std::to_string(series);
    dto->type = static_cast<int32_t>(type);
    dto->series = series;
    // ISO 8601 text for four hours.
    dto->openingDurationISO8061 = "PT4H";
    return dto;
}

inline std::shared_ptr<CrateRecordDTO> CrateRecordDto(std::string id, std::string crateId, int32_t slot,
                                                      std::optional<base::DateTime> expiry = std::nullopt) {
    auto dto = std::make_shared<CrateRecordDTO>();
    dto->id = std::move(id);
    dto->crateId = std::move(crateId);
    dto->slotIndex = slot;
    dto->expiryDate = expiry;
    // The record says Standard whatever the type of the crate it points to.
    dto->type = static_cast<int32_t>(CrateType::Standard);
    return dto;
}

class CrateWorld {
public:
    CrateWorld() {
        auto cache = std::make_shared<LRUCache<base::Guid, std::shared_ptr<CrateDropRates>>>(16);
        dropRates = std::make_shared<CrateDropRatesManager>(cache, std::make_shared<CrateDropRatesNetworkHandler>(),
                                                            CrateDropRatesManager::Services{});
        CrateManagerServices services;
        // The clock reads this object at each call, so the world must not move; the deleted copy
        // operations below see to that.
        services.serverTime = [this] { return now; };
        manager = EventSubscriberDisposable::Create<CrateManager>(dropRates, services);
    }
    // Dispose runs before the members are destroyed, so the clock and the drop rates still exist
    // while the manager shuts down.
    ~CrateWorld() { manager->Dispose(); }
    CrateWorld(const CrateWorld&) = delete;
    CrateWorld& operator=(const CrateWorld&) = delete;

    base::DateTime now = kCrateEpoch;
    std::shared_ptr<CrateDropRatesManager> dropRates;
    std::unique_ptr<CrateManager> manager;
};

}  // namespace pitlune::testing
