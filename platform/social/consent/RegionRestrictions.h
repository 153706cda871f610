#pragma once
// Whether the player's region needs an age gate, the consent platform or do-not-sell rules.
// RegionRestrictedStrategy asks the consent-restriction service once (GET of the endpoint, no
// headers) through the platform's REST service and keeps the answer a day from its
// "serverTime", in memory and in the player preferences under "RegionRestrictedStrategyModel".
// A failed request leaves the stored answer as it was; the Fetch answers then come from it even
// when it has expired. With nothing ever stored they answer as the boot's time-out does (age
// gate and consent platform required, CCPA not), so a child is never let through unguarded.
// The MustHave questions answer false for an answer that is not valid.

#include "platform/social/IConsentServices.h"

#include "base/DateTime.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace pitlune {

// The service's reply; members are the keys as written, the capital I of the flags included.
struct CMPRestrictionsDTO {
    std::optional<std::string> serverId;
    std::optional<std::string> requestId;
    std::optional<std::string> serverTime;
    bool IsCMPRequired = false;
    bool IsInCCPARegion = false;
    bool IsAgeGateRequired = false;

    // Missing flags are false; a value that is not an object fails with nlohmann's exception.
    static CMPRestrictionsDTO FromJson(const nlohmann::json& json);
    nlohmann::ordered_json ToJson() const;
};

struct CMPRestrictionsModel {
    std::string ServerId;
    std::string RequestId;
    base::DateTime ServerTime = base::DateTime::MinValue;  // missing or unreadable: never valid
    bool IsCMPRequired = false;
    bool IsInCCPARegion = false;
    bool IsAgeGateRequired = false;

    static CMPRestrictionsModel FromDTO(const CMPRestrictionsDTO& dto);
    CMPRestrictionsDTO ToDTO() const;
};

struct RegionRestrictedRequestResult {
    std::optional<CMPRestrictionsDTO> DTO;
    int64_t Code = 0;
    std::optional<std::string> Message;
    bool IsSuccess() const { return Code == 0 && !Message; }
};

class IRegionRestrictedStrategyNetworkHandler {
public:
    virtual ~IRegionRestrictedStrategyNetworkHandler() = default;
    virtual const std::optional<RegionRestrictedRequestResult>& RequestResult() const = 0;
    virtual kiln::Task FetchCMPRestrictions() = 0;
};

// GET of the endpoint through RestService (its time-out bounds the wait). The reply is one
// small object (three ids and three flags, a few hundred bytes), so the exchange keeps at most
// k_maxReplyBytes of it: a longer reply fails the request, the error naming the bound, and the
// stored answer stays as it was.
class RegionRestrictedStrategyNetworkHandler final : public IRegionRestrictedStrategyNetworkHandler {
public:
    static constexpr std::size_t k_maxReplyBytes = std::size_t{16} * 1024;
    // The check waits this long for its answer; the consent flow then goes on without it.
    static inline const base::TimeSpan s_defaultRequestTimeout = base::TimeSpan::FromSeconds(5);

    explicit RegionRestrictedStrategyNetworkHandler(std::string endpointUrl)
        : RegionRestrictedStrategyNetworkHandler(std::move(endpointUrl), s_defaultRequestTimeout) {}
    RegionRestrictedStrategyNetworkHandler(std::string endpointUrl, base::TimeSpan timeout)
        : m_endpointUrl(std::move(endpointUrl)), m_timeout(timeout) {}
    const std::optional<RegionRestrictedRequestResult>& RequestResult() const override { return *m_result; }
    kiln::Task FetchCMPRestrictions() override;
    const std::string& EndpointUrl() const { return m_endpointUrl; }

private:
    static kiln::Task Fetch(std::string url, int timeoutSeconds, std::shared_ptr<std::optional<RegionRestrictedRequestResult>> result);

    std::string m_endpointUrl;
    base::TimeSpan m_timeout;
    std::shared_ptr<std::optional<RegionRestrictedRequestResult>> m_result =
        std::make_shared<std::optional<RegionRestrictedRequestResult>>();
};

// The answer in memory and in the preferences.
class RegionRestrictedStrategyModel {
public:
    static constexpr const char* k_serialisedCMPRestrictionModelKey = "RegionRestrictedStrategyModel";
    static inline const base::TimeSpan s_defaultCacheValidity = base::TimeSpan::FromDays(1);

    explicit RegionRestrictedStrategyModel(base::TimeSpan cacheValidity = s_defaultCacheValidity,
                                           std::function<base::DateTime()> utcNow = {});
    // Loads the stored answer at the first read.
    const std::optional<CMPRestrictionsModel>& RestrictionsModel();
    void SetRestrictionsModel(std::optional<CMPRestrictionsModel> model);
    bool IsCMPCachedModelValid();
    void Reset();

private:
    base::TimeSpan m_cacheValiditySpan;
    std::function<base::DateTime()> m_utcNow;
    std::optional<CMPRestrictionsModel> m_model;
};

class RegionRestrictedStrategy final : public IRegionRestrictions {
public:
    RegionRestrictedStrategy(std::shared_ptr<IRegionRestrictedStrategyNetworkHandler> networkHandler,
                             std::function<base::DateTime()> utcNow = {});

    kiln::Task FetchMustHaveAgeGate(std::function<void(bool)> complete) override;
    kiln::Task FetchMustHaveCmp(std::function<void(bool)> complete) override;
    kiln::Task FetchMustHaveCcpa(std::function<void(bool)> complete) override;
    bool MustHaveAgeGate() const override;
    bool MustHaveCmp() const override;
    bool MustHaveCcpa() const override;
    void Reset() override { m_model->Reset(); }

private:
    using Pick = bool (*)(const CMPRestrictionsModel&);
    static kiln::Task FetchFlag(std::shared_ptr<IRegionRestrictedStrategyNetworkHandler> handler,
                                std::shared_ptr<RegionRestrictedStrategyModel> model, Pick pick, bool unanswered,
                                std::function<void(bool)> complete);
    bool ValidFlag(Pick pick) const;

    std::shared_ptr<IRegionRestrictedStrategyNetworkHandler> m_networkHandler;
    std::shared_ptr<RegionRestrictedStrategyModel> m_model;
};

// Fixed answers: no server (region checks switched off) and the debug panel's three regions.
class FixedRegionRestrictions : public IRegionRestrictions {
public:
    FixedRegionRestrictions(bool ageGate, bool cmp, bool ccpa) : m_ageGate(ageGate), m_cmp(cmp), m_ccpa(ccpa) {}
    static std::shared_ptr<FixedRegionRestrictions> Default() { return std::make_shared<FixedRegionRestrictions>(true, true, false); }

    kiln::Task FetchMustHaveAgeGate(std::function<void(bool)> complete) override { return Answer(m_ageGate, std::move(complete)); }
    kiln::Task FetchMustHaveCmp(std::function<void(bool)> complete) override { return Answer(m_cmp, std::move(complete)); }
    kiln::Task FetchMustHaveCcpa(std::function<void(bool)> complete) override { return Answer(m_ccpa, std::move(complete)); }
    bool MustHaveAgeGate() const override { return m_ageGate; }
    bool MustHaveCmp() const override { return m_cmp; }
    bool MustHaveCcpa() const override { return m_ccpa; }
    void Reset() override {}

private:
    static kiln::Task Answer(bool value, std::function<void(bool)> complete);
    bool m_ageGate;
    bool m_cmp;
    bool m_ccpa;
};

// No server: used when region checks are switched off.
class DefaultRestrictionsStrategy final : public FixedRegionRestrictions {
public:
    DefaultRestrictionsStrategy() : FixedRegionRestrictions(true, true, false) {}
};

// The debug panel's regions.
class DebugUKRegionRestrictionsStrategy final : public FixedRegionRestrictions {
public:
    DebugUKRegionRestrictionsStrategy() : FixedRegionRestrictions(true, true, false) {}
};
class DebugEUAndEEARegionRestrictionsStrategy final : public FixedRegionRestrictions {
public:
    DebugEUAndEEARegionRestrictionsStrategy() : FixedRegionRestrictions(false, true, false) {}
};
class DebugRestOfWorldRegionRestrictionsStrategy final : public FixedRegionRestrictions {
public:
    DebugRestOfWorldRegionRestrictionsStrategy() : FixedRegionRestrictions(false, false, false) {}
};

}  // namespace pitlune
