/*
 * Checks how ClubManagerReporting remembers reported clubs, when it lets a club be reported again
 * and how it treats each kind of server reply. A Fixture supplies a temporary folder, a clock
 * moved by hand and a recording request handler, while a router subscription collects the outcome
 * events. Managers made from one Fixture share its folder, so making another stands for a restart
 * that knows just what the save file holds.
 */
#include "features/clubs/game/ClubManagerReporting.h"

#include "backend/request/testing/RecordingRequestHandler.h"
#include "base/DurableFile.h"
#include "foundation/RouterSubscription.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace Quarn::Clubs::Reporting {
namespace {

namespace fs = std::filesystem;
using ServerResponses::ClubReportResponse;

// Gives each Fixture a fresh directory, so no save file carries over from one test to the next,
// and removes it with its contents on destruction.
struct Folder {
    fs::path path;
    Folder() {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern has to be a writable
        // string and not a literal.
        std::string pattern = (fs::temp_directory_path() / "club-reporting-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(path); }
};

// Member order matters: the subscription's handler writes to routed, so it is declared later and
// destroyed first. A manager from Make uses this object's clock and handler, so it must not
// outlive the Fixture.
struct Fixture {
    Folder folder;
    base::DateTime now = base::DateTime::ParseIso("2026-03-01T10:00:00Z");
    pitlune::testing::RecordingRequestHandler handler;
    std::vector<bool> routed;
    pitlune::RouterSubscription subscription{
        pitlune::EventRouter::Global(),
        pitlune::EventRouter::Handler2([this](pitlune::EventValue, const pitlune::EventParameter& p) {
            // any_cast throws unless the payload holds exactly a bool, so a payload of another
            // type is never recorded as an outcome.
            routed.push_back(std::any_cast<bool>(p));
        }),
        std::vector<pitlune::EventValue>{ClubReportingEventCode::Club_Reported}};

    std::unique_ptr<ClubManagerReporting> Make() {
        // The lambda reads now when it is called, so moving the clock also affects managers that
        // already exist.
        return std::make_unique<ClubManagerReporting>(folder.path.string(), [this] { return now; }, &handler);
    }
    std::string File() const { return (folder.path / "clubReportingSaveData.dat").string(); }
    // The temporary stream replaces the old content and closes at the end of the statement, so the
    // text is written out before the next manager loads it.
    void Write(const std::string& text) const { std::ofstream(File()) << text; }
    static std::shared_ptr<ClubReportResponse> Reply(int32_t result, std::optional<base::Guid> id) {
        auto reply = std::make_shared<ClubReportResponse>();
        reply->result = result;
        reply->clubId = id;
        return reply;
    }
};

// The bound is inclusive: a club reported on 1 March at 10:00 stays blocked until one tick before
// 10:00 on 3 March and can be reported from that moment on.
TEST(ClubManagerReportingTest, ReportAgainAfterExactlyFortyEightHours) {
    Fixture f;
    const auto club = base::Guid::NewGuid();
    auto reporting = f.Make();
    EXPECT_TRUE(reporting->CanReportClub(club));
    EXPECT_EQ(reporting->ClubReportableAgainAt(club), std::nullopt);
    reporting->AddClubReported(club);
    EXPECT_TRUE(reporting->IsClubReported(club));
    const base::DateTime reportedAt = f.now;
    // The moment the profile names is the one CanReportClub turns true at.
    EXPECT_EQ(reporting->ClubReportableAgainAt(club), reportedAt + base::TimeSpan::FromHours(48));
    struct Case { const char* name; base::TimeSpan after; bool can; };
    for (const Case c : {Case{"at once", base::TimeSpan::FromSeconds(0), false},
                         Case{"a tick before", base::TimeSpan::FromHours(48) - base::TimeSpan(1), false},
                         Case{"at the edge", base::TimeSpan::FromHours(48), true},
                         Case{"later", base::TimeSpan::FromHours(50), true}}) {
        f.now = reportedAt + c.after;
        EXPECT_EQ(reporting->CanReportClub(club), c.can) << c.name;
    }
    // The date survives a restart exactly.
    f.now = reportedAt + base::TimeSpan::FromHours(48) - base::TimeSpan(1);
    // The new manager has the date from the file alone. Had it come back even one tick earlier,
    // the 48 hours would be over and this would be true.
    EXPECT_FALSE(f.Make()->CanReportClub(club));
}

// Succeed(0, ...) answers the same recorded request each time, so a single ReportClub call is put
// through four different replies. Their order matters, since a recorded club stays recorded for
// the checks that follow.
TEST(ClubManagerReportingTest, ReplyOutcomes) {
    Fixture f;
    auto reporting = f.Make();
    const auto sent = base::Guid::NewGuid();
    const auto named = base::Guid::NewGuid();
    reporting->ReportClub(sent, DTOs::ClubReportType::Description);
    ASSERT_EQ(f.handler.calls.size(), 1u);
    EXPECT_EQ(f.handler.Last().Url, "api/game/clubs/report");
    EXPECT_FALSE(f.handler.Last().IsQuietRequest);
    EXPECT_FALSE(f.handler.Last().Fail);
    // The reason travels as a number, 1 for Description, although replies can spell it as a name.
    EXPECT_EQ(f.handler.Last().Payload->dump(), R"({"clubId":")" + sent.ToString() + R"(","reasonReported":1})");

    f.handler.Succeed(0, Fixture::Reply(3, named));  // refused: nothing recorded
    EXPECT_FALSE(reporting->IsClubReported(named));
    // A null reply counts as a failure: it routes false and must not be dereferenced.
    f.handler.Succeed(0, std::shared_ptr<ClubReportResponse>());
    f.handler.Succeed(0, Fixture::Reply(0, named));  // the id the server names
    EXPECT_TRUE(reporting->IsClubReported(named));
    EXPECT_FALSE(reporting->IsClubReported(sent));
    // A reply without "clubId" records the club sent, never the empty GUID.
    f.handler.Succeed(0, Fixture::Reply(0, std::nullopt));
    EXPECT_TRUE(reporting->IsClubReported(sent));
    EXPECT_FALSE(reporting->IsClubReported(base::Guid()));
    // One event per reply, in order: result 3 and the null reply give false, the two replies with
    // result 0 give true.
    EXPECT_EQ(f.routed, (std::vector<bool>{false, false, true, true}));

    // A player report sends no request and records nothing, so the call count stays at the one
    // made by ReportClub.
    reporting->ReportPlayer(sent, DTOs::PlayerReportType::Avatar);
    EXPECT_EQ(f.handler.calls.size(), 1u);
    EXPECT_FALSE(reporting->IsPlayerReported(sent));
}

TEST(ClubManagerReportingTest, FileFormatAndRestart) {
    Fixture f;
    const auto club = base::Guid::Parse("0b7e2c1a-9d3f-4e55-8a21-3c4d5e6f7a8b");
    // This manager is gone at the end of the statement, so the report has to reach the disk
    // without a separate save call.
    f.Make()->AddClubReported(club);
    EXPECT_EQ(*base::ReadWholeFile(f.File()),
              R"({"ClubsReported":[{"ClubId":"0b7e2c1a-9d3f-4e55-8a21-3c4d5e6f7a8b",)"
              R"("ReportDate":"2026-03-01T10:00:00.0000000Z"}],"PlayersReported":[]})");
    EXPECT_FALSE(fs::exists(f.File() + ".tmp"));

    // Two entries of one club: the later date holds; keys in any order; a null array is empty.
    f.Write(R"({"PlayersReported":null,"ClubsReported":[)"
            R"({"ReportDate":"2026-03-01T10:00:00.0000000Z","ClubId":"0b7e2c1a-9d3f-4e55-8a21-3c4d5e6f7a8b"},)"
            R"({"ClubId":"0b7e2c1a-9d3f-4e55-8a21-3c4d5e6f7a8b","ReportDate":"2026-03-02T10:00:00.0000000Z"}]})");
    f.now = base::DateTime::ParseIso("2026-03-03T11:00:00Z");  // 49 h after the first, 25 h after the second
    auto reporting = f.Make();
    // The first entry alone would allow a report after 49 hours; the second is only 25 hours old
    // and still blocks it.
    EXPECT_FALSE(reporting->CanReportClub(club));

    // Only the file goes. This manager keeps its reports in memory, and just a newly made one has
    // forgotten them.
    reporting->DestroyReportingSaveData();
    EXPECT_FALSE(fs::exists(f.File()));
    EXPECT_TRUE(reporting->IsClubReported(club));
    EXPECT_FALSE(f.Make()->IsClubReported(club));
}

TEST(ClubManagerReportingTest, DamagedFileLoadsAsNoReports) {
    // Each text breaks at another depth: the syntax, the root, the type of a list, or the id, date
    // or type of an entry. Where the id looked up below appears, keeping a partial entry would
    // show.
    const std::vector<std::string> damaged = {
        "not json", "[]", R"({"ClubsReported":{}})", R"({"ClubsReported":[{"ClubId":"x","ReportDate":"2026-03-01T10:00:00Z"}]})",
        R"({"ClubsReported":[{"ClubId":"0b7e2c1a-9d3f-4e55-8a21-3c4d5e6f7a8b"}]})",
        R"({"ClubsReported":[{"ClubId":"0b7e2c1a-9d3f-4e55-8a21-3c4d5e6f7a8b","ReportDate":"yesterday"}]})",
        // One good club before a bad player entry: nothing is kept.
        R"({"ClubsReported":[{"ClubId":"0b7e2c1a-9d3f-4e55-8a21-3c4d5e6f7a8b","ReportDate":"2026-03-01T10:00:00Z"}],)"
        R"("PlayersReported":[7]})",
    };
    for (const auto& text : damaged) {
        // A Fixture per text keeps the report written for one case out of the next.
        Fixture f;
        f.Write(text);
        auto reporting = f.Make();
        EXPECT_FALSE(reporting->IsClubReported(base::Guid::Parse("0b7e2c1a-9d3f-4e55-8a21-3c4d5e6f7a8b"))) << text;
        // The next report rewrites the file whole.
        const auto other = base::Guid::NewGuid();
        reporting->AddClubReported(other);
        EXPECT_TRUE(f.Make()->IsClubReported(other)) << text;
    }
}

// Decoding accepts a reason given by name, a null for details and a key it doesn't know. The two
// ids differ in their last digit, so reading the reporter as the club would fail.
TEST(ClubReportRecordsTest, ReplyDecodes) {
    const auto reply = base::ReadWire<ClubReportResponse>(
        R"({"serverId":"s","clubReport":{"reporter":"0b7e2c1a-9d3f-4e55-8a21-3c4d5e6f7a8b","ReasonReported":"Other",)"
        R"("details":null},"result":0,"clubId":"0b7e2c1a-9d3f-4e55-8a21-3c4d5e6f7a8c","timesReported":4,"extra":[1]})",
        "ClubReportResponse");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->clubReport->ReasonReported, DTOs::ClubReportType::Other);
    EXPECT_EQ(reply->timesReported, 4);
    EXPECT_EQ(reply->clubId, base::Guid::Parse("0b7e2c1a-9d3f-4e55-8a21-3c4d5e6f7a8c"));
    // Absent fields fall back: the reason becomes Name, while clubId stays without a value.
    // ReportClub's handling needs that difference to know when to record the club it sent.
    const auto bare = base::ReadWire<ClubReportResponse>(R"({"result":3,"clubReport":{}})", "ClubReportResponse");
    EXPECT_EQ(bare->result, 3);
    EXPECT_FALSE(bare->clubId.has_value());
    EXPECT_EQ(bare->clubReport->ReasonReported, DTOs::ClubReportType::Name);
}

}  // namespace
}  // namespace Quarn::Clubs::Reporting
