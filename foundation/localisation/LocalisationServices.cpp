/*
 * Holds one process-wide set of callbacks, which Install replaces as a whole: a callback left
 * unset in the new set is unset afterwards, not kept.
 */
#include "foundation/localisation/LocalisationServices.h"

#include "foundation/localisation/LocalisationRevision.h"

namespace pitlune {

namespace {
LocalisationServices& Installed() {
    static LocalisationServices services;
    return services;
}
}  // namespace

void LocalisationServices::Install(LocalisationServices services) {
    Installed() = std::move(services);
    LocalisationRevision::Advance();
}

const LocalisationServices& LocalisationServices::Current() { return Installed(); }

}  // namespace pitlune
