#pragma once
// The tutorials the game ships (data/client/ftue/tutorials.json) as the tutorials row runs them: the
// file's tutorials, what they reach of the game (the save, the first-run flags, the race client's
// confirmed pit stops and the player's cars) and the triggers that start them, routed on the
// global event router as the trigger's value without a payload.

#include "features/ftue/Tutorials.h"
#include "foundation/EventRouter.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

// The tutorials of a configuration text in file order; none (with the reason) when it does not
// read: unknown trigger, condition, step, key or flag names are refused, not skipped.
std::optional<std::vector<std::shared_ptr<Tutorials::Tutorial>>> ReadTutorialsConfiguration(const std::string& text,
                                                                                             std::string& error);
// The tutorials of a file; none (logged) when it does not open or read. An empty path: none.
std::vector<std::shared_ptr<Tutorials::Tutorial>> ReadTutorialsFile(const std::string& path);

// Routes a trigger on the global router; the tutorials row starts the trigger's tutorial.
void RouteTutorialTrigger(Tutorials::TutorialTrigger trigger);

// One subscription on a router per trigger of the manager, starting that trigger's tutorial;
// removed with the object (the row drops it when the game restarts). The tutorials outlive a game
// (the file is read once), so the object also stops those still running: the restarted game's
// manager finds every tutorial idle and no step still listening.
class TutorialTriggerSubscriptions {
public:
    TutorialTriggerSubscriptions(Tutorials::TutorialsManager& manager, EventRouter& router,
                                 std::vector<std::shared_ptr<Tutorials::Tutorial>> tutorials = {});
    ~TutorialTriggerSubscriptions();
    TutorialTriggerSubscriptions(const TutorialTriggerSubscriptions&) = delete;
    TutorialTriggerSubscriptions& operator=(const TutorialTriggerSubscriptions&) = delete;

private:
    EventRouter& m_router;
    std::vector<EventValue> m_values;
    EventRouter::Handler1 m_handler;
    std::vector<std::shared_ptr<Tutorials::Tutorial>> m_tutorials;
};

// The game's services for tutorials: the current save, the first-run manager's flag states, the
// flag writes without callbacks, the confirmed pit stops on the global router and the local
// player's car of the current race, and the narrator's three overlays (AddTutorialOverlayServices).
Tutorials::TutorialServices MakeGameTutorialServices();

// The program's templates of the tutorials, full-scale narrator and focus overlays, and their
// reach to the first-run overlay; of the DRS explanation and track-profiles onboarding popups,
// and of the first-run summary popup with the pages of `summaryPagesFile` (none: no pages; a
// file that does not read is logged) (TutorialOverlayTemplates.cpp). Once, before the game runs.
void UseTutorialOverlays(const std::string& summaryPagesFile = {});
// The narrator steps' services over those overlays' loaded instances.
void AddTutorialOverlayServices(Tutorials::TutorialServices& services);

}  // namespace pitlune
