/*
 * Answers path and connectivity queries by asking whichever engine is current at the time of the
 * call. Only the implementation object is kept between calls, so answers follow the engine as it
 * comes, goes or changes state.
 */
#include "foundation/logging/QZSystemUtil.h"

#include "engine/Engine.h"

namespace pitlune {

std::string SystemUtil_Kiln::GetApplicationDataPath() {
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    return engine ? engine->GetApplication().GetStreamingAssetsPath() : std::string();
}

std::string SystemUtil_Kiln::GetPersistantDataPath() {
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    return engine ? engine->GetApplication().GetPersistentDataPath() : std::string();
}

ConnectionType SystemUtil_Kiln::GetInternetConnection() {
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    // With no engine running the result is the same as for an unreachable network.
    if (!engine) {
        return ConnectionType::None;
    }
    switch (engine->GetApplication().GetInternetReachability()) {
        case kiln::NetworkReachability::ReachableViaLocalAreaNetwork: return ConnectionType::Wifi;
        case kiln::NetworkReachability::ReachableViaCarrierDataNetwork: return ConnectionType::Mobile;
        case kiln::NetworkReachability::NotReachable: break;
    }
    return ConnectionType::None;
}

ISystemUtil& QZSystemUtil::Get() {
    // Built on first use without a lock, hence the single-thread rule.
    if (!m_implementation) {
        m_implementation = std::make_unique<SystemUtil_Kiln>();
    }
    return *m_implementation;
}

}  // namespace pitlune
