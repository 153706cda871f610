/*
 * Builds display text for a type, so that even an unnamed number stays readable.
 */
#include "net/realtime/race/QZMessageTypes.h"

namespace QZSimulation {

std::string ToString(QZMessageTypes type) {
    const std::string_view name = EnumName(type);
    return name.empty() ? std::to_string(static_cast<int32_t>(type)) : std::string(name);
}

}  // namespace QZSimulation
