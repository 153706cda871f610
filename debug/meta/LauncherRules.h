#pragma once
// The rules of the "Screens" and "Popups" launcher pages: which fixed category a screen or popup
// id falls in, the buttons an id gives, and the search (blanks removed, ordinal, any case).

#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

extern const std::vector<std::string> k_screenCategories;
extern const std::vector<std::string> k_popupCategories;

const std::string& ScreenCategoryFor(std::string_view screenId);
const std::string& PopupCategoryFor(std::string_view popupId);
// The captions of the buttons a screen id gives (winnings screens give their test payloads).
std::vector<std::string> ScreenEntryCaptions(const std::string& screenId);
// The search text with every run of white space removed.
std::string LauncherSearchKey(std::string_view search);
bool LauncherMatches(std::string_view id, std::string_view key);
// The popup search's dynamic entries: "Region Sunset", "Region Unsupported" ("Low Memory" is not searchable).
std::vector<std::string> DynamicPopupMatches(std::string_view key);

}  // namespace pitlune
