/*
 * Builds the connection URLs of the club sockets and reads their hosts and paths from a JSON
 * table. ReadEndpointTable fills only the texts; the credentials and clubId callbacks have to be
 * set on the objects afterwards. Url calls them each time, so a new connection picks up the
 * current token and club.
 */
#include "features/clubs/socket/ServerDetails.h"

#include "base/Exceptions.h"
#include "platform/http/PercentEncoding.h"

#include <nlohmann/json.hpp>

namespace QZ::Clubs {

using pitlune::platform::PercentEncode;

// Host and endpoint are joined as they stand, so the table must supply the scheme and any slash,
// and no query of its own. The values are encoded because a space, & or + in one would alter the
// query. Without a callback, default credentials are used and all three keys still appear.
std::string QZGameServerDetails::Url() const {
    const SocketCredentials c = credentials ? credentials() : SocketCredentials{};
    return m_prodHost + m_endpoint + "?Authorization=" + PercentEncode("Bearer " + c.userToken) +
           "&Quarn-App-Version=" + PercentEncode(c.appVersion) +
           "&Quarn-Data-Version=" + PercentEncode(std::to_string(c.dataVersion));
}

// The base URL already holds the "?", so this part starts with "&". Without a callback or an id,
// ClubId is sent with an empty value.
std::string QZClubChatGameServerDetails::Url() const {
    const std::optional<base::Guid> id = clubId ? clubId() : std::nullopt;
    return QZGameServerDetails::Url() + "&ClubId=" + PercentEncode(id ? id->ToString('D') : std::string());
}

// Throws at the first bad entry, so the caller gets a complete table or none. An empty array gives
// an empty table.
std::map<GameSocketEndpoint, std::shared_ptr<QZGameServerDetails>> ReadEndpointTable(std::string_view text,
                                                                                       std::string_view documentName) {
    // Always throws, which is why the code after each check can use the value without testing it
    // again.
    auto fail = [&](const std::string& key, const std::string& problem) -> void {
        throw base::FormatException(std::string(documentName) + ": \"" + key + "\" " + problem);
    };
    // The false turns off the parser's own exceptions, so broken JSON is reported as a
    // FormatException with the document's name, like the other errors.
    const auto document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) fail("", "is no JSON object");
    const auto endpoints = document.find("endpoints");
    if (endpoints == document.end() || !endpoints->is_array()) fail("endpoints", "must be an array");
    std::map<GameSocketEndpoint, std::shared_ptr<QZGameServerDetails>> table;
    for (std::size_t i = 0; i < endpoints->size(); ++i) {
        const auto& entry = (*endpoints)[i];
        const std::string at = "endpoints[" + std::to_string(i) + "]";
        if (!entry.is_object()) fail(at, "must be an object");
        const auto endpoint = entry.find("Endpoint");
        if (endpoint == entry.end() || !endpoint->is_string()) fail(at + ".Endpoint", "must be \"Club\" or \"ClubChat\"");
        const std::string name = endpoint->get<std::string>();
        if (name != "Club" && name != "ClubChat") fail(at + ".Endpoint", "must be \"Club\" or \"ClubChat\"");
        const auto details = entry.find("DetailsObject");
        // The name was checked above, so an unknown Endpoint is an error even in an entry without
        // details.
        if (details == entry.end() || details->is_null()) continue;  // an entry without details is skipped
        if (!details->is_object()) fail(at + ".DetailsObject", "must be an object");
        // The chat kind is kept through a base pointer; Url is virtual, so it still adds the club
        // id.
        std::shared_ptr<QZGameServerDetails> made =
            name == "ClubChat" ? std::make_shared<QZClubChatGameServerDetails>() : std::make_shared<QZGameServerDetails>();
        // Pairs each JSON key with the field it fills, so one loop checks and copies them. Every
        // key listed is required, though its text may be empty; a failure names its place, such as
        // endpoints[1].DetailsObject.m_testHost.
        const std::pair<const char*, std::string QZGameServerDetails::*> keys[] = {
            {"m_devHost", &QZGameServerDetails::m_devHost},     {"m_dev2026Host", &QZGameServerDetails::m_dev2026Host},
            {"m_testHost", &QZGameServerDetails::m_testHost},   {"m_test2Host", &QZGameServerDetails::m_test2Host},
            {"m_prodHost", &QZGameServerDetails::m_prodHost},   {"m_localHost", &QZGameServerDetails::m_localHost},
            {"m_endpoint", &QZGameServerDetails::m_endpoint},
        };
        for (const auto& [key, member] : keys) {
            const auto value = details->find(key);
            if (value == details->end() || !value->is_string()) fail(at + ".DetailsObject." + key, "must be a text");
            (*made).*member = value->get<std::string>();
        }
        table[name == "ClubChat" ? GameSocketEndpoint::ClubChat : GameSocketEndpoint::Club] = made;  // later entries win
    }
    return table;
}

}  // namespace QZ::Clubs
