#pragma once
// "Boosts": every boost card with the number the player owns, searchable by localised name or
// GUID, and the local clearing of every owned boost (the server's counts stay). The lists are
// built when the panel opens and again on BoostsChanged and on the game's start while it is open.

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "features/collection/cards/CardManager.h"
#include "foundation/RouterSubscription.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

struct DebugBoostsServices {
    std::function<CardManager*()> cards;
    // The boost's localised name; empty when it has none.
    std::function<std::string(const BoostCard&)> localisedName;
};

class DebugBoosts : public DebugSectionBehaviour {
public:
    static constexpr const char* SectionTitle = "Boosts";
    static constexpr float DefaultAddButtonWidth = 50;

    DebugBoosts(DebugGui& gui, DebugBoostsServices services);
    ~DebugBoosts() override;

    void OnBoostsChanged();
    void OnQueryChanged();
    const std::vector<std::shared_ptr<BoostCard>>& FilteredBoosts() const { return m_filteredBoosts; }
    int32_t QueryRebuilds() const { return m_queryRebuilds; }

    std::string m_currentSearchQuery;

protected:
    void OnStarted() override;
    void OnDisabled() override { Dispose(); }
    void draw() override;

private:
    void Dispose();
    std::string NameOf(const BoostCard& boost) const;

    DebugBoostsServices m_services;
    std::string m_appliedSearchQuery;
    std::vector<RouterSubscription> m_subscriptions;
    std::vector<std::shared_ptr<BoostCard>> m_allBoosts;
    std::vector<std::shared_ptr<BoostCard>> m_filteredBoosts;
    base::EventHandle m_visibility;
    int32_t m_queryRebuilds = 0;
};

}  // namespace pitlune
