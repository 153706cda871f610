/*
 * Checks the socket endpoint table, first by building URLs from the repository's own JSON asset
 * and then by feeding malformed tables and looking for the offending key in the error.
 */
#include "base/Exceptions.h"
#include "features/clubs/socket/ServerDetails.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace QZ::Clubs;

// A file that can't be opened gives an empty string and no error here, so the failure appears in
// the caller.
std::string RepoFile(const std::string& path) {
    std::ifstream file(std::string(PITLUNE_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ServerDetailsTest, UrlEscapesTokenAndVersions) {
    auto table = ReadEndpointTable(RepoFile("data/client/game_sockets.json"), "game_sockets.json");
    ASSERT_EQ(table.size(), 2u);
    auto club = table.at(GameSocketEndpoint::Club);
    EXPECT_EQ(club->Host(), "wss://clubs.pitlune.invalid");
    // Credentials come from a function, and Url escapes what it returns: + becomes %2B, / becomes
    // %2F and a space %20, while the dots stay.
    club->credentials = [] { return SocketCredentials{"a.b+c/=", "1.2.3 (4)", 17}; };
    EXPECT_EQ(club->Url(), "wss://clubs.pitlune.invalid/clubs/socket?Authorization=Bearer%20a.b%2Bc%2F%3D"
                           "&Quarn-App-Version=1.2.3%20%284%29&Quarn-Data-Version=17");
    auto chat = std::dynamic_pointer_cast<QZClubChatGameServerDetails>(table.at(GameSocketEndpoint::ClubChat));
    ASSERT_TRUE(chat);
    chat->credentials = [] { return SocketCredentials{"t", "1", 2}; };
    // With no club id the parameter stays, with an empty value. Comparing from its start to the
    // end of the URL also shows that it comes last.
    EXPECT_EQ(chat->Url().substr(chat->Url().find("&ClubId=")), "&ClubId=");
    chat->clubId = [] { return std::optional<base::Guid>(base::Guid::Parse("6F9619FF-8B86-D011-B42D-00C04FC964FF")); };
    EXPECT_EQ(chat->Url().substr(chat->Url().find("&ClubId=")), "&ClubId=6f9619ff-8b86-d011-b42d-00c04fc964ff");
}

TEST(ServerDetailsTest, BadTablesNameTheirKey) {
    struct Case {
        const char* text;
        const char* key;
    };
    // The expected key is the path to the fault, with a zero-based index. In the last row the null
    // DetailsObject of entry 0 passes, so the error names entry 1.
    const Case cases[] = {
        {"[]", "\"\""},
        {R"({"endpoints":{}})", "\"endpoints\""},
        {R"({"endpoints":[{"Endpoint":"Race"}]})", "\"endpoints[0].Endpoint\""},
        {R"({"endpoints":[{"Endpoint":"Club","DetailsObject":{"m_devHost":"a"}}]})",
         "\"endpoints[0].DetailsObject.m_dev2026Host\""},
        {R"({"endpoints":[{"Endpoint":"Club","DetailsObject":null},{"Endpoint":"Club","DetailsObject":5}]})",
         "\"endpoints[1].DetailsObject\""},
    };
    for (const auto& c : cases) {
        try {
            ReadEndpointTable(c.text, "game_sockets.json");
            // Reached when nothing was thrown; it records the failure and lets the other rows run.
            ADD_FAILURE() << c.text;
        } catch (const base::FormatException& e) {
            EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
        }
    }
    // An entry without DetailsObject is accepted but adds nothing to the table.
    EXPECT_TRUE(ReadEndpointTable(R"({"endpoints":[{"Endpoint":"Club"}]})", "t").empty());
}

}  // namespace
