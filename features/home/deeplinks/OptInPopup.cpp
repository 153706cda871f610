/*
 * Runs the opt-in form from input to a saved response. Each change of a choice validates the form
 * again, and Submit validates once more before it stores the marketing profile, posts the
 * newsletter record, or does both, depending on the agreements given. A post ends through its
 * callback or through the time limit in Update, and both lead to Completed, which closes the
 * loading popup and sets the result. The request counter decides which answer still counts, and
 * the save records whether the player submitted or just closed the popup.
 */
#include "features/home/deeplinks/OptInPopup.h"

#include <ctime>
#include <nlohmann/json.hpp>

namespace pitlune::optin {
namespace {

template <typename F, typename... A>
void Call(const F& f, A&&... args) {
    if (f) f(std::forward<A>(args)...);
}

std::string FormatUtc(int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // gmtime_r breaks the time down in UTC, which the literal Z in the format promises: 0 gives
    // "1970-01-01T00:00:00Z". Its 20 characters fit the buffer.
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

}  // namespace

Validation ValidateForm(const OptInFields& f, bool agreedQZ, bool agreedQuarn) {
    Validation v;
    const std::array<std::pair<bool, const char*>, 5> checks{{
        {f.firstName.empty(), "OPTIN_ERROR_FIRSTNAME"},
        {f.lastName.empty(), "OPTIN_ERROR_LASTNAME"},
        {!IsValidEmail(f.emailAddress), "OPTIN_ERROR_EMAIL"},
        {f.country.empty(), "OPTIN_ERROR_COUNTRY"},
        {f.favouriteConstructor.empty(), "OPTIN_ERROR_CONSTRUCTOR"},
    }};
    auto fail = [&](const char* key) {
        // Only the first failure sets the message, so the order of the checks is the order of
        // priority. An empty first name and a bad e-mail give numErrors 2 and the first-name
        // error.
        if (v.numErrors++ == 0) v.errorKey = key;
    };
    for (size_t i = 0; i < checks.size(); ++i) {
        v.fieldFailed[i] = checks[i].first;
        if (checks[i].first) fail(checks[i].second);
    }
    // One agreement is enough. This failure counts as an error but marks no field, as fieldFailed
    // covers the five checks above.
    if (!agreedQZ && !agreedQuarn) fail("OPTIN_ERROR_AGREE_TERMS");
    return v;
}

std::string SubmissionJson(const OptInFields& f, int64_t captureTime) {
    // The ordered variant writes the members in the order they are assigned below, where the plain
    // json type would sort them by name.
    nlohmann::ordered_json record;
    record["id"] = nullptr;
    record["captureDataTime"] = FormatUtc(captureTime);
    auto code = GetCountryISOCode(f.country);
    // An unlisted country is sent as null, while a listed one without a code is sent as the text
    // "N/A".
    record["country"] = code ? nlohmann::ordered_json(*code) : nlohmann::ordered_json(nullptr);
    record["dateOfBirth"] = nullptr;
    record["emailAddress"] = f.emailAddress;
    // Constant because Submit builds this record only when the QZ agreement is given.
    record["qzOptIn"] = true;
    record["qzOptInStatement"] =
        "I want to receive the latest information from QZ, including relevant news, surveys, offers and promotions";
    record["favouriteConstructor"] = f.favouriteConstructor;
    record["favouriteDriver"] = nullptr;
    record["firstName"] = f.firstName;
    record["gender"] = nullptr;
    record["lastName"] = f.lastName;
    record["source"] = "pitlune";
    // The explicit array call wraps the single record in a list.
    return nlohmann::ordered_json::array({record}).dump();
}

OptInPopup::OptInPopup(OptInServices services, OptInSave save) : m_services(std::move(services)), m_save(save) {}

void OptInPopup::Validate() { m_validation = ValidateForm(m_fields, m_agreedQZ, m_agreedQuarn); }

void OptInPopup::OnAgreeToQZTerms() {
    m_agreedQZ = !m_agreedQZ;
    Validate();
}
void OptInPopup::OnAgreeToQuarnTerms() {
    m_agreedQuarn = !m_agreedQuarn;
    Validate();
}
void OptInPopup::CountrySelected(const std::string& name) {
    m_fields.country = name;
    Validate();
}
void OptInPopup::ConstructorSelected(const std::string& name) {
    m_fields.favouriteConstructor = name;
    Validate();
}

void OptInPopup::Submit() {
    Validate();
    // A second press during a submission refreshes the validation but sends nothing.
    if (m_validation.numErrors > 0 || m_isSubmitting) return;
    m_isSubmitting = true;
    m_errorKey.clear();
    Call(m_services.openLoadingPopup);
    if (m_agreedQuarn) Call(m_services.storeMarketingProfile, m_fields);
    // With only the Quarn agreement no request is needed, so the submission succeeds at once.
    if (!m_agreedQZ) return Completed(true);

    auto endpoint = EndpointFor(m_services.hostType, m_services.settings);
    if (!endpoint) {
        // No submission service for this host: the player's details go nowhere.
        Call(m_services.logError, "Unsupported host type: " + std::to_string(int(m_services.hostType)) +
                                      ". Newsletter signup not sent.");
        return Completed(false);
    }
    // The callback keeps this number and compares it with m_request, so an answer to an older
    // request is recognised and dropped.
    const int request = ++m_request;
    // Set before the post, since an answer given inside that call resets the deadline through
    // Completed. realTime, serverTime and post are called directly, not through Call, so they must
    // be filled in.
    m_deadline = m_services.realTime() + k_requestLimitSeconds;
    const std::map<std::string, std::string> headers{{"Content-Type", "application/json"},
                                                     {"Authorization", AuthorizationHeader(endpoint->password)},
                                                     {"x-api-key", endpoint->apiKey}};
    m_services.post(endpoint->url, headers, SubmissionJson(m_fields, m_services.serverTime()),
                    [this, request](bool ok, long status, const std::string& error) {
                        if (request != m_request || !m_isSubmitting) return;
                        if (!ok) Call(m_services.logError, "Newsletter signup error: " + error);
                        // Any status other than 200 counts as a failure, even 204.
                        Completed(ok && status == 200);
                    });
}

void OptInPopup::Update() {
    if (!m_isSubmitting || m_request == 0 || m_services.realTime() < m_deadline) return;
    // Raised before cancel, so an answer that the cancelling itself triggers is dropped too.
    ++m_request;  // the late answer is dropped
    Call(m_services.cancel);
    Call(m_services.logError, "Newsletter signup error: no answer within 10 s");
    Completed(false);
}

void OptInPopup::Completed(bool success) {
    Call(m_services.closeLoadingPopup);
    m_isSubmitting = false;
    m_deadline = 0;
    if (success) {
        m_showsSuccess = true;
        m_successKey = m_agreedQZ && m_agreedQuarn ? "OPTIN_BOTH_SUCCESS" : m_agreedQZ ? "OPTIN_SUCCESS" : "OPTIN_QUARN_SUCCESS";
        // Only a successful submission counts as submitted.
        m_save = {true, 1};
        Call(m_services.writeSave, m_save);
    } else {
        // The save stays untouched, and with m_isSubmitting cleared the player can submit again.
        m_errorKey = "OPTIN_FAIL";
    }
}

void OptInPopup::Close() {
    // A response of 0 means nothing is recorded yet. Closing then writes 2, while the 1 written by
    // a successful submission is kept.
    if (m_save.response == 0) {
        m_save = {true, 2};
        Call(m_services.writeSave, m_save);
    }
    Call(m_services.closePopup);
}

}  // namespace pitlune::optin
