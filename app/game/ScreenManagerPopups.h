#pragma once
// The game's popups through the UI core's screen manager: each show routes the screen
// manager's open-popup event with a payload that carries the settings and the actions, so the
// popup's screen object reads them when it opens (UIYesNoPopup reads YesNoPopupData).

#include "app/game/IGamePopups.h"

namespace pitlune {

class QuarnScreenManager;

// The payload of the yes/no and new-content popups.
class YesNoPopupData : public QuarnPopupData {
public:
    YesNoPopupData(UIPopupSettings settings, IGamePopups::Action onYes, IGamePopups::Action onNo,
                   IGamePopups::Action onClose)
        : m_settings(std::move(settings)), m_onYes(std::move(onYes)), m_onNo(std::move(onNo)), m_onClose(std::move(onClose)) {
        m_title = m_settings.Title.Value();
        m_body = m_settings.Content.Value();
        m_localiseTitle = false;
        m_localiseBody = false;
    }

    UIPopupSettings m_settings;
    IGamePopups::Action m_onYes;
    IGamePopups::Action m_onNo;
    IGamePopups::Action m_onClose;
};

class ScreenManagerPopups final : public IGamePopups {
public:
    // The manager answers what is open; it must outlive this object (the composition root
    // finds it below the UI root). Without one nothing counts as open.
    explicit ScreenManagerPopups(const QuarnScreenManager* manager) : m_manager(manager) {}

    void ShowYesNo(const UIPopupSettings& settings, Action onYes, Action onNo, Action onClose) override;
    void HideYesNo() override;
    void ShowNewContent(const UIPopupSettings& settings, Action onRestart) override;
    bool IsPopupOpen(PopupNames name) const override;
    void OpenPopup(PopupNames name, std::shared_ptr<QuarnPopupData> data) override;
    void TryClosePopup(PopupNames name) override;
    void GoToScreen(ScreenNames name) override;

private:
    const QuarnScreenManager* m_manager;
};

}  // namespace pitlune
