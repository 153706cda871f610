#pragma once
// The newsletter opt-in popup's behaviour: validation, the series' submission (a JSON POST to
// the environment's submission service, bounded to 10 s on the engine's real-time clock), the
// maker's marketing profile, and the save's seen/response states. The widgets bind to it.

#include "features/home/deeplinks/OptInConstants.h"

#include <array>
#include <functional>
#include <map>
#include <string>

namespace pitlune::optin {

struct OptInFields {
    std::string firstName, lastName, emailAddress, country, favouriteConstructor;
};

enum class FormField { FirstName = 0, LastName, Email, Country, FavouriteConstructor };

struct Validation {
    int numErrors = 0;
    std::array<bool, 5> fieldFailed{};  // by FormField, for the error colours
    std::string errorKey;               // the first failing field's message key, or empty
};
Validation ValidateForm(const OptInFields& fields, bool agreedQZ, bool agreedQuarn);

// The submission record: a JSON array of one object, keys in the service's order, absent
// values as null. `captureTime` is the server time in seconds since 1970 (UTC).
std::string SubmissionJson(const OptInFields& fields, int64_t captureTime);

// The save's part: response 0 = none, 1 = submitted, 2 = dismissed.
struct OptInSave {
    bool seen = false;
    int32_t response = 0;
    bool operator==(const OptInSave&) const = default;
};

struct OptInServices {
    HostType hostType = HostType::Dev;
    OptInSettings settings;
    std::function<int64_t()> serverTime;
    std::function<double()> realTime;  // the engine's real-time clock, seconds
    // Starts the POST; the callback runs once on the main thread with the transport's outcome
    // and the HTTP status. `cancel` drops a request that ran out of time.
    std::function<void(const std::string& url, const std::map<std::string, std::string>& headers,
                       const std::string& body, std::function<void(bool ok, long status, const std::string& error)>)>
        post;
    std::function<void()> cancel;
    // The maker's marketing service: e-mail, names, "favourite_constructor", e-mail subscribed.
    std::function<void(const OptInFields&)> storeMarketingProfile;
    std::function<void()> openLoadingPopup, closeLoadingPopup, closePopup;
    std::function<void(const OptInSave&)> writeSave;
    std::function<void(const std::string&)> logError;
};

class OptInPopup {
public:
    static constexpr double k_requestLimitSeconds = 10.0;
    OptInPopup(OptInServices services, OptInSave save);

    OptInFields& Fields() { return m_fields; }
    void OnAgreeToQZTerms();
    void OnAgreeToQuarnTerms();
    void CountrySelected(const std::string& name);
    void ConstructorSelected(const std::string& name);
    void Submit();
    // Once a frame: ends a request that ran past its limit as a failure.
    void Update();
    void Close();

    const Validation& LastValidation() const { return m_validation; }
    bool IsSubmitting() const { return m_isSubmitting; }
    bool ShowsSuccess() const { return m_showsSuccess; }
    const std::string& SuccessKey() const { return m_successKey; }
    const std::string& ErrorKey() const { return m_errorKey; }
    const OptInSave& Save() const { return m_save; }

private:
    void Validate();
    void Completed(bool success);

    OptInServices m_services;
    OptInSave m_save;
    OptInFields m_fields;
    Validation m_validation;
    bool m_agreedQZ = false, m_agreedQuarn = false;
    bool m_isSubmitting = false, m_showsSuccess = false;
    double m_deadline = 0;
    int m_request = 0;  // the request whose answer is awaited; a late answer of another is dropped
    std::string m_successKey, m_errorKey;
};

}  // namespace pitlune::optin
