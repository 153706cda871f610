/*
 * Runs the picture cache against a fetch service that only records the requested id and parks the
 * completion callback, so the test decides when a fetch reports and with what. A test makes its
 * requests first, then calls the parked callback with a picture or null, then compares the
 * recorded answers and the number of fetches. The folder test works on real files under the test
 * temp directory instead.
 */
#include "app/game/ProfilePictureCache.h"
#include "engine/Texture2D.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace pitlune {
namespace {

using Picture = ProfilePictureCache::Picture;

// A social facade whose fetches report when the test says so.
class ProfilePictureCacheTest : public ::testing::Test {
protected:
    ProfilePictureCache::Services Services() {
        ProfilePictureCache::Services s;
        s.fetch = [this](const std::string& id, ProfilePictureCache::PictureCallback done) {
            // The two lists grow together, so pending[i] is the reply to the request for
            // fetches[i].
            fetches.push_back(id);
            pending.push_back(std::move(done));
        };
        s.dataPath = [this] { return folder.string(); };
        s.logError = [this](const std::string& m) { errors.push_back(m); };
        return s;
    }
    ProfilePictureCache::PictureCallback Record(std::vector<Picture>& into) {
        return [&into](Picture p) { into.push_back(std::move(p)); };
    }

    // The services write to these members through this, so a cache must not be used once its
    // fixture is gone; each test keeps the cache local.
    std::vector<std::string> fetches;
    std::vector<ProfilePictureCache::PictureCallback> pending;
    std::vector<std::string> errors;
    std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "profile_pics_test";
    Picture picture = std::make_shared<kiln::Texture2D>(2, 2);
};

TEST_F(ProfilePictureCacheTest, EveryCallerWaitingOnAFetchIsCalledWhenItReports) {
    ProfilePictureCache cache(Services());
    std::vector<Picture> first, second, third;
    cache.GetFacebookProfilePic("fb1", Record(first));
    cache.GetFacebookProfilePic("fb1", Record(second));
    // A null callback may join a running fetch; it adds no second fetch, and the report has to
    // pass over it.
    cache.GetFacebookProfilePic("fb1", nullptr);
    EXPECT_EQ(fetches.size(), 1u);
    EXPECT_TRUE(cache.IsFetching("fb1"));
    EXPECT_TRUE(first.empty() && second.empty());

    pending[0](picture);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0], picture);
    EXPECT_EQ(second[0], picture);

    cache.GetFacebookProfilePic("fb1", Record(third));  // cached: at once, no new fetch
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0], picture);
    EXPECT_EQ(fetches.size(), 1u);
}

TEST_F(ProfilePictureCacheTest, AFailedFetchAnswersEmptyAndLetsTheNextRequestTryAgain) {
    ProfilePictureCache cache(Services());
    std::vector<Picture> got;
    cache.GetFacebookProfilePic("fb2", Record(got));
    cache.GetFacebookProfilePic("fb2", Record(got));
    // Both waiting callers record a null, which gives two entries. The id is no longer in flight
    // after that, so the next request starts fetch number 2.
    pending[0](nullptr);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], nullptr);
    EXPECT_FALSE(cache.IsFetching("fb2"));
    cache.GetFacebookProfilePic("fb2", Record(got));
    EXPECT_EQ(fetches.size(), 2u);

    // An empty id starts no fetch, so the count stays at the 2 made for fb2.
    cache.GetFacebookProfilePic("", Record(got));
    EXPECT_EQ(got.back(), nullptr);
    EXPECT_EQ(fetches.size(), 2u);
}

// A restart drops the cache while a fetch runs: its late report calls nobody.
TEST_F(ProfilePictureCacheTest, AFetchReportingAfterTheCacheIsGoneCallsNobody) {
    // Declared outside the inner block because the recorder holds a reference to it and the report
    // comes after that block ends.
    std::vector<Picture> got;
    {
        ProfilePictureCache cache(Services());
        cache.GetFacebookProfilePic("fb3", Record(got));
    }
    pending[0](picture);
    EXPECT_TRUE(got.empty());
}

TEST_F(ProfilePictureCacheTest, DeleteFacebookPicPathEmptiesTheFolder) {
    std::filesystem::create_directories(folder / ProfilePictureCache::k_folderName / "sub");
    // The temporary stream closes at the end of the statement, so the file is complete on disk. It
    // sits one folder deeper to make the deletion recursive.
    std::ofstream(folder / ProfilePictureCache::k_folderName / "sub" / "a.png") << "x";
    ProfilePictureCache cache(Services());
    cache.DeleteFacebookPicPath();
    EXPECT_FALSE(std::filesystem::exists(folder / ProfilePictureCache::k_folderName));
    cache.DeleteFacebookPicPath();  // nothing there: nothing to report
    EXPECT_TRUE(errors.empty());
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace pitlune
