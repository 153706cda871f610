// The default "locale" of a new club: the device's language while the platform core exists.
#include "wire/core/messages/SyncClubRecords.h"

#include "base/AsciiCase.h"

#include <atomic>

namespace Quarn::Clubs::DTOs {

namespace {
std::atomic<Club::DeviceLanguageSource> g_deviceLanguageSource{nullptr};
}  // namespace

void Club::SetDeviceLanguageSource(DeviceLanguageSource source) { g_deviceLanguageSource.store(source); }

std::optional<std::string> Club::LocaleOfLanguage(const std::optional<std::string>& language) {
    if (!language) return std::nullopt;
    std::string locale = base::AsciiLowered(*language);
    if (const auto dash = locale.find('-'); dash != std::string::npos) locale.resize(dash);
    return locale;
}

Club::Club() {
    if (const DeviceLanguageSource source = g_deviceLanguageSource.load()) locale = LocaleOfLanguage(source());
}

}  // namespace Quarn::Clubs::DTOs
