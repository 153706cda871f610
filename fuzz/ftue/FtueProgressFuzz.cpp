// The backend's FTUE progress record and the save's easy-race configuration: any text either
// reads or is refused, never a crash; after the flags are taken the saved step is one of the
// configuration's steps (or the unchanged empty step), and a stored configuration is valid.

#include "base/JsonWireReader.h"
#include "features/ftue/EasyRacesManager.h"
#include "features/ftue/FTUEManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pitlune;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static FTUEConfiguration config = [] {
        FTUEConfiguration c;
        for (const char* id : {"A", "B", "FTUE_END"}) {
            FTUEStepConfig s;
            s.m_id = id;
            s.m_setServerFlag = true;
            s.m_serverFlag = EFTUEServerFlag::StarterCardsAwarded;
            s.m_serverFlagState = id[0] == 'A' ? EFTUEFlagState::Started : EFTUEFlagState::Completed;
            c.m_steps.push_back(s);
        }
        return c;
    }();
    Save save;
    FTUEManager manager(save, {});
    manager.InitFlags(&config);
    try {
        std::shared_ptr<FTUEProgressDTO> progress = base::ReadWire<FTUEProgressDTO>(text, "fuzz");
        manager.SetFlagsFromServer(progress);
    } catch (const std::exception&) {
    }
    const std::string& step = save.m_currentFTUEStep;
    if (!step.empty() && !config.ContainsStep(step)) std::abort();

    save.m_easyRacesConfig = base::JsonText::FromTrustedText(std::string(text));
    EasyRacesServices services;
    services.userSeason = [] { return 2; };
    EasyRacesManager easy(save, services);
    easy.ActivateStoredConfigOrDefault();
    if (easy.IsConfigStored() && !easy.RacesConfig().IsValid()) std::abort();
    return 0;
}
