/*
 * Keeps one process-wide set of secrets behind a mutex: the issuing calls add to it and the search
 * scans a text for every entry. Both sides take the same lock, so fixtures may issue while a test
 * searches.
 */
#include "testing/backend/IssuedSecrets.h"

#include <mutex>
#include <set>

namespace pitlune::testing {

namespace {

struct Registry {
    std::mutex mutex;
    std::set<std::string, std::less<>> secrets;
};

Registry& TheRegistry() {
    static Registry* registry = new Registry;  // never destroyed: fixture threads may issue at exit
    return *registry;
}

}  // namespace

void IssuedSecrets::Issue(std::string_view secret) {
    if (secret.size() < kShortest) return;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.secrets.emplace(secret);
}

void IssuedSecrets::IssueToken(std::string_view token) {
    Issue(token);
    const std::size_t lastDot = token.rfind('.');
    // A token without a dot is recorded whole only. An empty or short last segment is dropped by
    // Issue's length check.
    if (lastDot != std::string_view::npos) Issue(token.substr(lastDot + 1));
}

std::optional<std::string> IssuedSecrets::FoundIn(std::string_view text) {
    // Each recorded secret has at least kShortest characters, so a shorter text cannot contain
    // one.
    if (text.size() < kShortest) return std::nullopt;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // The set is sorted, so with several matches the alphabetically first secret is returned, not
    // the earliest in the text.
    for (const std::string& secret : registry.secrets) {
        if (text.find(secret) != std::string_view::npos) return secret;
    }
    return std::nullopt;
}

}  // namespace pitlune::testing
