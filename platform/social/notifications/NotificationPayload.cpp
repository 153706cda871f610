/*
 * Turns a list of key and value pairs into one line of text and back. Both directions gather their
 * result in a fresh list and search it before adding an entry, so duplicates are judged against
 * what was accepted, not against the whole input. A bad entry costs only itself: it is reported
 * through the optional log and the loop moves on.
 */
#include "platform/social/notifications/NotificationPayload.h"

#include <algorithm>

namespace pitlune::notifications {

namespace {
void Log(const PayloadLog& log, const std::string& line) {
    if (log) log(line);
}
bool HasSeparator(std::string_view text) { return text.find_first_of(",=") != std::string_view::npos; }
}  // namespace

// Searches from the front, so the first match counts. The pointer leads into the caller's list and
// is only good until that list changes or goes away.
const std::string* FindValue(const NotificationData& data, std::string_view key) {
    const auto found = std::find_if(data.begin(), data.end(), [&](const auto& entry) { return entry.first == key; });
    return found == data.end() ? nullptr : &found->second;
}

std::string DictToString(const NotificationData& dictionary, const PayloadLog& log) {
    std::string text;
    NotificationData written;
    for (const auto& [key, value] : dictionary) {
        // A value holding "=" would not survive the trip: "k" with "a=b" would be written "k=a=b"
        // and read back as "a".
        if (key.empty() || HasSeparator(key) || HasSeparator(value) || FindValue(written, key)) {
            Log(log, "QuarnNotifications: extra data entry \"" + key + "\" left out of the payload (empty or repeated key, or a \",\" or \"=\" inside)");
            continue;
        }
        if (!text.empty()) text += ',';
        text += key + "=" + value;
        written.emplace_back(key, value);
    }
    return text;
}

NotificationData StringToDict(std::string_view extraData, const PayloadLog& log) {
    NotificationData data;
    // Without this exit the loop would see one empty piece and log it as malformed.
    if (extraData.empty()) return data;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = extraData.find(',', start);
        // For "a=1,b=2" the first comma is at 3, giving "a=1"; start becomes 4 and the rest,
        // "b=2", is the last piece.
        const std::string_view piece = extraData.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        const std::size_t equals = piece.find('=');
        if (equals == std::string_view::npos) {
            Log(log, "QuarnNotifications: payload piece without \"=\" skipped");
        } else {
            std::string key(piece.substr(0, equals));
            std::string_view rest = piece.substr(equals + 1);
            // Parts after a second "=" are dropped.
            std::string value(rest.substr(0, rest.find('=')));
            if (FindValue(data, key)) Log(log, "QuarnNotifications: repeated payload key \"" + key + "\" skipped");
            else data.emplace_back(std::move(key), std::move(value));
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return data;
}

}  // namespace pitlune::notifications
