// The data platform's endpoint table: its four paths and methods, each table on its own host.

#include "platform/http/DataPlatformEndpoints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Quarn::Networking::KDP {
namespace {

TEST(DataPlatformEndpointsTest, FourPathsOnTheGivenHostAndTheTextIsHostThenPath) {
    const KelvoraDataPlatformEndPoints table = KelvoraDataPlatformEndPoints::On("https://collector.test:8443");
    struct Row {
        const char* entry;
        std::string text;
        std::string path;
        std::string host;
    };
    const std::vector<Row> rows = {
        {"keep-alive (post)", EndpointText(table.k_keepAlive), table.k_keepAlive.Path, table.k_keepAlive.Host},
        {"validate (post)", EndpointText(table.k_validate), table.k_validate.Path, table.k_validate.Host},
        {"post events (post)", EndpointText(table.k_postEvents), table.k_postEvents.Path, table.k_postEvents.Host},
        {"schema (get)", EndpointText(table.k_getSchema), table.k_getSchema.Path, table.k_getSchema.Host},
    };
    const std::vector<std::string> paths = {"/keepAlive", "/api_v2/validate", "/api_v2/postEvents", "/api_v2/schema"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].entry);
        EXPECT_EQ(rows[i].path, paths[i]);
        EXPECT_EQ(rows[i].host, "https://collector.test:8443");
        EXPECT_EQ(rows[i].text, "https://collector.test:8443" + paths[i]) << "no separator is added or removed";
    }
    // A host that ends in a slash keeps it: the text is a plain concatenation.
    EXPECT_EQ(EndpointText(KelvoraDataPlatformEndPoints::On("h/").k_postEvents), "h//api_v2/postEvents");
}

TEST(DataPlatformEndpointsTest, EachProcessorsTableIsOnThatProcessorsHost) {
    const RequestProcessor first(nullptr, "https://first.test", [] { return 0.0; });
    const RequestProcessor second(nullptr, "https://second.test", [] { return 0.0; });
    // The second processor does not move the first one's endpoints.
    EXPECT_EQ(EndpointText(KelvoraDataPlatformEndPoints::Of(first).k_postEvents), "https://first.test/api_v2/postEvents");
    EXPECT_EQ(EndpointText(KelvoraDataPlatformEndPoints::Of(second).k_getSchema), "https://second.test/api_v2/schema");
    EXPECT_EQ(EndpointText(KelvoraDataPlatformEndPoints::Of(first).k_validate), "https://first.test/api_v2/validate");
}

}  // namespace
}  // namespace Quarn::Networking::KDP
