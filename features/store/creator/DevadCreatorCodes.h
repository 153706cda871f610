#pragma once
// Creator codes: a player supports a content creator by entering the creator's code. The
// backend consults the creator programme; the client holds the state every sync sends
// (DevadModel), keeps in the save the code it last applied, clears that code once when the
// server reports it expired, takes another valid code the server reports, and sends an entered
// code to the backend ("api/user/devad").
//
// The game talks to the wrapper, which forwards to the real manager while the feature flag
// DevadCreatorRegistrationEnabled is on and to the dummy while it is off, routing
// DevadEventCode::FeatureStatusChanged on each switch. Main thread only.

#include "app/core/QZLogger.h"
#include "backend/persistence/Save.h"
#include "backend/request/RestRecords.h"
#include "backend/sync/SyncReceivers.h"
#include "features/store/IStoreServices.h"
#include "wire/core/messages/LoginMessages.h"

#include <cstdint>
#include <any>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune::store {

// The reply to applying a code as the manager reads it: the fields of ApplyCodeResponse, with
// the verdict kept absent when the server sent none (it then counts as no verdict, not as a
// valid code). Its offer receipts reach the offers manager through the shared reply handling.
class DevadApplyCodeReply : public ProfileResponse, public IOfferReceiptsResponse {
public:
    std::shared_ptr<OfferReceiptDTO> offerReceipt;
    base::WireRecordArray<OfferReceiptDTO> offerReceipts;
    std::optional<CodeApplicationResult> resultCode;

    PITLUNE_OFFER_RECEIPTS_VIEW

    BASE_WIRE(DevadApplyCodeReply, ProfileResponse, ReceiveOnly, (), (offerReceipt, offerReceipts, resultCode))
};

enum class DevadEventCode : int32_t { FeatureStatusChanged = 0, ModelChanged = 1 };

class DevadCreatorModel {
public:
    DevadCreatorModel(std::string code, std::string name) : m_code(std::move(code)), m_name(std::move(name)) {}
    // A missing record gives an empty code and an empty name.
    static std::shared_ptr<const DevadCreatorModel> MakeFromDTO(const std::shared_ptr<DevadCreatorDTO>& dto);
    const std::string& Code() const { return m_code; }
    const std::string& Name() const { return m_name; }

private:
    std::string m_code;
    std::string m_name;
};

class DevadModel {
public:
    DevadModel() = default;
    DevadModel(std::string groupId, std::string publicApiKey, bool currentCreatorValid,
               std::shared_ptr<const DevadCreatorModel> currentCreator,
               std::vector<std::shared_ptr<const DevadCreatorModel>> topCreators);
    // A converted model always has a current creator (empty for a record without one).
    static std::shared_ptr<DevadModel> MakeFromDTO(const DevadDTO& dto);

    const std::string& GroupId() const { return m_groupId; }
    const std::string& PublicApiKey() const { return m_publicApiKey; }
    const std::vector<std::shared_ptr<const DevadCreatorModel>>& TopCreators() const { return m_topCreators; }
    bool HasCreatorCode() const { return CurrentCreator && !CurrentCreator->Code().empty(); }

    bool CurrentCreatorValid = false;
    std::shared_ptr<const DevadCreatorModel> CurrentCreator;

private:
    std::string m_groupId;
    std::string m_publicApiKey;
    std::vector<std::shared_ptr<const DevadCreatorModel>> m_topCreators;
};

// The server's verdict on an applied code.
struct CodeApplicationResultExtensions {
    // "Failure to apply code." for a value outside the three, and for a reply without one.
    static std::string DescriptionMessage(int32_t result);
};

template <typename TModel>
class ICreatorCodeValidator {
public:
    virtual ~ICreatorCodeValidator() = default;
    virtual void ApplyCode(const std::string& code, std::function<void(const TModel&)> onSuccess,
                           std::function<void(int32_t status, const std::string& description)> onFailure) = 0;
};

using DevadSuccess = std::function<void(const std::shared_ptr<DevadModel>&)>;
using DevadFailure = std::function<void(int32_t status, const std::string& description)>;

class IDevadCreatorCodeManager : public ICreatorCodeValidator<std::shared_ptr<DevadModel>> {
public:
    virtual std::shared_ptr<DevadModel> GetDevadModel() const = 0;
    virtual bool HasDevadModel() const = 0;
    virtual void SetModel(const std::shared_ptr<DevadModel>& model) = 0;
};

class IDevadCreatorCodeNetworkHandler {
public:
    virtual ~IDevadCreatorCodeNetworkHandler() = default;
    // Exactly one callback runs later; a request the handler refused fails (never silent).
    virtual void ApplyCode(const std::string& code, std::function<void(const std::shared_ptr<DevadApplyCodeReply>&)> onSuccess,
                           FailureCallbackFn onFailure) = 0;
};

struct DevadCreatorCodeEndpoints {
    static constexpr const char* kApplyEndPoint = "api/user/devad";
};

// What the real manager reaches outside itself; empty members take the game's own.
struct DevadServices {
    std::function<Save*()> currentSave;                            // SaveManager::Current()
    std::function<bool()> writeSave;                               // SaveManager::Save()
    std::function<void(DevadEventCode, const std::any&)> route;   // the global event router
    // Analytics: a creator code entered (code, accepted) and a saved code expired (code, name).
    std::function<void(const std::string& code, bool valid)> codeEntered;
    std::function<void(const std::string& code, const std::string& name)> codeExpired;
};

class DevadCreatorCodeNetworkHandler final : public IDevadCreatorCodeNetworkHandler {
public:
    static constexpr const char* k_creatorCodeKey = "creatorCode";
    static constexpr int32_t kRequestRefusedStatus = 0;
    void ApplyCode(const std::string& code, std::function<void(const std::shared_ptr<DevadApplyCodeReply>&)> onSuccess,
                   FailureCallbackFn onFailure) override;
};

class DevadCreatorCodeManagerImpl final : public IDevadCreatorCodeManager {
public:
    DevadCreatorCodeManagerImpl(std::shared_ptr<IDevadCreatorCodeNetworkHandler> networkHandler,
                                std::shared_ptr<ILogger> logger, DevadServices services = {});

    std::shared_ptr<DevadModel> GetDevadModel() const override { return m_devadModel; }
    bool HasDevadModel() const override { return m_devadModel != nullptr; }
    void SetModel(const std::shared_ptr<DevadModel>& model) override;
    void ApplyCode(const std::string& code, DevadSuccess onSuccess, DevadFailure onFailure) override;

    // Routes ModelChanged with the stored model.
    void SetDevadModel(std::shared_ptr<DevadModel> model);

private:
    bool TryExpireAppliedCode(Save& save, const DevadModel* model);
    bool TryChangeAppliedCode(Save& save, const DevadModel* model);
    void HandleApplied(const std::string& code, const DevadApplyCodeReply& reply, const DevadSuccess& onSuccess,
                       const DevadFailure& onFailure);
    Save* CurrentSave() const;
    void WriteSave() const;
    void Route(DevadEventCode code, const std::any& payload) const;

    std::shared_ptr<IDevadCreatorCodeNetworkHandler> m_networkHandler;
    std::shared_ptr<ILogger> m_logger;
    std::shared_ptr<DevadModel> m_devadModel;
    DevadServices m_services;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class DummyDevadCreatorCodeManagerImpl final : public IDevadCreatorCodeManager {
public:
    static constexpr int32_t k_defaultErrorCode = 503;
    static constexpr const char* k_defaultErrorDescription = "Service unavailable.";

    std::shared_ptr<DevadModel> GetDevadModel() const override { return m_model; }
    bool HasDevadModel() const override { return false; }
    void SetModel(const std::shared_ptr<DevadModel>&) override {}
    void ApplyCode(const std::string& code, DevadSuccess onSuccess, DevadFailure onFailure) override;

private:
    std::shared_ptr<DevadModel> m_model = std::make_shared<DevadModel>();
};

class DevadCreatorCodeManagerWrapper final : public IDevadCreatorCodeManagerWrapper,
                                             public store::IDevadCreatorCodeManager,
                                             public ISyncDevad {
public:
    // Creates the dummy, the network handler, a logger under "DevadCreatorCodeManagerImpl" and
    // the real manager, then selects the dummy (routing FeatureStatusChanged false).
    explicit DevadCreatorCodeManagerWrapper(DevadServices services = {},
                                            std::shared_ptr<IDevadCreatorCodeNetworkHandler> networkHandler = nullptr,
                                            std::shared_ptr<ILogger> logger = nullptr);

    void RefreshImplementation(bool isFeatureEnabled) override;
    // The sync's state, taken only while the real manager is active.
    void SetModelFromDTO(const std::shared_ptr<DevadDTO>& devad) override;

    std::shared_ptr<DevadModel> GetDevadModel() const override { return m_implementation->GetDevadModel(); }
    bool HasDevadModel() const override { return m_implementation->HasDevadModel(); }
    void SetModel(const std::shared_ptr<DevadModel>& model) override { m_implementation->SetModel(model); }
    void ApplyCode(const std::string& code, DevadSuccess onSuccess, DevadFailure onFailure) override {
        m_implementation->ApplyCode(code, std::move(onSuccess), std::move(onFailure));
    }
    bool IsFeatureActive() const { return m_implementation == m_actualImplementation; }

private:
    void SetImplementation(const std::shared_ptr<store::IDevadCreatorCodeManager>& implementation);

    DevadServices m_services;
    std::shared_ptr<store::IDevadCreatorCodeManager> m_implementation;
    std::shared_ptr<store::IDevadCreatorCodeManager> m_dummyImplementation;
    std::shared_ptr<store::IDevadCreatorCodeManager> m_actualImplementation;
};

}  // namespace pitlune::store
