#pragma once
// The debrief's small card view (`DebriefCard`): one driver or component card with its rarity
// background and motif, picture, name, level and badges (season tag, buff, DRS tag), and its tap,
// which opens the card stats popup for that card. The cards' room sits above this one: the
// composition reads the card into `DebriefCardFacts`. What the view shows is kept as state for
// the captures and the tests.

#include "race/ui/DebriefWidgets.h"
#include "sim/race/CarStats.h"
#include "sim/race/RaceEnums.h"
#include "ui/widgets/Palette.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pitlune {

// What a card view reads of the card it shows.
struct DebriefCardFacts {
    std::string guid;
    int32_t level = 0;
    Rarity rarity = Rarity::Common;
    bool isStarter = false;
    bool isLegendary = false;
    // A driver's short first and long last name, a component's name.
    std::string name;
    // The picture: a driver's icon of its season, a component's icon (or, without one, its part
    // type, season and series).
    std::string icon;
    int32_t season = 0;
    Palette::CarpartType componentType = Palette::CarpartType::Brakes;
    int32_t series = 0;
    DebriefCardBadgeFacts badges;
};

// `CardPopupData.CardOwner`: whose card the view shows, for the card popup.
enum class DebriefCardOwner : int32_t { None = 0, Player = 1, Rival = 2 };

// The card stats popup as the view opens it: the card's GUID and level, shown in the debrief's
// display mode for its owner.
// A stat label of the debrief's Drivers and Cars tabs: its text and whether it is highlighted as
// the better side's.
struct DebriefStatLabel {
    std::string text;
    bool highlighted = false;
};

// A side's loadout stats as the Drivers and Cars tabs show them: after a race weekend's race, the
// player's loadout challenge's buffed stats where the challenge accepts that side's loadout (the
// rival's loadout is tested against the player's challenge too), else the card collection's
// stats of the loadout. The hooks answer for a side (none: no stats, or no challenge that
// accepts the loadout).
using DebriefSideStats = std::function<std::optional<CarStats>(bool rival)>;
std::optional<CarStats> DebriefLoadoutStats(const DebriefSideStats& loadoutStats, const DebriefSideStats& challengeStats, bool rival,
                                            bool wasGpRace);

struct DebriefCardPopupRequest {
    std::string guid;
    int32_t level = 0;
    DebriefCardOwner owner = DebriefCardOwner::None;
};

struct DebriefCardServices {
    // The palette's rarity backgrounds, motif colours and card pictures (none: nothing drawn).
    const Palette* palette = nullptr;
    // The button press sound (`DefaultButtonPress` as a one-shot), then the popup opening.
    std::function<void()> playButtonSound;
    std::function<void(const DebriefCardPopupRequest&)> openCardPopup;
};

class DebriefCard {
public:
    enum class Shows : int32_t { Nothing = 0, Driver = 1, Component = 2 };
    DebriefCard(DebriefCardServices services, DebriefCardOwner owner) : m_services(std::move(services)), m_owner(owner) {}

    void SetDriver(const DebriefCardFacts& card);
    void SetComponent(const DebriefCardFacts& card);
    // Bound to the card's button: nothing while the view shows no card.
    void OpenPopup() const;

    Shows Showing() const { return m_shows; }
    DebriefCardOwner Owner() const { return m_owner; }
    const SpritePtr& Background() const { return m_background; }
    const SpritePtr& Icon() const { return m_icon; }
    bool MotifEnabled() const { return m_motifEnabled; }
    kiln::Color MotifTint() const { return m_motifTint; }
    const std::string& NameText() const { return m_name; }
    const std::string& LevelText() const { return m_level; }
    DebriefCardBadges& Badges() { return m_badges; }
    const DebriefCardBadges& Badges() const { return m_badges; }

private:
    void ShowShared(const DebriefCardFacts& card);
    DebriefCardServices m_services;
    DebriefCardOwner m_owner = DebriefCardOwner::None;
    Shows m_shows = Shows::Nothing;
    DebriefCardFacts m_card;
    SpritePtr m_background;
    SpritePtr m_icon;
    bool m_motifEnabled = true;
    kiln::Color m_motifTint{1.0f, 1.0f, 1.0f, 1.0f};
    std::string m_name;
    std::string m_level;
    DebriefCardBadges m_badges;
};

}  // namespace pitlune
