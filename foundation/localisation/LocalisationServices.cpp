#include "foundation/localisation/LocalisationServices.h"

namespace pitlune {

namespace {
LocalisationServices& Installed() {
    static LocalisationServices services;
    return services;
}
}  // namespace

void LocalisationServices::Install(LocalisationServices services) { Installed() = std::move(services); }

const LocalisationServices& LocalisationServices::Current() { return Installed(); }

}  // namespace pitlune
