#pragma once
// The account-deletion popup's flow: a warning, a typed confirmation code, the deletion request,
// then a restart.
//
// The deleted account's local data (save, preferences, analytics statistics, backend tokens,
// default loadouts and cards) is wiped the moment the server confirms the deletion, not when
// Restart is tapped: a run killed before Restart then starts as a new install instead of on the
// deleted account. Restart only restarts.

#include "features/home/account/NumberPadKeyboard.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace pitlune {

class AccountDeletionFlow {
public:
    struct Services {
        std::function<bool()> IsAssociatedWithApple;
        std::function<void()> OpenLoadingPopup;
        std::function<void()> CloseLoadingPopup;
        std::function<void()> ClosePopup;
        // Game.AccountDeletionInProgress: the composition root pauses its synced per-frame work.
        std::function<void(bool)> SetAccountDeletionInProgress;
        // POST "api/game/deleteuser" with an empty body; the success carries the deleted "quarnId".
        std::function<void(std::function<void(const std::string& quarnId)>, std::function<void()> onFailure)> DeleteUser;
        std::function<void(const std::string&)> CopyQuarnId;
        std::function<void(const std::string&)> LogAccountDeleted;
        std::function<void()> AbandonAllRequests;
        // The account-deleted handling of the composition root without its restart.
        std::function<void()> WipeDeletedAccount;
        std::function<void()> RestartAfterDeletion;
        std::function<void()> RestartSession;
        std::function<void(const std::string& url)> OpenBrowser;
    };

    // codeLength is the number of code labels; the form address is a deployment setting.
    AccountDeletionFlow(Services services, IKeyboardPlatform& keyboards, std::mt19937& random, int32_t codeLength,
                        std::string dataDeletionFormUrl);

    void OnWillTransitionIn();
    void OnWillTransitionOut() { ++m_resetTriggers; m_keyboard.reset(); }
    void OnWarningPromptYesButtonPressed();
    void OpenKeyboard();
    // The once-per-frame keyboard watch.
    void Update();
    void OnDeleteAccountConfirmButtonPressed();
    void OnRequestDataDeletionButtonPressed();
    void OnRestartButtonPressed();

    // What the popup's widgets show.
    bool Confirmed() const { return m_confirmed; }
    bool Verified() const { return m_verified; }
    int ResetTriggers() const { return m_resetTriggers; }
    bool AppleNoteVisible() const { return m_isAssociatedWithApple; }
    bool ConfirmButtonInteractable() const { return m_confirmInteractable; }
    const std::string& VerificationString() const { return m_verificationString; }
    const std::string& CodeEntryText() const { return m_codeEntryText; }
    bool SuccessfullyDeletedAccount() const { return m_successfullyDeletedAccount; }

private:
    void Verify(const std::string& entered);
    void OnDeleted(const std::string& quarnId);
    void OnDeleteFailed();

    Services m_services;
    IKeyboardPlatform& m_keyboards;
    std::mt19937& m_random;
    int32_t m_codeLength;
    std::string m_dataDeletionFormUrl;
    std::shared_ptr<IOnScreenKeyboard> m_keyboard;
    std::string m_verificationString;
    std::string m_codeEntryText;
    bool m_isAssociatedWithApple = false;
    bool m_confirmed = false;
    bool m_verified = false;
    bool m_confirmInteractable = false;
    bool m_successfullyDeletedAccount = false;
    int m_resetTriggers = 0;
    std::shared_ptr<int> m_token = std::make_shared<int>(0);
};

}  // namespace pitlune
