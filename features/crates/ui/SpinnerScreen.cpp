/*
 * Runs a prize spin as a state machine that Update advances one frame at a time: Ready blends the
 * speed with the pedal, Spinning turns at full speed while the server answers, Finishing brakes
 * onto a computed position, SpinFinished waits, and Reward holds until OnPopupClosed sets up the
 * next spin or leaves. The position counts turns of the ring, so its fractional part says where
 * the car stands. Request callbacks do not change the state; they set flags that UpdateSpinning
 * reads on a later frame. Entering the screen raises the generation, which cuts off replies to
 * requests of earlier visits. Services may be empty and are tested before a call.
 */
#include "features/crates/ui/SpinnerScreen.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace pitlune {
namespace {

constexpr const char* k_startup = "Spinner_Startup";
constexpr const char* k_revLoop = "Spinner_RevLoop";

float Clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }
// Floor rather than truncation keeps the result from 0 up to 1 for negative input too: -0.25 gives
// 0.75.
double Fraction(double v) { return v - std::floor(v); }

}  // namespace

// The logger is picked from m_services, not from the moved-from parameter, so m_services must stay
// declared before m_logger.
UISpinnerScreen::UISpinnerScreen(SpinnerScreenServices services)
    : m_services(std::move(services)),
      m_logger(m_services.logger ? m_services.logger : std::make_shared<QZLogger>("UISpinnerScreen")) {}

// A due timed spin counts as one more ticket: 2 tickets and a due timer give 3, and no tickets
// with a due timer still give 1.
int32_t UISpinnerScreen::FreeSpinCount() const {
    const int32_t tickets = m_services.freeTickets ? m_services.freeTickets() : 0;
    const bool due = m_services.timedFreeSpinDue && m_services.timedFreeSpinDue();
    return tickets + (due ? 1 : 0);
}

void UISpinnerScreen::OnWillTransitionIn(double now) {
    // Raised before anything else, so a reply to a request of the previous visit no longer matches
    // even when this visit leaves at once.
    ++*m_generation;
    if (!ResetSpinner(now)) return;
    m_state = UISpinnerState::Ready;
}

// Chooses the kind of the next spin and puts the screen at rest for it. Gold tickets win over free
// spins, and free spins win over a timed gold spin. With none of the three it asks for the next
// screen and returns false before touching any spin state, so callers must not go on to set up a
// spin.
bool UISpinnerScreen::ResetSpinner(double now) {
    const int32_t gold = m_services.goldTickets ? m_services.goldTickets() : 0;
    bool isGold = false;
    if (gold > 0) isGold = true;
    else if (FreeSpinCount() > 0) isGold = false;
    else if (m_services.timedGoldSpinDue && m_services.timedGoldSpinDue()) isGold = true;
    else {
        if (m_services.goToNextScreen) m_services.goToNextScreen();
        return false;
    }
    // Set before the animators are touched, because Pedal() picks the gold or the standard pedal
    // from this flag.
    m_isGoldSpin = isGold;
    m_spinnerNormalisedSpeed = m_blendStartSpeed = 0.0f;
    m_blendStartTime = now;
    m_holdingPedal = m_holdingPedalPrev = false;
    m_requestFailed = false;
    if (isGold) {
        m_screenAnimator.SetTrigger("TransitionToGold");
        Showroom([](ISpinnerShowroom& s) { s.SetSpinnerGoldState(true); });
        Sound("Golden_Spinner");
        // A gold spin reached through the timer alone has no ticket, so this hides the pedal and
        // shows the purchase control instead.
        UpdateGoldSpin(gold > 0);
    } else {
        m_screenAnimator.SetTrigger("TransitionToFree");
        Showroom([](ISpinnerShowroom& s) { s.SetSpinnerGoldState(false); });
        m_state = UISpinnerState::Ready;
        m_pedalShown = true;
        m_purchaseShown = false;
    }
    Showroom([](ISpinnerShowroom& s) { s.ResetSpinner(); });
    return true;
}

// Pedal and purchase control exclude each other here. Without a ticket the state is Idle, where
// Update keeps the speed at zero; OnGoldSpinPurchased calls this again with true to bring the
// pedal up.
void UISpinnerScreen::UpdateGoldSpin(bool available) {
    m_pedalShown = available;
    if (available) {
        m_pedalAnimatorGold.SetTrigger("Ready");
        m_pedalAnimatorGold.SetBool("GoldSpinPurchased", true);
    }
    m_purchaseShown = !available;
    m_state = available ? UISpinnerState::Ready : UISpinnerState::Idle;
}

// Works on the pedal of the current m_isGoldSpin. The state must already be Ready when the pedal
// is to come back, since in other states only the two holds are cleared and Reset is fired.
void UISpinnerScreen::ResetSpinnerAnim() {
    Pedal().SetBool("HoldingPedal", false);
    Pedal().SetBool("IsSpinning", false);
    Pedal().SetTrigger("Reset");
    if (m_state != UISpinnerState::Ready) return;
    Pedal().SetTrigger("Ready");
    Pedal().SetBool("GoldSpinPurchased", m_services.goldTickets && m_services.goldTickets() > 0);
}

void UISpinnerScreen::Update(double now, float frameTime) {
    switch (m_state) {
        case UISpinnerState::Idle:
            m_spinnerNormalisedSpeed = m_blendStartSpeed = 0.0f;
            m_blendStartTime = now;
            m_holdingPedal = m_holdingPedalPrev = false;
            Showroom([&](ISpinnerShowroom& s) { s.UpdateSpinner(m_spinnerPosition, false, false, false); });
            break;
        case UISpinnerState::Ready: UpdateReady(now, frameTime); break;
        case UISpinnerState::Spinning: UpdateSpinning(frameTime); break;
        case UISpinnerState::Finishing: UpdateFinishing(frameTime); break;
        case UISpinnerState::SpinFinished:
            // UpdateFinishing zeroes this timer on each of its frames, so the pause is counted
            // from the frame after arrival. The state moves to Reward before the popup is opened,
            // so an OnPopupClosed raised from inside that call already finds Reward.
            m_postSpinTimer += frameTime;
            if (m_postSpinTimer < m_delayAfterSpin) break;
            m_state = UISpinnerState::Reward;
            if (m_services.openRewardPopup) m_services.openRewardPopup(m_isGoldSpin, m_spinReward, m_spinCrateRewards);
            break;
        case UISpinnerState::Reward: break;
    }
}

void UISpinnerScreen::UpdateReady(double now, float frameTime) {
    // A press or release starts a new blend from the speed the car has now, which avoids a jump
    // when the pedal is tapped halfway through a blend.
    if (m_holdingPedal != m_holdingPedalPrev) {
        m_blendStartTime = now;
        m_blendStartSpeed = m_spinnerNormalisedSpeed;
        Pedal().SetBool("HoldingPedal", m_holdingPedal);
    }
    float speed = 0.0f;
    bool becameSpinning = false;
    if (m_holdingPedal) {
        Ambient(true, k_startup);
        const float c = m_accelerationCurve.Evaluate(Clamp01((now - m_blendStartTime) / m_accelerationTime));
        // Covers the rest of the way to full speed, whatever the start: from 0.4 with the curve at
        // 0.5 the speed is 0.4 + 0.6 * 0.5 = 0.7.
        speed = m_blendStartSpeed + (1.0f - m_blendStartSpeed) * c;
        // m_spinnerNormalisedSpeed still holds the previous frame's speed here, so the change to
        // Spinning, and with it the request, happens on the frame that first reaches full speed.
        if (speed >= 1.0f && m_spinnerNormalisedSpeed < 1.0f) {
            m_state = UISpinnerState::Spinning;
            Pedal().SetBool("IsSpinning", true);
            becameSpinning = true;
        }
    } else {
        Ambient(false, k_startup);
        if (m_holdingPedalPrev) Sound("Spinner_Cooldown");
        const float c = m_decelerationCurve.Evaluate(Clamp01((now - m_blendStartTime) / m_decelerationTime));
        // Scales the speed at release down by the curve: released at 0.6, with the curve at 0.5,
        // the car still runs at 0.3.
        speed = Clamp01(m_blendStartSpeed * c);
    }
    m_spinnerNormalisedSpeed = speed;
    m_holdingPedalPrev = m_holdingPedal;
    m_spinnerPosition += static_cast<double>(speed) * m_maxSpeed * frameTime;
    const bool smoke = m_holdingPedal || speed > m_tyreSmokeSpeedThreshold;
    Showroom([&](ISpinnerShowroom& s) { s.UpdateSpinner(m_spinnerPosition, smoke, false, true); });
    // The frame that reaches full speed first finishes its own move and showroom update; the loop
    // change, start effects and request come after, from the position already advanced.
    if (!becameSpinning) return;
    Ambient(false, k_startup);
    Ambient(true, k_revLoop);
    // Rounds to the nearest segment start, not down: position 2.30 gives 12 * 0.30 = 3.6 and so
    // segment 4.
    const auto startSegment = static_cast<int32_t>(std::nearbyint(k_segments * Fraction(m_spinnerPosition)));
    Showroom([&](ISpinnerShowroom& s) { s.PlaySpinnerStartEffects(startSegment); });
    // Cleared before the request leaves, so an answer that arrives inside the spin call is not
    // wiped afterwards.
    m_responseReceived = false;
    StartSpinRequest();
}

// Keeps full speed until the stop can be placed. A won prize needs both the reply and a released
// pedal, so holding on prolongs the spin; a failure brakes even with the pedal held.
void UISpinnerScreen::UpdateSpinning(float frameTime) {
    if (!m_holdingPedal) Pedal().SetBool("HoldingPedal", false);
    m_spinnerPosition += static_cast<double>(m_maxSpeed) * frameTime;
    // A failed request brakes at once: there is no prize to wait for.
    if (m_requestFailed) {
        m_spinnerPositionFinish = m_spinnerPosition + m_finishingRotation;
        Decide();
    } else if (!m_holdingPedal && m_responseReceived) {
        m_spinnerPositionFinish = FinishPosition(m_spinnerPosition, m_spinnerPrizeSegment);
        Decide();
    }
    Showroom([&](ISpinnerShowroom& s) { s.UpdateSpinner(m_spinnerPosition, true, true, true); });
}

// Needs m_spinnerPositionFinish to be set first. Both ambient loops are stopped here, and from the
// next frame UpdateFinishing steers by the distance left.
void UISpinnerScreen::Decide() {
    m_spinnerPrizePosition = Fraction(m_spinnerPositionFinish);
    Pedal().SetBool("IsSpinning", false);
    Ambient(false, k_startup);
    Ambient(false, k_revLoop);
    Sound("Spinner_Cooldown");
    m_state = UISpinnerState::Finishing;
}

// Leaves at least the finishing rotation for braking, then goes on to the segment's start, in the
// next turn if this one has passed it. From 3.10 with a rotation of 0.25, f is 3.35: segment 6
// (0.5) ends at 3.5, while segment 3 (0.25) is already behind and ends at 4.25.
double UISpinnerScreen::FinishPosition(double position, int32_t prizeSegment) const {
    const double f = position + m_finishingRotation;
    const double g = static_cast<double>(prizeSegment) / k_segments;
    const double fraction = Fraction(f) > g ? g + 1.0 : g;
    return std::floor(f) + fraction;
}

void UISpinnerScreen::UpdateFinishing(float frameTime) {
    m_postSpinTimer = 0.0f;
    // The clamp keeps t at 0 while more than the finishing rotation is left, so the braking always
    // spans the same distance. With 0.10 of 0.25 left, t is 0.6, and a curve falling straight from
    // 1 to 0 gives speed 0.4.
    const float t = Clamp01(1.0 - (m_spinnerPositionFinish - m_spinnerPosition) / m_finishingRotation);
    m_spinnerNormalisedSpeed = m_decelerationCurve.Evaluate(t);
    m_spinnerPosition += static_cast<double>(m_spinnerNormalisedSpeed) * m_maxSpeed * frameTime;
    // The speed shrinks with the distance left, so the exact finish could be approached without
    // being reached; the tolerance ends it. At 4.246 with a finish of 4.25 the difference is
    // -0.004, which counts as arrived.
    const bool arrived = m_spinnerPosition - m_spinnerPositionFinish > -k_finishTolerance;
    if (arrived && m_requestFailed) {
        // No prize: the car rests, the pedal comes back for another go at the same spin.
        m_requestFailed = false;
        // Ready must come before ResetSpinnerAnim, which otherwise returns before it fires the
        // pedal's Ready trigger.
        m_state = UISpinnerState::Ready;
        m_spinnerNormalisedSpeed = m_blendStartSpeed = 0.0f;
        m_holdingPedal = m_holdingPedalPrev = false;
        ResetSpinnerAnim();
    } else if (arrived) {
        m_state = UISpinnerState::SpinFinished;
        Sound("Spinner_Prize");
        Showroom([&](ISpinnerShowroom& s) { s.PlaySpinnerFinishEffects(m_spinnerPrizeSegment); });
    }
    const bool smoke = m_spinnerNormalisedSpeed > m_tyreSmokeSpeedThreshold;
    Showroom([&](ISpinnerShowroom& s) { s.UpdateSpinner(m_spinnerPosition, smoke, true, !arrived); });
}

void UISpinnerScreen::StartSpinRequest() {
    // With no spin service the request counts as failed right away; the state is already Spinning,
    // so the next Update brakes.
    if (!m_services.spin) {
        OnSpinFailed();
        return;
    }
    // The weak pointer tells whether the screen still exists and the copied number whether it is
    // still the same visit. Both are checked before `this` is used, so a late reply neither
    // touches a destroyed screen nor changes a newer visit's spin.
    std::weak_ptr<int32_t> alive = m_generation;
    const int32_t generation = *m_generation;
    auto current = [alive, generation] {
        auto g = alive.lock();
        return g && *g == generation;
    };
    const int32_t series = m_services.highestSeriesReached ? m_services.highestSeriesReached() : 0;
    m_services.spin(
        m_isGoldSpin ? "gold" : "free", m_isGoldSpin, series,
        [this, current](const auto& slots, const auto& won, const auto& crates) {
            if (current()) OnSpinReply(slots, won, crates);
        },
        [this, current](int32_t, const std::string&) {
            if (current()) OnSpinFailed();
        });
}

void UISpinnerScreen::OnSpinReply(const std::vector<std::shared_ptr<RewardData>>& slots,
                                  const std::shared_ptr<RewardData>& won,
                                  const SpinnerScreenServices::Rewards& crateContents) {
    m_spinnerPrizeSegment = FindPrizeSegment(slots, won);
    m_responseReceived = true;
    m_spinReward = won;
    // A new prize may be offered once more; OnPopupClosed sets this again when it hands the prize
    // over.
    m_prizeOffered = false;
    m_spinCrateRewards = crateContents;
}

void UISpinnerScreen::OnSpinFailed() {
    m_logger->LogError("Spinner request failed: the car stops with no prize.");
    // Clears what an earlier spin left behind, so no old prize remains. m_responseReceived stays
    // false; UpdateSpinning goes by m_requestFailed.
    m_spinnerPrizeSegment = -1;
    m_spinReward.reset();
    m_spinCrateRewards.clear();
    m_requestFailed = true;
}

int32_t UISpinnerScreen::FindPrizeSegment(const std::vector<std::shared_ptr<RewardData>>& slots,
                                          const std::shared_ptr<RewardData>& won) const {
    if (won) {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const RewardData* slot = slots[i].get();
            // Null slots are passed over but still count in the index, which must stay the slot's
            // place on the ring.
            if (!slot) continue;
            bool match = false;
            // Two crates match by type and amount, not by id, so a won crate finds its slot even
            // when the ids differ. An id without a known type matches nothing, since both lookups
            // must give a value.
            if (slot->RewardType == RewardData::Type::Crate && won->RewardType == RewardData::Type::Crate) {
                const auto a = m_services.crateTypeOf ? m_services.crateTypeOf(slot->ItemGuid) : std::nullopt;
                const auto b = m_services.crateTypeOf ? m_services.crateTypeOf(won->ItemGuid) : std::nullopt;
                match = slot->Amount == won->Amount && a && b && *a == *b;
            } else {
                match = slot->RewardType == won->RewardType && slot->ItemGuid == won->ItemGuid &&
                        slot->Amount == won->Amount;
            }
            // With duplicate slots the first one wins.
            if (match) return static_cast<int32_t>(i);
        }
    }
    std::ostringstream line;
    const int32_t series = m_services.highestSeriesReached ? m_services.highestSeriesReached() : 0;
    line << "Reward not found in spinner reward definition. spinType: " << (m_isGoldSpin ? "gold" : "free") << '_'
         << series << ", ";
    if (won)
        line << "rewardType: " << static_cast<int32_t>(won->RewardType) << ", guid: " << won->ItemGuid
             << ", amnt: " << won->Amount;
    m_logger->LogError(line.str());
    return -1;
}

void UISpinnerScreen::OnPopupClosed(double now) {
    if (m_services.goldSpinOffer) {
        // The offer is told in whatever state a popup closes, but the prize goes along only for a
        // free spin in Reward, and m_prizeOffered keeps a second close from passing it again.
        const bool freePrize = m_state == UISpinnerState::Reward && !m_isGoldSpin && m_spinReward && !m_prizeOffered;
        if (freePrize) m_prizeOffered = true;
        m_services.goldSpinOffer(freePrize ? m_spinReward : nullptr);
    }
    if (m_state != UISpinnerState::Reward) return;
    if (m_services.routeCurrencyChanged) m_services.routeCurrencyChanged();
    const bool again = m_isGoldSpin ? (m_services.goldTickets && m_services.goldTickets() > 0) : FreeSpinCount() > 0;
    if (again) {
        m_state = UISpinnerState::Ready;
        // Must run before ResetSpinner, which may change m_isGoldSpin, so that the pedal just used
        // is the one reset.
        ResetSpinnerAnim();
    }
    // Chooses afresh rather than repeating the last kind: after a free spin, a gold ticket makes
    // the next spin gold even if free spins remain.
    ResetSpinner(now);
}

void UISpinnerScreen::Sound(const std::string& clip) {
    if (m_services.playSound) m_services.playSound(clip);
}

void UISpinnerScreen::Ambient(bool play, const std::string& clip) {
    auto& route = play ? m_services.playAmbient : m_services.stopAmbient;
    if (route) route(clip);
}

void UISpinnerScreen::Showroom(const std::function<void(ISpinnerShowroom&)>& call) {
    if (m_services.showroom) call(*m_services.showroom);
}

}  // namespace pitlune
