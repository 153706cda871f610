#pragma once
// What the composition root's error handling and notices ask of the UI: the generic yes/no
// popup, the new-content popup, and opening, closing and asking after popups and screens by
// name. ScreenManagerPopups does it through the screen manager; tests may record instead.

#include "ui/core/ScreenPayloads.h"
#include "ui/core/UIEnums.h"
#include "ui/core/UIPopupSettings.h"

#include <functional>
#include <memory>

namespace pitlune {

class IGamePopups {
public:
    using Action = std::function<void()>;

    virtual ~IGamePopups() = default;
    // The yes/no popup from the settings with its actions (any may be empty).
    virtual void ShowYesNo(const UIPopupSettings& settings, Action onYes, Action onNo, Action onClose) = 0;
    // Closes the yes/no popup that is showing.
    virtual void HideYesNo() = 0;
    // The new-content popup (a content hash the server no longer accepts) with its restart.
    virtual void ShowNewContent(const UIPopupSettings& settings, Action onRestart) = 0;
    // Open, or requested and still loading.
    virtual bool IsPopupOpen(PopupNames name) const = 0;
    virtual void OpenPopup(PopupNames name, std::shared_ptr<QuarnPopupData> data) = 0;
    virtual void TryClosePopup(PopupNames name) = 0;
    virtual void GoToScreen(ScreenNames name) = 0;
};

}  // namespace pitlune
