/*
 * Answers the two name-change requests of the fixture backend from rules and counters kept in one
 * shared FixtureNameChanges object. The handler passes on other requests, works out the fee and
 * the status through Check, and writes the profile when a change ends in success. An inquiry runs
 * the same checks but answers before the balance is looked at, so it can say 0 where the change
 * itself says -1.
 */
#include "testing/backend/FixtureNameChangeRoutes.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace pitlune::testing {
namespace {

constexpr int kFail = -1, kSuccess = 0, kIncorrectLength = 1, kProfanity = 2;

// UTF-16 units of a UTF-8 text: one per code point, two above the basic plane.
int32_t Utf16Units(const std::string& text) {
    int32_t units = 0;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes the code point takes: a two-byte "é" counts as one
        // unit, a four-byte emoji as two. Valid UTF-8 is assumed.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

// The first check that fails decides, so a one-letter name is a wrong length even when it is the
// current name.
int Check(const FixtureNameChanges& rules, const std::string& name, const std::string& current) {
    const int32_t units = Utf16Units(name);
    if (units < FixtureNameChanges::kMinLength || units > FixtureNameChanges::kMaxLength) return kIncorrectLength;
    // "RudeBoy" is searched as "rudeboy", which is why the refused words must be lower case.
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const std::string& word : rules.refusedWords) {
        if (lower.find(word) != std::string::npos) return kProfanity;
    }
    return name == current ? kFail : kSuccess;
}

}  // namespace

void FixtureGame::RegisterNameChangeRoutes() {
    nameChanges = std::make_shared<FixtureNameChanges>();
    routes.push_back([this](const std::string& method, const std::string& path, const std::string& bearer,
                            const nlohmann::json& body, const nlohmann::json& claims) -> std::optional<Reply> {
        const bool inquiry = path == "api/game/inquirynamechange", change = path == "api/game/changename";
        if (method != "POST" || (!inquiry && !change)) return std::nullopt;
        FixtureNameChanges& rules = *nameChanges;
        if (rules.refuseAll) return Reply{500, nlohmann::ordered_json{{"message", "The name service failed."}}.dump()};
        Player& player = PlayerOf(bearer, claims);
        const std::string name = body.contains("newName") && body["newName"].is_string() ? body["newName"].get<std::string>() : "";
        const std::string current = player.user.value("socialName", nlohmann::json()).is_string()
                                        ? player.user["socialName"].get<std::string>()
                                        : std::string();
        // A player not seen before gets a count of 0 here, which makes the first change free.
        const int32_t fee = rules.changes[player.quarnId] > 0 ? FixtureNameChanges::kFee : 0;
        int status = Check(rules, name, current);
        if (inquiry) return Reply{200, nlohmann::ordered_json{{"fee", fee}, {"status", status}}.dump()};
        const int64_t held = player.user.value("hardCurrency", int64_t{0});
        if (status == kSuccess && held < fee) status = kFail;
        if (status == kSuccess) {
            player.user["hardCurrency"] = held - fee;
            player.user["socialName"] = name;
            ++rules.changes[player.quarnId];
        }
        return Reply{200, nlohmann::ordered_json{{"status", status}}.dump()};
    });
}

}  // namespace pitlune::testing
