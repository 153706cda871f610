/*
 * Sends club manager errors to the log and an optional sink, and debug lines only while socket
 * debug lines are on.
 */
#include "features/clubs/core/ClubManager.h"

#include "features/clubs/socket/SocketLog.h"
#include "foundation/logging/QZLogUtil.h"

namespace Quarn::Clubs {
namespace {
ClubManagerLogSink& Sink() {
    static ClubManagerLogSink sink;
    return sink;
}
}  // namespace

ClubManagerLogSink SetClubManagerLogSink(ClubManagerLogSink sink) {
    // After the swap the parameter holds the previous sink, ready to return.
    std::swap(Sink(), sink);
    return sink;
}

void LogClubManagerError(const std::string& line) {
    pitlune::QZLogUtil::LogError("ClubManager", line);
    if (Sink()) Sink()(line);
}

void LogClubManagerDebug(const std::string& line) {
    if (SocketNetwork::SocketLog::DebugLines()) SocketNetwork::SocketLog::Debug(line);
}

}  // namespace Quarn::Clubs
