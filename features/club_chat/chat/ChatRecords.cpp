/*
 * Finds a report reason's name by scanning its enum's member table, and falls back to the decimal
 * number.
 */
#include "features/club_chat/chat/ChatRecords.h"

namespace Quarn::Clubs::Chat {

std::string ReportTypeName(ClubChatReportType type) {
    for (const auto& member : base::kWireEnumMembers<ClubChatReportType>) {
        if (member.value == type) return std::string(member.name);
    }
    return std::to_string(static_cast<int32_t>(type));
}

}  // namespace Quarn::Clubs::Chat
