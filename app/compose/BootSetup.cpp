/*
 * Holds the process's single setup, built on the first Get call.
 */
#include "app/compose/BootSetup.h"

namespace pitlune {

BootSetup& BootSetup::Get() {
    static BootSetup setup;
    return setup;
}

}  // namespace pitlune
