#pragma once
// The qualifying screen ("QualifyingScreen") in the booted program: race/ui's qualifying flow on
// the game's current race, hosted by a screen of the program's scene. A feature race's start
// (the details panel, once the track is in) goes here; the flow shows the qualifying results,
// then the race-ready panel (starting tyres, ready up) and, once the race server ends
// qualifying, asks for the race screen. The program composes no race screen: the race runs
// behind the qualifying screen, with the feature race's in-race panels, until its finish goes on
// to the race-finished transition and the winnings.
//
//     UseFeatureRaceQualifyingScreen();   // once, before the game's scene is built

#include "race/ui/RaceFlowScreens.h"
#include "ui/core/QuarnScreenBase.h"

#include <memory>
#include <vector>

namespace pitlune::client {

class UIGameQualifyingScreen : public QuarnScreenBaseOf<QuarnScreenData> {
public:
    static constexpr const char* k_logSectionName = "UIAutoQualifyingScreen";

    UIGameQualifyingScreen();
    // A copy (the template's instance) has a flow of its own.
    UIGameQualifyingScreen(const UIGameQualifyingScreen& other);

    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void Update() override;

    // The hosted flow: its state and the taps (tyres, ready) the player's buttons make.
    UIAutoQualifyingScreen& Flow() { return *m_flow; }
    const UIAutoQualifyingScreen& Flow() const { return *m_flow; }
    // The screens the flow asked for, in order (the race screen stays a request).
    const std::vector<ScreenNames>& Asked() const { return m_asked; }

private:
    void Compose();

    RaceFlowServices m_services;
    std::unique_ptr<UIAutoQualifyingScreen> m_flow;
    std::vector<ScreenNames> m_asked;
    bool m_open = false;
};

// Installs the screen's template in the program's scene.
void UseFeatureRaceQualifyingScreen();

// The feature race challenge rows' reward info button opens the reward's info view by its type
// (RewardInfoPopupsWiring's popups, a crate with its own series).
void UseFeatureRaceRewardInfo();

}  // namespace pitlune::client
