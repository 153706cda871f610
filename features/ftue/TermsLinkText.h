#pragma once
// The first-run terms text with its two links: the first underlined part opens the terms of
// service ("TOS"), the last the privacy policy ("PACP"). A text with one underlined part links
// to the terms only; a text without any is shown as it stands, without links.

#include <string>
#include <string_view>

namespace pitlune {

std::string BuildTermsLinkText(const std::string& localised);

}  // namespace pitlune
