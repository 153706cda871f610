#pragma once
// The edit-player-name popup's state machine: enter a name, let the server validate it and quote
// the fee, confirm (paying the fee in hard currency when there is one), see the result. The
// popup's widgets read the state, texts and controls from here and call its operations.
//
// A request that fails in transport (no answer, a refused request) ends in TryAgain with the
// general failure text, so the spinner never stays up until the popup is closed; the backend
// client's central failure handling still runs as for any request.

#include "wire/core/messages/CatalogueReplies.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pitlune {

class EditPlayerNameFlow {
public:
    enum class State : int32_t { EnterNewName = 0, Validating = 1, TryAgain = 2, Confirmation = 3, Finished = 4 };

    static constexpr const char* k_profanityDescription = "NAME_CHANGE_INVALID_NAME_DESCRIPTION";
    static constexpr const char* k_failDescription = "NAME_CHANGE_FAIL_DESCRIPTION";

    struct Services {
        // The requests; each answer comes back through exactly one of the two callbacks.
        std::function<void(const std::string& name, std::function<void(const PlayerNameChangeValidationResponse&)>,
                           std::function<void()> onFailure)> ValidateName;
        std::function<void(const std::string& name, std::function<void(const PlayerNameChangeResponse&)>,
                           std::function<void()> onFailure)> ChangeName;
        std::function<bool()> InGameCurrencyPurchasingEnabled;
        std::function<void()> ShowPurchasingUnavailable;
        // True when the player can pay; otherwise it opens the mini store for the missing amount.
        std::function<bool(int32_t fee)> ValidateCurrencyMiniStore;
        std::function<bool()> HasUsedFreeNameChange;
        std::function<void()> MarkFreeNameChangeUsedAndSave;
        std::function<void()> LogPlayerNameChanged;
        std::function<void(int32_t fee, const std::string& purchaseType)> LogCurrencySpent;
        std::function<void(const std::string&)> LogError;
        std::function<void(const std::string&)> Log;
    };

    EditPlayerNameFlow(Services services, int32_t minChars, int32_t maxChars)
        : m_services(std::move(services)), m_minChars(minChars), m_maxChars(maxChars) {}

    // The popup's data arrived: the current name is the input's first text.
    void Open(const std::string& currentName);
    void SetInput(std::string text) { m_input = std::move(text); }
    const std::string& Input() const { return m_input; }

    // Whether the enter-name button is interactive: a different name of an allowed length.
    bool ValidateForm() const;
    // The character to insert for a typed one, 0 to refuse it.
    static char16_t FilterInput(char16_t addedChar);

    void SubmitNameForValidation();
    void ConfirmNameChange();
    void TryAgain();

    State CurrentState() const { return m_state; }
    int32_t Fee() const { return m_fee; }
    const std::string& TryAgainDescription() const { return m_tryAgainDescription; }
    // Each answer after the popup closed is dropped.
    void Close() { m_token = std::make_shared<int>(0); }

private:
    void OnNameValidation(const PlayerNameChangeValidationResponse& answer);
    void OnNameChanged(const PlayerNameChangeResponse& answer);
    void OnRequestFailed();
    // Wraps an answer so that it runs only while this flow lives and has not been closed since.
    template <typename F>
    auto Guarded(F f);

    Services m_services;
    int32_t m_minChars;
    int32_t m_maxChars;
    State m_state = State::EnterNewName;
    std::string m_currentName;
    std::string m_input;
    std::string m_tryAgainDescription;
    int32_t m_fee = 0;
    std::shared_ptr<int> m_token = std::make_shared<int>(0);
};

}  // namespace pitlune
