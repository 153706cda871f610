#pragma once
// What one `Game` holds beside its rows: the popups seam over the screen manager, a copy of the
// designers' notice settings (a notice that writes its Content keeps it for this session), the
// central error handling, the notices, the remote-configuration applier, the season refresh
// outcomes, the profile picture cache, the social hooks and the A/B-test hooks. A restart makes a new game and with it new parts,
// so pictures and written notice texts are forgotten.

#include "app/game/CratesPaletteLoader.h"
#include "app/game/GameErrorHandler.h"
#include "app/game/GameNoticePopups.h"
#include "app/game/GamePopupSettings.h"
#include "app/game/GameRemoteConfigApplier.h"
#include "app/game/GameRemoteConfigHooks.h"
#include "app/game/GameSocialHooks.h"
#include "app/game/IGamePopups.h"
#include "app/game/ProfilePictureCache.h"
#include "app/game/ScreenManagerPopups.h"
#include "app/game/SeasonRefreshHandler.h"
#include "base/Event.h"

#include <memory>
#include <vector>

namespace pitlune {

// The yes/no notices through the presenter the program installed (GameSetup::showYesNoPopup),
// everything else through the screen manager.
class GamePopups final : public IGamePopups {
public:
    explicit GamePopups(const QuarnScreenManager* manager) : m_screens(manager) {}
    void ShowYesNo(const UIPopupSettings& settings, Action onYes, Action onNo, Action onClose) override;
    void HideYesNo() override { m_screens.HideYesNo(); }
    void ShowNewContent(const UIPopupSettings& settings, Action onRestart) override {
        m_screens.ShowNewContent(settings, std::move(onRestart));
    }
    bool IsPopupOpen(PopupNames name) const override { return m_screens.IsPopupOpen(name); }
    void OpenPopup(PopupNames name, std::shared_ptr<QuarnPopupData> data) override { m_screens.OpenPopup(name, std::move(data)); }
    void TryClosePopup(PopupNames name) override { m_screens.TryClosePopup(name); }
    void GoToScreen(ScreenNames name) override { m_screens.GoToScreen(name); }

private:
    ScreenManagerPopups m_screens;
};

struct GameParts {
    GamePopupSettings settings;
    std::unique_ptr<IGamePopups> popups;
    std::unique_ptr<GameErrorHandler> errors;
    std::unique_ptr<GameNoticePopups> notices;
    std::unique_ptr<GameRemoteConfigApplier> remoteConfigApplier;
    std::unique_ptr<SeasonRefreshHandler> seasonRefresh;
    std::unique_ptr<ProfilePictureCache> pictures;
    std::unique_ptr<GameSocialHooks> social;
    std::unique_ptr<GameRemoteConfigHooks> remoteConfigHooks;
    std::unique_ptr<CratesPaletteLoader> cratesPalette;
};

}  // namespace pitlune
