#pragma once
// The one index space of all screen, popup and overlay resources: screens first (0 to 52),
// then popups (53 to 194), then overlays (195 to 234). Each None maps to -1, and an index
// outside the three ranges maps back to ScreenNames::None.

#include "foundation/EventRouter.h"
#include "ui/core/UIEnums.h"

#include <cstdint>

namespace pitlune {

struct ScreenResourceIndex {
    // The member counts, None included.
    static constexpr int32_t k_screenCount = UIEnumCount<ScreenNames>();
    static constexpr int32_t k_popupCount = UIEnumCount<PopupNames>();
    static constexpr int32_t k_overlayCount = UIEnumCount<OverlayNames>();

    static constexpr int32_t Of(ScreenNames name) { return static_cast<int32_t>(name) - 1; }
    static constexpr int32_t Of(PopupNames name) {
        return name == PopupNames::None ? -1 : static_cast<int32_t>(name) + k_screenCount - 2;
    }
    static constexpr int32_t Of(OverlayNames name) {
        return name == OverlayNames::None ? -1 : static_cast<int32_t>(name) + k_screenCount + k_popupCount - 3;
    }

    static constexpr bool IsScreen(int32_t index) { return index >= 0 && index < k_screenCount - 1; }
    static constexpr bool IsPopup(int32_t index) {
        return index >= k_screenCount - 1 && index < k_screenCount + k_popupCount - 2;
    }
    static constexpr bool IsOverlay(int32_t index) {
        return index >= k_screenCount + k_popupCount - 2 && index < k_screenCount + k_popupCount + k_overlayCount - 3;
    }

    static constexpr ScreenNames ScreenOf(int32_t index) {
        return IsScreen(index) ? static_cast<ScreenNames>(index + 1) : ScreenNames::None;
    }
    static constexpr PopupNames PopupOf(int32_t index) {
        return IsPopup(index) ? static_cast<PopupNames>(index + 2 - k_screenCount) : PopupNames::None;
    }
    static constexpr OverlayNames OverlayOf(int32_t index) {
        return IsOverlay(index) ? static_cast<OverlayNames>(index + 3 - k_screenCount - k_popupCount)
                                : OverlayNames::None;
    }

    // The name an index stands for, as an enumeration value of its own table.
    static EventValue ResourceIndexToEnum(int32_t index) {
        if (IsPopup(index)) return PopupOf(index);
        if (IsOverlay(index)) return OverlayOf(index);
        return ScreenOf(index);
    }
};

}  // namespace pitlune
