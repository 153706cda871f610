#pragma once
// The game's save manager: the one QuarnSaveManager over Save, always under the save name
// "save". Features change SaveManager::Current() and then call SaveManager::Save(), which lets
// an error of the save reach its caller.

#include "backend/persistence/QuarnSaveManager.h"
#include "backend/persistence/Save.h"
#include "foundation/ProfileMarkers.h"

#include <string_view>

namespace pitlune {

class SaveManager : public QuarnSaveManager<Save> {
public:
    static constexpr std::string_view k_saveName = "save";

    // Writes the current save under "save"; true when it reached the disk.
    static bool Save() {
        kiln::ProfilerSample sample(ProfileMarkers::LocalSave());
        return SaveLocal(k_saveName);
    }
};

}  // namespace pitlune
