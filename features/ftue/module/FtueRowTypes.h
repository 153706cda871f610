#pragma once
// The first run's rows' own classes: each puts a manager of the feature behind the composition
// root's row interface and, where the manager takes a part of the full sync, behind its sync
// receiver. Made by FtueRows.cpp; the describer, the home chains and the tests read them.

#include "app/game/GameRows.h"
#include "backend/sync/SyncReceivers.h"
#include "features/ftue/EasyRacesContent.h"
#include "features/ftue/EasyRacesManager.h"
#include "features/ftue/IFtueServices.h"
#include "features/ftue/Tutorials.h"

#include <functional>
#include <memory>

namespace pitlune {

// Row 7: the easy races. The manager edits the save in place, so it is made when a sync
// arrives with a save loaded, and again when the save was replaced; a restart's new row makes
// its own.
// It takes the counts of the sync and of the game API's easy-race replies (the end of an easy
// race), installed as the API's easy-race receiver while it lives.
class EasyRacesRow final : public IEasyRacesManager, public ISyncEasyRaces, public IEasyRacesReceiver {
public:
    // Each manager made takes the content's tables (none: empty tables).
    EasyRacesRow(std::function<Save*()> save, EasyRacesServices services, std::shared_ptr<const EasyRacesContent> content = nullptr);
    ~EasyRacesRow() override;
    EasyRacesRow(const EasyRacesRow&) = delete;
    EasyRacesRow& operator=(const EasyRacesRow&) = delete;
    void UpdateEasyRacesStateFromServer(const std::shared_ptr<FTUEProgressDTO>& progress) override;
    EasyRacesManager* Manager() { return m_manager.get(); }

private:
    std::function<Save*()> m_save;
    EasyRacesServices m_services;
    std::shared_ptr<const EasyRacesContent> m_content;
    std::unique_ptr<EasyRacesManager> m_manager;
    Save* m_madeOn = nullptr;
};

// Row 45: the tutorials, disposed on restart; the row's trigger subscriptions go with them.
class TutorialsRow final : public ITutorialsManager {
public:
    explicit TutorialsRow(std::unique_ptr<Tutorials::TutorialsManager> manager) : m_manager(std::move(manager)) {}
    TutorialsRow(std::unique_ptr<Tutorials::TutorialsManager> manager, std::shared_ptr<void> triggers)
        : m_manager(std::move(manager)), m_triggers(std::move(triggers)) {}
    void Dispose() override;
    void Update(float deltaTime) {
        if (m_manager) m_manager->Update(deltaTime);
    }
    Tutorials::TutorialsManager* Manager() { return m_manager.get(); }

private:
    std::unique_ptr<Tutorials::TutorialsManager> m_manager;
    std::shared_ptr<void> m_triggers;  // released before the manager it starts tutorials of
};

}  // namespace pitlune
