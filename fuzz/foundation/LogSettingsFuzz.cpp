// Remote configuration text decoded as log settings, then applied to a hub: nothing but a
// format error may escape, and the blacklists must answer for any record.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/Exceptions.h"
#include "foundation/logging/QZLogUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const pitlune::RemoteConfigLogSettings settings = pitlune::RemoteConfigLogSettings::FromRemoteConfig(text);
        pitlune::QZLogUtil& hub = pitlune::QZLogUtil::Get();
        hub.ApplyLogSettings("P-1", settings);
        (void)hub.IsSectionOrMessageBlacklisted("ClientRace", text.substr(0, 64));
        (void)hub.IsStackTraceBlacklisted(text.substr(0, 64));
    } catch (const base::FormatException&) {
    }
    return 0;
}
