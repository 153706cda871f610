// The token sequence, the token store, the token's claims and social associations.

#include "backend/rest/QuarnBackend_RESTAPI.h"
#include "backend/rest/RestInternal.h"
#include "backend/rest/RestText.h"

#include "foundation/EventRouter.h"

#include <arpa/inet.h>

#include <any>
#include <cmath>

namespace pitlune {

using namespace rest_detail;
using QuarnBackendTypes::HostTypeName;

namespace {

std::string TokenKey(QuarnBackendTypes::HostType type) { return std::string("RESTAPIToken") + HostTypeName(type); }
std::string TokenTypeKey(QuarnBackendTypes::HostType type) { return std::string("RESTAPITokenType") + HostTypeName(type); }
bool IsNoToken(const std::string& text) { return text.empty() || text == "Empty"; }

std::optional<std::string> SocialKey(QuarnSocial::ESocialProvider provider) { return QuarnSocial::SocialTypeKey(provider); }

// The token a step's reply carries under the step's key.
const base::WireText* TokenFor(const LoginResponse& reply, const std::string& key) {
    if (key == "registrationToken") return &reply.registrationToken;
    if (key == "loginToken") return &reply.loginToken;
    if (key == "accessToken") return &reply.accessToken;
    return nullptr;
}

bool IsIpAddress(const std::string& text) {
    unsigned char buffer[16];
    return inet_pton(AF_INET, text.c_str(), buffer) == 1 || inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

}  // namespace

bool QuarnBackend_RESTAPI::AdoptStoredToken() {
    m_tokenPrefs = m_settings.openStore("backend");
    if (m_tokenPrefs->Count() == 0) MigrateTokens();
    const std::string text = m_tokenPrefs->GetString(TokenKey(m_hostType), "");
    LogInfo(std::string("Reading the stored token for host type ") + HostTypeName(m_hostType));
    if (IsNoToken(text)) {
        LogInfo("No token read.");
        return false;
    }
    DecodeClaims(text);
    if (m_tokenPrefs->GetInt(TokenTypeKey(m_hostType), 0) == static_cast<int32_t>(RESTAPIConnectionState::Access)) {
        m_token = text;
        m_tokenType = RESTAPIConnectionState::Access;
        LogInfo("Read the stored access token.");
        return true;
    }
    LogHubError(kSection, "Loaded non-Access token from disk! Ignored!");
    return false;
}

void QuarnBackend_RESTAPI::MigrateTokens() {
    std::shared_ptr<IKeyValueStore> user = m_settings.openStore("user");
    if (!user || user->Count() == 0) return;
    for (HostType type : QuarnBackendTypes::kAllHostTypes) {
        const std::string token = user->GetString(TokenKey(type), "");
        if (!IsNoToken(token)) {
            m_tokenPrefs->SetString(TokenKey(type), token);
            m_tokenPrefs->SetInt(TokenTypeKey(type), user->GetInt(TokenTypeKey(type), 0));
        } else if (type == HostType::Prod) {
            const std::string legacy = user->GetString("RESTAPIToken", "");
            if (!IsNoToken(legacy)) {
                m_tokenPrefs->SetString(TokenKey(type), legacy);
                m_tokenPrefs->SetInt(TokenTypeKey(type), user->GetInt("RESTAPITokenType", 0));
            }
        }
    }
}

void QuarnBackend_RESTAPI::QueueLoginStepIfNeeded() {
    if (m_pendingStep) return;
    const bool heldBack = m_upgradeRequired || m_accountDeleted;
    switch (m_state) {
        case RESTAPIConnectionState::Factory: {
            Payload body = Payload::object();
            try {
                body["appId"] = m_settings.applicationId;
                body["appVersion"] = rest::SafeAppVersion(m_settings.bundleVersion);
                body["deviceId"] = m_settings.deviceId;
            } catch (const std::exception& error) {
                LogHubError(kSection, error.what());
                return;
            }
            QueueStep(RESTAPIConnectionState::Factory, kFactoryPath, std::move(body), "registrationToken",
                      RESTAPIConnectionState::Register);
            return;
        }
        case RESTAPIConnectionState::Register: {
            if (m_tokenType != RESTAPIConnectionState::Register) {
                m_state = RESTAPIConnectionState::Factory;
                return;
            }
            if (heldBack) return;
            const int32_t minutes = m_settings.standardOffsetMinutes ? m_settings.standardOffsetMinutes()
                                                                     : rest::LocalStandardOffsetMinutes();
            QueueStep(RESTAPIConnectionState::Register, kRegisterPath, Payload{{"gmtOffset", rest::WholeHours(minutes)}},
                      "loginToken", RESTAPIConnectionState::Login);
            return;
        }
        case RESTAPIConnectionState::Login: {
            if (m_tokenType != RESTAPIConnectionState::Login && m_tokenType != RESTAPIConnectionState::Access) {
                m_state = RESTAPIConnectionState::Factory;
                return;
            }
            if (heldBack) return;
            QueueStep(RESTAPIConnectionState::Login, kLoginPath, Payload::object(), "accessToken",
                      RESTAPIConnectionState::Access);
            return;
        }
        default:
            return;
    }
}

void QuarnBackend_RESTAPI::AddCommonEntries(Payload& body, const std::string& path, int32_t& deltaSeconds) {
    body["locale"] = m_settings.languageCode();
    if (path == kLoginPath) {
        try {
            body["idfv"] = m_settings.vendorId;
            body["advertisingId"] = m_settings.advertisingId;
            body["sessionId"] = m_settings.analyticsSessionId();
        } catch (const std::exception& error) {
            LogHubError(kSection, std::string("Failed to add KDP session properties to login request: ") + error.what());
        }
        deltaSeconds = static_cast<int32_t>(std::floor(m_settings.totalGameTime())) -
                       static_cast<int32_t>(std::floor(m_settings.totalGameTimeSentToServer()));
        body["deltaTotalGameTimeSeconds"] = deltaSeconds;
    } else if (path == kRegisterPath && m_settings.markFreshlyRegisteredUser) {
        m_settings.markFreshlyRegisteredUser();
    }
}

void QuarnBackend_RESTAPI::QueueStep(RESTAPIConnectionState forState, const std::string& path, Payload body,
                                     const std::string& tokenKey, RESTAPIConnectionState nextState) {
    int32_t deltaSeconds = 0;
    AddCommonEntries(body, path, deltaSeconds);
    const bool isRefresh = path == kRefreshPath;
    std::weak_ptr<bool> alive = m_alive;
    auto onSuccess = [this, alive, tokenKey, nextState, path, deltaSeconds](const std::shared_ptr<LoginResponse>& reply) {
        if (!alive.expired()) OnStepSuccess(reply, tokenKey, nextState, path, deltaSeconds);
    };
    auto onFailure = [this, alive, path, isRefresh](int32_t status, const std::string& message) {
        if (!alive.expired()) OnStepFailure(status, message, path, isRefresh);
    };
    auto record = std::make_shared<RESTAPIRequestGeneric<LoginResponse>>(
        m_hostPath + path, EncodePayload(body), HeaderMap{{"Content-Type", "application/json"}}, std::move(onSuccess),
        std::move(onFailure), kStepRetries);
    m_requests.push_front(record);
    if (isRefresh) {
        m_pendingRefresh = record;
    } else if (forState == RESTAPIConnectionState::Factory || forState == RESTAPIConnectionState::Register ||
               forState == RESTAPIConnectionState::Login) {
        m_pendingStep = record;
    }
}

void QuarnBackend_RESTAPI::QueueRefreshAhead(const std::shared_ptr<RESTAPIRequestBase>& record) {
    m_waitingForRefresh.push_back(record);
    if (m_pendingRefresh) {
        // One refresh at most: move the queued one ahead of the record just put back.
        auto at = std::find(m_requests.begin(), m_requests.end(), m_pendingRefresh);
        if (at != m_requests.end()) {
            m_requests.erase(at);
            m_requests.push_front(m_pendingRefresh);
        }
        return;
    }
    QueueStep(RESTAPIConnectionState::Refresh, kRefreshPath, Payload::object(), "accessToken",
              RESTAPIConnectionState::Access);
}

void QuarnBackend_RESTAPI::OnStepSuccess(const std::shared_ptr<const LoginResponse>& reply, const std::string& tokenKey,
                                         RESTAPIConnectionState nextState, const std::string& path, int32_t deltaSeconds) {
    const base::WireText* token = reply ? TokenFor(*reply, tokenKey) : nullptr;
    if (token == nullptr || !token->has_value() || (*token)->empty()) {
        OnStepFailure(ERROR_DESERIALIZING_RESPONSE, "The reply to " + path + " carried no " + tokenKey + ".", path,
                      path == kRefreshPath);
        return;
    }
    SetToken(**token, false);
    m_tokenType = nextState;
    m_state = nextState;
    if (path == kRefreshPath) m_waitingForRefresh.clear();
    if (nextState == RESTAPIConnectionState::Access && m_nextSessionNonce && !m_nextSessionNonce->empty()) {
        const std::optional<std::string> userId = UserId();
        if (userId != m_previousUserId) {
            Guarded("user changed", [&] { m_events.UserChanged.Invoke(userId); });
            m_previousUserId = userId;
        }
    }
    if (path.find("api/game/login") != std::string::npos) {
        if (reply->ip && !reply->ip->empty() && IsIpAddress(*reply->ip) && m_owner != nullptr) {
            m_owner->UserIpAddress = *reply->ip;
        }
        const bool wasNew = m_newPlayer;
        Guarded("login success", [&] { m_events.LogInSuccess.Invoke(wasNew, reply); });
        m_newPlayer = false;
        if (m_settings.updateGameTimeSentToServer) m_settings.updateGameTimeSentToServer(deltaSeconds);
    }
    WriteToken();
}

void QuarnBackend_RESTAPI::OnStepFailure(int32_t status, const std::string& message, const std::string& path,
                                         bool isRefresh) {
    LogHubError(kSection, "Received status code: " + std::to_string(status) + " - " + message);
    if (status == 401) {
        const std::optional<Payload> body = DecodePayloadObject(message);
        if (body && body->contains("message") && (*body)["message"].is_string()) {
            if ((*body)["message"].get<std::string>().find("Incorrect scope") != std::string::npos) {
                if (AdoptStoredToken()) {
                    m_state = RESTAPIConnectionState::Access;
                } else {
                    m_state = RESTAPIConnectionState::Factory;
                    m_tokenType = RESTAPIConnectionState::Factory;
                }
            }
        } else if (!body) {
            LogHubError(kSection, "The failure of " + path + " carried no JSON message.");
        }
    }
    AdvanceBackoff();
    Guarded("login failure", [&] {
        m_events.LogInFailure.Invoke(QuarnBackendTypes::AuthenticationError::Unknown, nullptr, nullptr);
    });
    std::vector<std::any> parameters = {status, Mask(message), path};
    Guarded("failure event", [&] { EventRouter::Global().RouteEvent(GameEventCode::Network_RequestFailed, parameters); });
    if (isRefresh) {
        // The requests put back behind this refresh would only meet the expired token again.
        std::vector<std::weak_ptr<RESTAPIRequestBase>> waiting = std::move(m_waitingForRefresh);
        m_waitingForRefresh.clear();
        for (const auto& weak : waiting) {
            std::shared_ptr<RESTAPIRequestBase> record = weak.lock();
            if (!record) continue;
            auto at = std::find(m_requests.begin(), m_requests.end(), record);
            if (at == m_requests.end()) continue;
            m_requests.erase(at);
            record->LastStatusCode = status;
            Fail(*record, status, message);
        }
    }
}

void QuarnBackend_RESTAPI::WriteToken() {
    if (m_tokenType != RESTAPIConnectionState::Access) return;
    m_tokenPrefs->SetString(TokenKey(m_hostType), m_token);
    m_tokenPrefs->SetInt(TokenTypeKey(m_hostType), static_cast<int32_t>(RESTAPIConnectionState::Access));
    LogInfo("Wrote the access token under " + TokenKey(m_hostType));
}

void QuarnBackend_RESTAPI::DecodeClaims(const std::string& token) {
    m_tokenProperties = rest::DecodeTokenClaims(token, [&](const std::string& line) { LogHubError(kSection, line); });
}

void QuarnBackend_RESTAPI::SetToken(const std::string& token, bool writeToken) {
    LogInfo("A token was set.");
    DecodeClaims(token);
    m_token = token;
    if (writeToken) WriteToken();
}

std::string QuarnBackend_RESTAPI::ReadTokenForKey(const std::string& tokenKey) { return m_tokenPrefs->GetString(tokenKey, ""); }

bool QuarnBackend_RESTAPI::TryReadTokenTypeForKey(const std::string& tokenTypeKey, int32_t& value) {
    value = m_tokenPrefs->GetInt(tokenTypeKey, 0);
    return true;
}

void QuarnBackend_RESTAPI::DeleteTokens() {
    try {
        m_tokenPrefs->DeleteAll();
    } catch (const std::exception& error) {
        LogInfo(std::string("Unable to delete backend prefs tokens, ") + error.what());
    }
}

void QuarnBackend_RESTAPI::ReloadTokens() {
    try {
        m_tokenPrefs->Reload();
    } catch (const std::exception& error) {
        LogInfo(std::string("Unable to reload backend prefs tokens, ") + error.what());
    }
}

std::optional<std::string> QuarnBackend_RESTAPI::ClaimText(const char* claim) const {
    if (!m_tokenProperties || !m_tokenProperties->contains(claim)) return std::nullopt;
    const Payload& value = (*m_tokenProperties)[claim];
    return value.is_string() ? value.get<std::string>() : value.dump();
}

std::optional<std::string> QuarnBackend_RESTAPI::UserId() const {
    if (m_tokenType == RESTAPIConnectionState::Unknown || m_tokenType == RESTAPIConnectionState::Factory) return std::nullopt;
    return ClaimText("userId");
}

std::optional<std::string> QuarnBackend_RESTAPI::DeviceId() const { return ClaimText("deviceId"); }

bool QuarnBackend_RESTAPI::IsAssociated() const { return ClaimText("tokenType") == "associate"; }

bool QuarnBackend_RESTAPI::CheckAssociation(Provider provider) const {
    const auto key = SocialKey(provider);
    if (!key || !IsAssociated()) return false;
    const Payload& types = (*m_tokenProperties)["socialTypes"];
    if (!types.is_array()) return false;
    return std::any_of(types.begin(), types.end(), [&](const Payload& v) { return v == *key; });
}

std::optional<std::string> QuarnBackend_RESTAPI::GetAssociatedSocialID(Provider provider) const {
    const auto key = SocialKey(provider);
    if (!key || !IsAssociated() || !m_tokenProperties->contains("socialTypes") || !m_tokenProperties->contains("socialIds")) {
        return std::nullopt;
    }
    const Payload& types = (*m_tokenProperties)["socialTypes"];
    const Payload& ids = (*m_tokenProperties)["socialIds"];
    if (!types.is_array() || !ids.is_array()) return std::nullopt;
    for (size_t i = 0; i < types.size(); ++i) {
        if (types[i] == *key && i < ids.size()) {
            return ids[i].is_string() ? std::optional<std::string>(ids[i].get<std::string>()) : std::nullopt;
        }
    }
    return std::nullopt;
}

void QuarnBackend_RESTAPI::LogInWithDeviceId() {
    m_upgradeRequired = false;
    m_accountDeleted = false;
    if (m_state == RESTAPIConnectionState::Access) {
        QueueStep(RESTAPIConnectionState::Access, kLoginPath, Payload::object(), "accessToken",
                  RESTAPIConnectionState::Access);
    } else {
        m_state = RESTAPIConnectionState::Factory;
    }
}

void QuarnBackend_RESTAPI::SocialLogin(Provider provider, const std::string& accessToken) {
    m_upgradeRequired = false;
    m_accountDeleted = false;
    if (m_state == RESTAPIConnectionState::Access) {
        Payload body = Payload::object();
        body["socialType"] = SocialKey(provider).value_or("");
        body["socialAccessToken"] = accessToken;
        QueueStep(RESTAPIConnectionState::Access, kLoginPath, std::move(body), "accessToken",
                  RESTAPIConnectionState::Access);
    } else {
        m_state = RESTAPIConnectionState::Factory;
    }
}

void QuarnBackend_RESTAPI::LogInWithFacebook(const std::string& t) { SocialLogin(Provider::k_eFacebook, t); }
void QuarnBackend_RESTAPI::LogInWithPlayGameServices(const std::string& t) { SocialLogin(Provider::k_eGooglePlayGameServices, t); }
void QuarnBackend_RESTAPI::LogInWithApple(const std::string& t) { SocialLogin(Provider::k_eApple, t); }
void QuarnBackend_RESTAPI::AssociateFacebook(const std::string& t, bool r) { Associate(Provider::k_eFacebook, t, r); }
void QuarnBackend_RESTAPI::AssociatePlayGameServices(const std::string& t, bool r) {
    Associate(Provider::k_eGooglePlayGameServices, t, r);
}
void QuarnBackend_RESTAPI::AssociateApple(const std::string& t, bool r) { Associate(Provider::k_eApple, t, r); }

void QuarnBackend_RESTAPI::Associate(Provider provider, const std::string& accessToken, bool relogin) {
    Payload payload = Payload::object();
    payload["socialType"] = SocialKey(provider).value_or("");
    payload["socialAccessToken"] = accessToken;
    HeaderMap headers{{"Content-Type", "application/json"}};
    if (m_settings.globalHash) {
        if (auto hash = m_settings.globalHash()) headers.Set("Quarn-Hash-Version", *hash);
    }
    std::weak_ptr<bool> alive = m_alive;
    auto onSuccess = [this, alive, provider, relogin, payload](const std::shared_ptr<AssociateResponse>& reply) {
        if (alive.expired()) return;
        if (!reply || !reply->accessToken) {
            Guarded("associate", [&] { m_events.AssociateFailure.Invoke(provider, QuarnBackendTypes::AssociationError::Unknown); });
            return;
        }
        const auto claims = rest::DecodeTokenClaims(*reply->accessToken, nullptr);
        std::optional<std::string> newUserId;
        if (claims && claims->contains("userId")) {
            const Payload& value = (*claims)["userId"];
            newUserId = value.is_string() ? value.get<std::string>() : value.dump();
        }
        if (UserId() != newUserId) {
            Guarded("associate", [&] {
                m_events.AssociateFailure.Invoke(provider, QuarnBackendTypes::AssociationError::AlreadyAssociated);
                m_events.AssociateConflict.Invoke(provider, reply, *reply->accessToken);
            });
            return;
        }
        SetToken(*reply->accessToken, true);
        Guarded("associate", [&] { m_events.AssociateSuccess.Invoke(provider); });
        if (relogin) {
            m_upgradeRequired = false;
            m_accountDeleted = false;
            QueueStep(RESTAPIConnectionState::Access, kLoginPath, payload, "accessToken", RESTAPIConnectionState::Access);
        }
    };
    auto onFailure = [this, alive, provider](int32_t status, const std::string& message) {
        if (alive.expired() || !m_events.AssociateFailure.HasHandlers()) return;
        const bool same = status == 400 && message.find("Social mapping already exists") != std::string::npos;
        m_events.AssociateFailure.Invoke(provider, same ? QuarnBackendTypes::AssociationError::SameAccount
                                                        : QuarnBackendTypes::AssociationError::Unknown);
    };
    m_requests.push_back(std::make_shared<RESTAPIRequestGeneric<AssociateResponse>>(
        m_hostPath + kAssociatePath, EncodePayload(payload), std::move(headers), std::move(onSuccess), std::move(onFailure),
        kStepRetries));
}

}  // namespace pitlune
