#pragma once
// The rules of the "Screens", "Popups" and "Overlays" launcher pages: which fixed category a
// screen, popup or overlay id falls in, the captions an id gives, and the search (blanks
// removed, ordinal, any case).

#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

extern const std::vector<std::string> k_screenCategories;
extern const std::vector<std::string> k_popupCategories;
extern const std::vector<std::string> k_overlayCategories;

const std::string& ScreenCategoryFor(std::string_view screenId);
const std::string& PopupCategoryFor(std::string_view popupId);
const std::string& OverlayCategoryFor(std::string_view overlayId);
// An enumeration name as a caption: a blank before each capital that begins a capitalised word
// or follows a lower-case letter, never at the start ("FTUEOutroScreen" reads "FTUE Outro Screen").
std::string SpacedCaption(std::string_view name);
// A popup's caption: the spaced name with every "_" read as " -".
std::string PopupCaption(std::string_view popupId);
// The captions of the buttons a screen id gives (winnings screens give their test payloads).
std::vector<std::string> ScreenEntryCaptions(const std::string& screenId);
// The search text with every run of white space removed.
std::string LauncherSearchKey(std::string_view search);
bool LauncherMatches(std::string_view id, std::string_view key);
// The popup search's dynamic entries: "Region Sunset", "Region Unsupported" ("Low Memory" is not searchable).
std::vector<std::string> DynamicPopupMatches(std::string_view key);

}  // namespace pitlune
