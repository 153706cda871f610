/*
 * Sends popup and navigation requests to the screen manager's static calls; the manager pointer
 * held here only answers what is open. Requests are therefore passed on even when that pointer is
 * null.
 */
#include "app/game/ScreenManagerPopups.h"

#include "ui/core/QuarnScreenManager.h"

namespace pitlune {

void ScreenManagerPopups::ShowYesNo(const UIPopupSettings& settings, Action onYes, Action onNo, Action onClose) {
    OpenPopup(PopupNames::YesNoPopup,
              std::make_shared<YesNoPopupData>(settings, std::move(onYes), std::move(onNo), std::move(onClose)));
}

void ScreenManagerPopups::HideYesNo() { TryClosePopup(PopupNames::YesNoPopup); }

void ScreenManagerPopups::ShowNewContent(const UIPopupSettings& settings, Action onRestart) {
    // Reuses the yes/no payload with the restart in the yes slot; the no and close slots stay
    // empty, so a reader must test them before calling.
    OpenPopup(PopupNames::NewContentPopup, std::make_shared<YesNoPopupData>(settings, std::move(onRestart), nullptr, nullptr));
}

bool ScreenManagerPopups::IsPopupOpen(PopupNames name) const { return m_manager != nullptr && m_manager->IsPopupOpen(name); }

void ScreenManagerPopups::OpenPopup(PopupNames name, std::shared_ptr<QuarnPopupData> data) {
    QuarnScreenManager::OpenPopup(name, std::move(data));
}

void ScreenManagerPopups::TryClosePopup(PopupNames name) { QuarnScreenManager::ClosePopup(name); }

void ScreenManagerPopups::GoToScreen(ScreenNames name) { QuarnScreenManager::GoToScreen(name); }

}  // namespace pitlune
