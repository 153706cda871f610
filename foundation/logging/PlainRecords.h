#pragma once
// Whether a plain record of a section would be written anywhere: a handler of the logging hub
// (or the process's log watch) that writes plain records, and the section not blacklisted. Of
// the standard handlers only the verbose remote log writes them, and it is on only when the
// remote settings turn verbose logging on. A caller whose plain line is costly to build (the
// REST client's traffic lines) asks first and builds none otherwise.

#include <string_view>

namespace pitlune {

bool LogTakesPlainRecords(std::string_view section);

}  // namespace pitlune
