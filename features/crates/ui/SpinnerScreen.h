#pragma once
// The spinner screen's logic: the player holds the pedal, the showroom's car speeds up round a
// ring of twelve prize segments, the spin request leaves when full speed is reached, and once
// the server's reply is in and the pedal is up the car brakes onto the start of the segment of
// the prize the server rolled; the reward popup follows after a pause. A failed request stops
// the car with no prize and gives the pedal back (the server kept the tickets).
//
// Time comes in through Update (the engine's scaled frame time), so a virtual clock drives it.

#include "app/core/QZLogger.h"
#include "engine/ui/AnimationCurve.h"
#include "features/crates/CrateType.h"
#include "ui/widgets/ViewAnimator.h"
#include "wire/core/messages/RewardData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

// The showroom's prize ring and car (absent when the device runs without a showroom).
class ISpinnerShowroom {
public:
    virtual ~ISpinnerShowroom() = default;
    virtual void ResetSpinner() = 0;
    virtual void SetSpinnerGoldState(bool isGold) = 0;
    virtual void UpdateSpinner(double position, bool playTyreSmoke, bool spinning, bool emitSkidmarks) = 0;
    virtual void PlaySpinnerStartEffects(int32_t segment) = 0;
    virtual void PlaySpinnerFinishEffects(int32_t segment) = 0;
};

struct SpinnerScreenServices {
    using Rewards = std::vector<std::shared_ptr<RewardData>>;
    using SpinSuccess = std::function<void(const std::vector<std::shared_ptr<RewardData>>& slotsInDisplayOrder,
                                           const std::shared_ptr<RewardData>& wonReward, const Rewards& crateContents)>;
    using SpinFailure = std::function<void(int32_t status, const std::string& message)>;
    // The spin game's state against the server clock.
    std::function<int32_t()> freeTickets;
    std::function<int32_t()> goldTickets;
    std::function<bool()> timedFreeSpinDue;
    std::function<bool()> timedGoldSpinDue;
    std::function<int32_t()> highestSeriesReached;
    // "api/game/spingame_v2" with the spin type "free" or "gold".
    std::function<void(const std::string& spinType, bool isGold, int32_t series, SpinSuccess, SpinFailure)> spin;
    // The crate type of a crate id; none for a crate the crate manager does not know.
    std::function<std::optional<CrateType>(const std::string& crateId)> crateTypeOf;
    std::function<void(bool isGold, const std::shared_ptr<RewardData>& reward, const Rewards& crateContents)>
        openRewardPopup;
    // Home when the home screen was opened in this run, else the next screen of the boot flow.
    std::function<void()> goToNextScreen;
    std::function<void()> routeCurrencyChanged;
    // The gold spin's offer, told as each popup over the screen closes: with the prize of the
    // free spin just won, once; with none otherwise.
    std::function<void(const std::shared_ptr<RewardData>& freeSpinPrize)> goldSpinOffer;
    // Audio events: one-shot sounds and ambient loops by clip name.
    std::function<void(const std::string& clip)> playSound;
    std::function<void(const std::string& clip)> playAmbient;
    std::function<void(const std::string& clip)> stopAmbient;
    ISpinnerShowroom* showroom = nullptr;
    std::shared_ptr<ILogger> logger;
};

class UISpinnerScreen {
public:
    enum class UISpinnerState { Idle = 0, Ready = 1, Spinning = 2, Finishing = 3, SpinFinished = 4, Reward = 5 };
    static constexpr int32_t k_segments = 12;
    static constexpr double k_finishTolerance = 0.005;

    // Designer tuning.
    float m_maxSpeed = 1.0f;
    float m_accelerationTime = 1.0f;
    kiln::AnimationCurve m_accelerationCurve = kiln::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float m_decelerationTime = 0.3f;
    kiln::AnimationCurve m_decelerationCurve = kiln::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    float m_finishingRotation = 0.25f;
    float m_tyreSmokeSpeedThreshold = 0.5f;
    float m_delayAfterSpin = 2.0f;

    // The pedal's two looks ("HoldingPedal", "IsSpinning", "GoldSpinPurchased"; "Reset", "Ready")
    // and the screen's own ("TransitionToGold", "TransitionToFree").
    ViewAnimator m_pedalAnimatorStandard, m_pedalAnimatorGold, m_screenAnimator;

    explicit UISpinnerScreen(SpinnerScreenServices services);

    void OnWillTransitionIn(double now);
    void OnWillTransitionOut() { m_pedalShown = false; }
    // The held Gas action of the pedal (a hidden pedal cannot be held).
    void SetHoldingPedal(bool held) { m_holdingPedal = held && m_pedalShown; }
    // One frame: `now` is the game time at its start, `frameTime` its length.
    void Update(double now, float frameTime);
    // Every popup-closed event; acts only once the reward popup was shown.
    void OnPopupClosed(double now);
    // The gold-ticket purchase succeeded.
    void OnGoldSpinPurchased() { UpdateGoldSpin(true); }
    // Back and the drop-rate popup are allowed only at rest.
    bool CanLeave() const { return m_state == UISpinnerState::Idle || m_state == UISpinnerState::Ready; }

    // The segment the reply's prize sits on, -1 when no slot matches (logged).
    int32_t FindPrizeSegment(const std::vector<std::shared_ptr<RewardData>>& slots,
                             const std::shared_ptr<RewardData>& won) const;
    // The first point at or after position + finishing rotation that starts the prize segment.
    double FinishPosition(double position, int32_t prizeSegment) const;

    UISpinnerState State() const { return m_state; }
    bool IsGoldSpin() const { return m_isGoldSpin; }
    bool PedalShown() const { return m_pedalShown; }
    bool HoldingPedal() const { return m_holdingPedal; }
    bool PurchaseControlShown() const { return m_purchaseShown; }
    double Position() const { return m_spinnerPosition; }
    double FinishAt() const { return m_spinnerPositionFinish; }
    float NormalisedSpeed() const { return m_spinnerNormalisedSpeed; }
    int32_t PrizeSegment() const { return m_spinnerPrizeSegment; }
    int32_t FreeSpinCount() const;

private:
    ViewAnimator& Pedal() { return m_isGoldSpin ? m_pedalAnimatorGold : m_pedalAnimatorStandard; }
    bool ResetSpinner(double now);
    void UpdateGoldSpin(bool available);
    void ResetSpinnerAnim();
    void UpdateReady(double now, float frameTime);
    void UpdateSpinning(float frameTime);
    void UpdateFinishing(float frameTime);
    void StartSpinRequest();
    void OnSpinReply(const std::vector<std::shared_ptr<RewardData>>& slots, const std::shared_ptr<RewardData>& won,
                     const SpinnerScreenServices::Rewards& crateContents);
    void OnSpinFailed();
    void Decide();
    void Sound(const std::string& clip);
    void Ambient(bool play, const std::string& clip);
    void Showroom(const std::function<void(ISpinnerShowroom&)>& call);

    SpinnerScreenServices m_services;
    std::shared_ptr<ILogger> m_logger;
    // Replies of an earlier visit are dropped by their generation.
    std::shared_ptr<int32_t> m_generation = std::make_shared<int32_t>(0);
    UISpinnerState m_state = UISpinnerState::Idle;
    bool m_holdingPedal = false, m_holdingPedalPrev = false;
    double m_blendStartTime = -1e300;
    float m_blendStartSpeed = 0.0f, m_spinnerNormalisedSpeed = 0.0f;
    double m_spinnerPosition = 0.0, m_spinnerPositionFinish = 0.0, m_spinnerPrizePosition = 0.0;
    int32_t m_spinnerPrizeSegment = -1;
    bool m_isGoldSpin = false, m_responseReceived = false, m_requestFailed = false;
    bool m_pedalShown = false, m_purchaseShown = false;
    bool m_prizeOffered = false;  // the last spin's prize went with a gold spin offer
    float m_postSpinTimer = 0.0f;
    std::shared_ptr<RewardData> m_spinReward;
    SpinnerScreenServices::Rewards m_spinCrateRewards;
};

}  // namespace pitlune
