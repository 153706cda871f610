/*
 * Turns a sync's creator record, or a code the player entered, into two pieces of state: the model
 * held in memory and the applied code kept in the save. A sync enters at SetModelFromDTO, is
 * converted, and SetModel compares it with the save. An entered code goes to the backend through
 * ApplyCode, and HandleApplied changes model and save only on a valid verdict. The wrapper passes
 * calls to a real or a dummy manager and needs one selected before the first call, which its
 * constructor sees to.
 */
#include "features/store/creator/DevadCreatorCodes.h"

#include "backend/persistence/SaveManager.h"
#include "backend/request/Request.h"
#include "base/Format.h"
#include "foundation/EventRouter.h"
#include "wire/core/messages/OfferRecords.h"

#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"

#include <stdexcept>

BASE_WIRE_INSTANTIATE(pitlune::store::DevadApplyCodeReply)

namespace pitlune::store {
namespace {

// The status handed to the failure callback when a reply came back but applied nothing. A failed
// request passes on its own status instead.
constexpr int32_t kRefusedCodeStatus = 400;

// The status is text because it holds either a number, for a failed request, or a verdict's name
// such as "Invalid".
std::string ApplyFailureLine(const std::string& code, const std::string& status, const std::string& description) {
    return "Failed to apply code " + code + ". Status code: " + status + ". Description: " + description;
}

}  // namespace

// The result is never null, so a model converted from a sync can be asked for its creator's code
// without a check.
std::shared_ptr<const DevadCreatorModel> DevadCreatorModel::MakeFromDTO(const std::shared_ptr<DevadCreatorDTO>& dto) {
    if (!dto) return std::make_shared<DevadCreatorModel>("", "");
    return std::make_shared<DevadCreatorModel>(dto->code.value_or(""), dto->name.value_or(""));
}

DevadModel::DevadModel(std::string groupId, std::string publicApiKey, bool currentCreatorValid,
                       std::shared_ptr<const DevadCreatorModel> currentCreator,
                       std::vector<std::shared_ptr<const DevadCreatorModel>> topCreators)
    : CurrentCreatorValid(currentCreatorValid),
      CurrentCreator(std::move(currentCreator)),
      m_groupId(std::move(groupId)),
      m_publicApiKey(std::move(publicApiKey)),
      m_topCreators(std::move(topCreators)) {}

// An absent list of top creators gives an empty one. A null entry in the list becomes a creator
// with an empty code and is not dropped, so the positions and the length stay the server's.
std::shared_ptr<DevadModel> DevadModel::MakeFromDTO(const DevadDTO& dto) {
    std::vector<std::shared_ptr<const DevadCreatorModel>> top;
    if (dto.topCreators) {
        for (const auto& creator : *dto.topCreators) top.push_back(DevadCreatorModel::MakeFromDTO(creator));
    }
    return std::make_shared<DevadModel>(dto.groupId.value_or(""), dto.publicApiKey.value_or(""),
                                        dto.currentCreatorValid, DevadCreatorModel::MakeFromDTO(dto.currentCreator),
                                        std::move(top));
}

std::string CodeApplicationResultExtensions::DescriptionMessage(int32_t result) {
    return std::string(pitlune::DescriptionMessage(static_cast<CodeApplicationResult>(result)));
}

// ---- network handler

void DevadCreatorCodeNetworkHandler::ApplyCode(const std::string& code,
                                               std::function<void(const std::shared_ptr<DevadApplyCodeReply>&)> onSuccess,
                                               FailureCallbackFn onFailure) {
    Payload payload = {{k_creatorCodeKey, code}};
    // The failure callback is copied, not moved, because it is needed again below when Execute
    // returns false. In that case it runs with status 0 before ApplyCode returns, so a caller must
    // be ready for it at once.
    const bool queued = Request<DevadApplyCodeReply>::Builder(PostEndpoint{DevadCreatorCodeEndpoints::kApplyEndPoint})
                            .WithPayload(std::move(payload))
                            .WithSuccessCallback(std::move(onSuccess))
                            .WithFailureCallback(onFailure)
                            .Build()
                            ->Execute();
    // A refused request never calls back: the popup would wait on it for ever.
    if (!queued && onFailure) onFailure(kRequestRefusedStatus, "The creator code request was not sent.");
}

// ---- real manager

DevadCreatorCodeManagerImpl::DevadCreatorCodeManagerImpl(std::shared_ptr<IDevadCreatorCodeNetworkHandler> networkHandler,
                                                         std::shared_ptr<ILogger> logger, DevadServices services)
    : m_networkHandler(std::move(networkHandler)), m_logger(std::move(logger)), m_services(std::move(services)) {
    // With this default the rest of the class logs without a null check.
    if (!m_logger) m_logger = std::make_shared<QZLogger>("DevadCreatorCodeManagerImpl");
}

// Can be null while there is no save, so callers check it and then keep their change in the model
// only.
Save* DevadCreatorCodeManagerImpl::CurrentSave() const {
    return m_services.currentSave ? m_services.currentSave() : SaveManager::Current();
}

// A failed write is only logged: the changed code stays in the save object in memory.
void DevadCreatorCodeManagerImpl::WriteSave() const {
    const bool written = m_services.writeSave ? m_services.writeSave() : SaveManager::Save();
    if (!written) m_logger->LogError("The applied creator code could not be saved.");
}

// The payload's exact type is part of the contract with listeners: ModelChanged carries a
// std::shared_ptr<DevadModel>, and std::any gives it back only under that type.
void DevadCreatorCodeManagerImpl::Route(DevadEventCode code, const std::any& payload) const {
    if (m_services.route) {
        m_services.route(code, payload);
    } else {
        EventRouter::Global().RouteEvent(code, payload);
    }
}

// Stores before it routes, so a listener that calls GetDevadModel during the event gets the new
// model. A null model is stored and announced too, and HasDevadModel is then false.
void DevadCreatorCodeManagerImpl::SetDevadModel(std::shared_ptr<DevadModel> model) {
    m_devadModel = std::move(model);
    Route(DevadEventCode::ModelChanged, m_devadModel);
}

// Clears the saved code only when the server names that same code and calls it not valid. With
// "ABC" saved, an invalid "ABC" clears it, while an invalid "XYZ" leaves "ABC" in place. Since the
// code is then gone from the save, the next sync with the same record does not report the expiry
// again. Returns true when the save needs writing.
bool DevadCreatorCodeManagerImpl::TryExpireAppliedCode(Save& save, const DevadModel* model) {
    if (!save.HasCachedDevadCode() || !model || !model->CurrentCreator || model->CurrentCreatorValid) return false;
    const std::string code = model->CurrentCreator->Code();
    if (code != save.m_appliedDevadCode) return false;
    m_logger->Log("Current applied code " + code + " has expired.");
    if (m_services.codeExpired) m_services.codeExpired(code, "");
    save.m_appliedDevadCode.clear();
    return true;
}

// Takes over a valid code that differs from the saved one: with "ABC" saved, a valid "XYZ"
// replaces it. An empty code never overwrites a saved one, so a sync without a creator leaves the
// save as it is. Returns true when the save needs writing.
bool DevadCreatorCodeManagerImpl::TryChangeAppliedCode(Save& save, const DevadModel* model) {
    if (!model || !model->CurrentCreator || !model->CurrentCreatorValid) return false;
    const std::string& code = model->CurrentCreator->Code();
    if (code.empty() || code == save.m_appliedDevadCode) return false;
    m_logger->Log("Changed current applied code from " +
                  (save.m_appliedDevadCode.empty() ? std::string("empty") : save.m_appliedDevadCode) + " to " + code + ".");
    save.m_appliedDevadCode = code;
    return true;
}

// The expiry check runs before the new model is announced, so ModelChanged listeners no longer
// find an expired code in the save. Both checks only edit the save in memory, and one write at the
// end covers them. A null model is stored without touching the save.
void DevadCreatorCodeManagerImpl::SetModel(const std::shared_ptr<DevadModel>& model) {
    Save* save = CurrentSave();
    bool changed = false;
    if (save) changed = TryExpireAppliedCode(*save, model.get());
    SetDevadModel(model);
    // The call stands left of the || on purpose: the other way round, an earlier change would skip
    // it.
    if (save) changed = TryChangeAppliedCode(*save, m_devadModel.get()) || changed;
    if (changed) WriteSave();
}

// The callbacks hold a raw pointer to this manager, so each first looks at the weak m_alive token,
// which expires with the manager. After that neither the manager nor the caller's callbacks are
// touched.
void DevadCreatorCodeManagerImpl::ApplyCode(const std::string& code, DevadSuccess onSuccess, DevadFailure onFailure) {
    std::weak_ptr<bool> alive = m_alive;
    m_networkHandler->ApplyCode(
        code,
        [this, alive, code, onSuccess, onFailure](const std::shared_ptr<DevadApplyCodeReply>& reply) {
            if (alive.expired()) return;
            // A null reply is treated as a refusal; -1 is outside the known verdicts and so gives
            // the general failure text.
            if (!reply) {
                if (onFailure) onFailure(kRefusedCodeStatus, CodeApplicationResultExtensions::DescriptionMessage(-1));
                return;
            }
            HandleApplied(code, *reply, onSuccess, onFailure);
        },
        [this, alive, code, onFailure](int32_t status, const std::string& description) {
            if (alive.expired()) return;
            m_logger->LogError(ApplyFailureLine(code, std::to_string(status), description));
            if (onFailure) onFailure(status, description);
        });
}

// Each path ends in one call to either onSuccess or onFailure, when given. Only the Valid case
// changes the model or the save.
void DevadCreatorCodeManagerImpl::HandleApplied(const std::string& code, const DevadApplyCodeReply& reply,
                                                const DevadSuccess& onSuccess, const DevadFailure& onFailure) {
    // A reply without a verdict applied nothing: it is not read as a valid code.
    if (!reply.resultCode) {
        m_logger->LogException(std::out_of_range("Unknown code application result: none"));
        if (onFailure) onFailure(kRefusedCodeStatus, CodeApplicationResultExtensions::DescriptionMessage(-1));
        return;
    }
    const CodeApplicationResult result = *reply.resultCode;
    const std::string description(pitlune::DescriptionMessage(result));
    switch (result) {
        case CodeApplicationResult::Valid: {
            // A code can be applied before a sync has brought a model. Listeners then hear
            // ModelChanged twice: first with the empty model, then with the creator filled in.
            if (!m_devadModel) SetDevadModel(std::make_shared<DevadModel>());
            // The held model is changed in place, so its group id, key and top creators stay and
            // everyone sharing the pointer sees the new creator. The name is empty because the
            // reply's fields carry none.
            m_devadModel->CurrentCreator = std::make_shared<DevadCreatorModel>(code, "");
            m_devadModel->CurrentCreatorValid = true;
            if (Save* save = CurrentSave()) {
                // Saved before the event is routed, so listeners find model and save in agreement.
                save->m_appliedDevadCode = code;
                WriteSave();
            }
            Route(DevadEventCode::ModelChanged, m_devadModel);
            if (m_services.codeEntered) m_services.codeEntered(code, true);
            m_logger->Log("Successfully applied code " + code + ".");
            if (onSuccess) onSuccess(m_devadModel);
            return;
        }
        case CodeApplicationResult::Invalid:
            if (m_services.codeEntered) m_services.codeEntered(code, false);
            m_logger->Log(ApplyFailureLine(code, "Invalid", description));
            if (onFailure) onFailure(kRefusedCodeStatus, description);
            return;
        // Unlike the two verdicts above, this one does not call codeEntered, so it is not counted
        // as an entered code.
        case CodeApplicationResult::DevadDisabled:
            m_logger->Log(ApplyFailureLine(code, "DevadDisabled", description));
            if (onFailure) onFailure(kRefusedCodeStatus, description);
            return;
    }
    // Reached only by a number outside the enum's cases, since each case above returns.
    m_logger->LogException(
        std::out_of_range("Unknown code application result: " + std::to_string(static_cast<int32_t>(result))));
    if (onFailure) onFailure(kRefusedCodeStatus, description);
}

// ---- dummy

void DummyDevadCreatorCodeManagerImpl::ApplyCode(const std::string& /*code*/, DevadSuccess /*onSuccess*/,
                                                 DevadFailure onFailure) {
    // Fails at once, before ApplyCode returns, and sends nothing.
    if (onFailure) onFailure(k_defaultErrorCode, k_defaultErrorDescription);
}

// ---- wrapper

DevadCreatorCodeManagerWrapper::DevadCreatorCodeManagerWrapper(DevadServices services,
                                                               std::shared_ptr<IDevadCreatorCodeNetworkHandler> networkHandler,
                                                               std::shared_ptr<ILogger> logger)
    : m_services(services) {
    // Both managers are made once and kept, so switching the feature off and on again brings back
    // the real manager with the model it held. A reply that arrives while the feature is off still
    // reaches the real manager.
    m_dummyImplementation = std::make_shared<DummyDevadCreatorCodeManagerImpl>();
    if (!networkHandler) networkHandler = std::make_shared<DevadCreatorCodeNetworkHandler>();
    if (!logger) logger = std::make_shared<QZLogger>("DevadCreatorCodeManagerImpl");
    // The services are moved away here; the wrapper's own copy, taken in the initialiser list, is
    // what SetImplementation routes through.
    m_actualImplementation =
        std::make_shared<DevadCreatorCodeManagerImpl>(std::move(networkHandler), std::move(logger), std::move(services));
    // No manager is selected yet, so this counts as a switch and routes false.
    SetImplementation(m_dummyImplementation);
}

// Selecting the manager already in use routes nothing, so listeners hear only real switches. The
// event's payload is a plain bool, true for the real manager.
void DevadCreatorCodeManagerWrapper::SetImplementation(const std::shared_ptr<store::IDevadCreatorCodeManager>& implementation) {
    if (implementation == m_implementation) return;
    m_implementation = implementation;
    const bool active = m_implementation == m_actualImplementation;
    if (m_services.route) {
        m_services.route(DevadEventCode::FeatureStatusChanged, std::any(active));
    } else {
        EventRouter::Global().RouteEvent(DevadEventCode::FeatureStatusChanged, std::any(active));
    }
}

void DevadCreatorCodeManagerWrapper::RefreshImplementation(bool isFeatureEnabled) {
    SetImplementation(isFeatureEnabled ? m_actualImplementation : m_dummyImplementation);
}

// A record that comes while the feature is off is dropped, not kept for later: the real manager
// waits for the next sync after the switch.
void DevadCreatorCodeManagerWrapper::SetModelFromDTO(const std::shared_ptr<DevadDTO>& devad) {
    if (!devad || !IsFeatureActive()) return;
    SetModel(DevadModel::MakeFromDTO(*devad));
}

}  // namespace pitlune::store
