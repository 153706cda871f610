#pragma once
// "Spinners": when the next free and gold spins are due, the tickets held, a batch of 100 real
// free spins tallied per wheel slot against each slot's stated chance, the livery the spinner
// offers today, and the way to the spinner screen. The ticket and unlock buttons are kept as
// placeholders and change nothing.

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "features/store/spin/SpinnerState.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

class CrateManager;

struct DebugSpinnerServices {
    std::function<store::SpinnerState*()> spinner;
    std::function<CrateManager*()> crates;
    std::function<base::DateTime()> serverTime;
    std::function<int32_t()> highestSeriesReached;  // the save's
    std::function<int32_t()> teamBrandingCount;     // the palette's team brandings
    // The livery material's name of that branding; none when it has none.
    std::function<std::optional<std::string>(int32_t branding)> brandingMaterialName;
    std::function<void()> goToSpinnerScreen;
};

class DebugSpinner : public DebugSectionBehaviour {
public:
    static constexpr int32_t kSlotCount = 12;
    static constexpr int32_t kTestSpins = 100;

    DebugSpinner(DebugGui& gui, DebugSpinnerServices services);

    const std::optional<std::vector<int32_t>>& SpinResults() const { return m_spinResults; }
    int32_t NumSpinsRemaining() const { return m_numSpinsRemaining; }
    int32_t NumSpinsCompleted() const { return m_numSpinsCompleted; }
    int32_t LiveryOffset() const { return m_liveryOffset; }

    // "Ready" before `now`, else the span's hours (0 to 23), minutes and seconds.
    static std::string Countdown(base::DateTime due, base::DateTime now);
    // The custom pattern "#.#": at most one decimal, no zeros that are not needed ("" for 0).
    static std::string FormatHashDotHash(float value);
    // The label of today's livery for n brandings and the rotation index k.
    static std::string LiveryLabel(int32_t brandings, int32_t k,
                                   const std::function<std::optional<std::string>(int32_t)>& materialName);
    std::string SlotRewardText(const store::SpinnerSlotReward& slot) const;

protected:
    void draw() override;

private:
    void UseSpins();
    void OnSpin(const std::vector<store::SpinnerSlotReward>& slots, const std::shared_ptr<RewardData>& won);
    bool Matches(const RewardData& slot, const RewardData& won) const;
    void DrawSlotLabels();

    DebugSpinnerServices m_services;
    std::optional<std::vector<int32_t>> m_spinResults;
    std::optional<std::vector<store::SpinnerSlotReward>> m_spinSlotRewards;
    int32_t m_numSpinsRemaining = 0;
    int32_t m_numSpinsCompleted = 0;
    int32_t m_liveryOffset = 0;  // moved by the arrows; the rotation does not read it yet
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune
