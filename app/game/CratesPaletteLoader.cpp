/*
 * Frees the crates palette for a race and brings it back through callbacks in the services struct,
 * and picks a fallback when a palette has no asset. Unloading is gated by the flag callback;
 * loading starts an operation and hands a coroutine that waits for it to a task runner. The
 * palette sources and the fallbacks made from them sit in one process-wide store, which the static
 * methods share whatever loader instances exist.
 */
#include "app/game/CratesPaletteLoader.h"

#include "foundation/QZStaticCoroutine.h"
#include "foundation/logging/QZLogUtil.h"

namespace pitlune {

namespace {

struct PaletteSlots {
    CratesPaletteLoader::PaletteSources sources;
    std::shared_ptr<kiln::Asset> fallbackCrates;
    std::shared_ptr<kiln::Asset> fallbackGrandPrix;
};

PaletteSlots& Slots() {
    static PaletteSlots slots;
    return slots;
}

}  // namespace

// Assigning a whole new struct drops both kept fallbacks along with the old sources, so the next
// resolve makes them again.
void CratesPaletteLoader::SetPaletteSources(PaletteSources sources) { Slots() = PaletteSlots{std::move(sources), nullptr, nullptr}; }

const CratesPaletteLoader::PaletteSources& CratesPaletteLoader::GetPaletteSources() { return Slots().sources; }

std::shared_ptr<kiln::Asset> CratesPaletteLoader::ResolvePalette(Palette palette, bool countsAsLoaded, std::shared_ptr<kiln::Asset> loaded,
                                                                 const std::function<void(const std::string&)>& logWarning) {
    // A palette that does not yet count as loaded gives null here, with no fallback made and no
    // warning logged.
    if (loaded != nullptr || !countsAsLoaded) return loaded;
    PaletteSlots& slots = Slots();
    const bool crates = palette == Palette::Crates;
    if (crates) {
        const std::string warning = "Fallback Crates Palette is being used.";
        if (logWarning) {
            logWarning(warning);
        } else {
            QZLogUtil::LogWarning("Boot", warning);
        }
    }
    std::shared_ptr<kiln::Asset>& fallback = crates ? slots.fallbackCrates : slots.fallbackGrandPrix;
    const auto& make = crates ? slots.sources.fallbackCrates : slots.sources.fallbackGrandPrix;
    // Only a non-null result is kept: a source that returns null is asked again at the next
    // resolve.
    if (fallback == nullptr && make) fallback = make();
    return fallback;
}

void CratesPaletteLoader::UnloadCratesPalette() {
    if (!m_services.unloadForRacesEnabled || !m_services.unloadForRacesEnabled()) return;
    // The release comes first, so that the sweep of unused assets and the collection after it can
    // find the palette no longer held.
    if (m_services.release) m_services.release();
    if (m_services.unloadUnusedAssets) m_services.unloadUnusedAssets();
    if (m_services.collectGarbage) m_services.collectGarbage();
}

void CratesPaletteLoader::LoadCratesPalette(std::function<void()> onFinished) {
    if (m_services.isLoaded && m_services.isLoaded()) {
        const std::string warning =
            "Crates Palette was already loaded, but this flow expects UnloadCratesPalette to have been called before "
            "for lower memory usage.";
        if (m_services.logWarning) {
            m_services.logWarning(warning);
        } else {
            QZLogUtil::LogWarning("Boot", warning);
        }
        if (onFinished) onFinished();
        return;
    }
    std::shared_ptr<kiln::AsyncOperation> operation = m_services.startLoad ? m_services.startLoad() : nullptr;
    kiln::Task wait = WaitForLoad(std::move(operation), std::move(onFinished));
    if (m_services.startTask) {
        m_services.startTask(std::move(wait));
    } else {
        QZStaticCoroutine::Start(std::move(wait));
    }
}

kiln::Task CratesPaletteLoader::WaitForLoad(std::shared_ptr<kiln::AsyncOperation> operation,
                                            std::function<void()> onFinished) {
    // The callback runs whether the load succeeded or failed, as the asset extension does.
    kiln::WaitForOperation loaded(std::move(operation));
    co_await loaded;
    if (onFinished) onFinished();
}

}  // namespace pitlune
