#pragma once
// The legendary driver screens and popups, without their widgets:
// - the unlock screen: the winner's sound, the card shown as one copy at level 1 in its unlock
//   look with its owned stats, the music dipping while it shows, the card tilting with the phone
//   each frame, and Continue (to the drivers tab on the new driver, unless a crate gave it);
// - the drivers tab's panel: the wins still needed, and the onboarding popup once unlocked;
// - the acquisition popup (the store's special offers, or the milestone that awards the driver),
//   the go-racing popup and the upgrade-cost popup (the store's coins, or the milestones).

#include "features/progression/collection_milestones/LegendaryUnlockMotion.h"

#include <cstdint>
#include <functional>
#include <string>

namespace QZ::CollectionMilestones {

struct LegendaryDriverUnlockScreenServices {
    std::function<void(const char* sound)> playSound;  // "Winner"
    // The card view (one copy, level 1, as a store item, in its unlock look) and the owned stats.
    std::function<void(const std::string& driverId)> showDriver;
    std::function<float()> musicVolume;
    std::function<void(float)> setMusicVolume;  // the music volume event
    std::function<bool()> supportsGyroscope;
    std::function<CardRotation()> attitude;
    std::function<CardRotation()> cardRotation;
    std::function<void(const CardRotation&)> setCardRotation;
    std::function<void()> close;
    // The cards screen's drivers tab scrolled to the driver (forward navigation).
    std::function<void(const std::string& driverId)> goToCardsScreen;
};

class LegendaryDriverUnlockScreen {
public:
    static constexpr const char* k_winnerSound = "Winner";
    // The designers' fade: the volume the music dips to and the step of each frame.
    LegendaryDriverUnlockScreen(LegendaryDriverUnlockScreenServices services, float targetFadeOutMusicVolume, float fadeSpeed);

    void SetData(std::string driverId, bool unlockedFromCrate);
    void OnWillTransitionIn();
    void OnWillTransitionOut();
    // One frame: the music's fade, then the card's tilt.
    void Update(float deltaSeconds);
    void OnClickContinue();

    const LegendaryCardTilt& Tilt() const { return m_tilt; }
    const LegendaryUnlockMusicDip& Music() const { return m_music; }

private:
    LegendaryDriverUnlockScreenServices m_services;
    LegendaryCardTilt m_tilt;
    LegendaryUnlockMusicDip m_music;
    std::string m_driverId;
    bool m_fromCrate = false;
    bool m_started = false;
};

// The drivers tab's panel while legendary drivers are locked.
struct LegendaryDriverUnlockPanel {
    static constexpr const char* k_raceCountKey = "LEGENDARY_DRIVERS_UNLOCK_RACE_COUNT";
    std::function<int32_t()> winsRemaining;
    std::function<void(const std::string& key, const std::string& parameter)> setRaceCountText;
    std::function<void()> openUnlockedOnboardingPopup;  // LegendaryDriversUnlockedOnboardingPopup

    void UpdateRaceCounter() const;
    void OnUnlocked() const;
};

// Where the legendary popups lead.
struct LegendaryPopupServices {
    std::function<void()> closeAllPopups;
    std::function<void()> closePopup;
    // The store at a section (SpecialOffer 3, SoftCurrency 6) and offer index.
    std::function<void(int32_t section, int32_t offerIndex)> showStore;
    std::function<bool()> milestoneDataAvailable;
    std::function<int32_t(const std::string& driverId)> milestoneUnlockIndexForDriver;  // -1 when none awards it
    // The collection milestones screen, scrolled to a milestone (-1: no initial scroll).
    std::function<void(int32_t milestoneForInitialScroll)> goToCollectionMilestones;
    std::function<void()> useRemoteMatchmaking;
    std::function<void()> goToSeriesScreen;
};

inline constexpr int32_t k_storeSectionSpecialOffer = 3;
inline constexpr int32_t k_storeSectionSoftCurrency = 6;

// The acquisition popup of a driver the player does not own.
void LegendaryAcquisitionGoToStore(const LegendaryPopupServices& s);
void LegendaryAcquisitionShowUnlockMilestone(const LegendaryPopupServices& s, const std::string& driverId, bool driverIsLegendary);
// The go-racing popup's button.
void LegendaryUnlockPopupRace(const LegendaryPopupServices& s);
// The upgrade-cost popup's buttons.
void LegendaryUpgradeCostGoToStore(const LegendaryPopupServices& s);
void LegendaryUpgradeCostGoToMilestones(const LegendaryPopupServices& s);

}  // namespace QZ::CollectionMilestones
