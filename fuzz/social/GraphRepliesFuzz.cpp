// Graph replies the social facade reads: app-request replies (recipient count), score values and
// formats, the scores reply merged into a board, and the masking of logged text. None may
// crash; a count is never negative; a merged board stays ordered best first with one score a
// user; a masked line never holds the secret it was given.
#include "platform/social/signin/SocialFormats.h"
#include "platform/social/signin/SocialLeaderboards.h"

#include <map>
#include <set>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (pitlune::QuarnSocial::CountAppRequestRecipients(text) < 0) std::abort();
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_object() && json.contains("score")) {
        if (const auto score = pitlune::QuarnSocial::ReadGraphScore(json["score"])) {
            for (int32_t format = 0; format <= 9; ++format)
                (void)pitlune::QuarnSocial::FormatScore(*score, static_cast<pitlune::QuarnSocial::EScoreFormatType>(format));
        }
    }
    {
        using namespace pitlune::QuarnSocial;
        std::map<std::string, int32_t> users;
        LeaderboardServices services;
        services.prefs = std::make_shared<pitlune::InMemoryKeyValueStore>();
        services.dayNumber = [] { return int64_t{20454}; };
        services.nowSeconds = [] { return int64_t{20454} * 86400; };
        services.activeProviders = [] { return ESocialProvider::k_eFacebook; };
        services.playerUserId = [] { return 0; };
        services.userOfRecord = [&users](const nlohmann::json& user) {
            const auto id = user.find("id");
            const std::string key = id != user.end() && id->is_string() ? id->get<std::string>() : std::string();
            return users.emplace(key, static_cast<int32_t>(users.size()) + 1).first->second;
        };
        SocialLeaderboards boards(std::move(services));
        const auto order = size % 2 ? EScoreSortOrder::k_eLowToHigh : EScoreSortOrder::k_eHighToLow;
        boards.AddLeaderboard("b", ELeaderboardUserScope::k_eFriendsOnly, size % 3 ? ELeaderboardTimeScope::k_eAllTime : ELeaderboardTimeScope::k_eWeek,
                              1, 100, EScoreFormatType::k_eInteger, order, ESocialProvider::k_eFacebook);
        boards.ApplyScoresReply(std::nullopt, text);
        boards.ApplyScoresReply(std::nullopt, text);
        std::set<int32_t> seen;
        const SocialLeaderboard& board = *boards.Find("b");
        for (size_t i = 0; i < board.scores.size(); ++i) {
            if (!seen.insert(board.scores[i]->quarnUserId).second) std::abort();
            if (i > 0 && board.Beats(board.scores[i]->value, board.scores[i - 1]->value)) std::abort();
        }
    }
    const std::string secret = "S3CRETCODE";
    if (pitlune::QuarnSocial::MaskSecrets(text + secret, {secret}).find(secret) != std::string::npos) std::abort();
    (void)pitlune::QuarnSocial::EncodePathSegment(text);
    return 0;
}
