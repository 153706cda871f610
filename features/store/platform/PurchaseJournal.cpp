/*
 * Keeps the purchase list in memory and in one JSON file, in step with each other. Add, SetState
 * and Remove each build a changed copy, write it whole through Write, and adopt it only on
 * success. Load reads the file back through Parse, which accepts a journal entirely or not at all.
 * Since every change replaces the list, pointers from Find and references into Entries do not
 * outlast one.
 */
#include "features/store/platform/PurchaseJournal.h"

#include "base/DurableFile.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <system_error>

namespace pitlune::store {

namespace {
// Parse accepts exactly this version, so raising it makes Load set existing journals aside as bad
// unless Parse learns to read them.
constexpr int kVersion = 1;

// These words are the file format: Parse compares against the same two literals, so both places
// must change together.
const char* StateName(JournalledPurchase::State state) {
    return state == JournalledPurchase::State::Granted ? "granted" : "journalled";
}
}  // namespace

PurchaseJournal::PurchaseJournal(std::filesystem::path path) : m_path(std::move(path)) {}

std::string PurchaseJournal::Serialise(const std::vector<JournalledPurchase>& entries) {
    nlohmann::ordered_json purchases = nlohmann::ordered_json::array();
    for (const auto& entry : entries) {
        // Each inner pair starts with a string, which makes nlohmann build an object rather than
        // an array of arrays; the ordered type keeps the keys in this order.
        purchases.push_back({{"productId", entry.productId},
                             {"transactionId", entry.transactionId},
                             {"receipt", entry.receipt},
                             {"signature", entry.signature},
                             {"actualSale", entry.actualSale},
                             {"state", StateName(entry.state)}});
    }
    nlohmann::ordered_json root = {{"version", kVersion}, {"purchases", std::move(purchases)}};
    return root.dump();
}

std::optional<std::vector<JournalledPurchase>> PurchaseJournal::Parse(const std::string& text) {
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // fails the next check.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (!root.is_object()) return std::nullopt;
    // Read by hand: a "version" of another type (a hand-edited or damaged file) reads as no journal
    // instead of throwing out of the store's start.
    auto version = root.find("version");
    // The type is checked before the value is read, so 1 passes while 1.0, "1" and 2 are refused.
    if (version == root.end() || !version->is_number_integer() || version->get<int64_t>() != kVersion) return std::nullopt;
    auto purchases = root.find("purchases");
    if (purchases == root.end() || !purchases->is_array()) return std::nullopt;
    std::vector<JournalledPurchase> entries;
    for (const auto& item : *purchases) {
        if (!item.is_object()) return std::nullopt;
        // Gives none for a missing key as well as for a value that is not a string; an empty
        // string is accepted, and only transactionId is further required to be non-empty.
        auto text = [&](const char* key) -> std::optional<std::string> {
            auto found = item.find(key);
            if (found == item.end() || !found->is_string()) return std::nullopt;
            return found->get<std::string>();
        };
        auto productId = text("productId");
        auto transactionId = text("transactionId");
        auto receipt = text("receipt");
        auto signature = text("signature");
        auto state = text("state");
        auto sale = item.find("actualSale");
        if (!productId || !transactionId || transactionId->empty() || !receipt || !signature || !state ||
            sale == item.end() || !sale->is_boolean()) {
            // One bad entry rejects the whole text, so Load keeps the file for inspection instead
            // of silently dropping a paid purchase.
            return std::nullopt;
        }
        JournalledPurchase entry;
        entry.productId = *productId;
        entry.transactionId = *transactionId;
        entry.receipt = *receipt;
        entry.signature = *signature;
        entry.actualSale = sale->get<bool>();
        if (*state == "granted") {
            entry.state = JournalledPurchase::State::Granted;
        } else if (*state == "journalled") {
            entry.state = JournalledPurchase::State::Journalled;
        } else {
            // An unknown state is not defaulted: guessing "granted" would confirm an order whose
            // product was never given.
            return std::nullopt;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

void PurchaseJournal::Load() {
    m_entries.clear();
    std::error_code error;
    if (!std::filesystem::exists(m_path, error)) return;
    std::ifstream in(m_path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    // A file that would not open and one whose text is no journal, an empty file included, both
    // end up on the ".bad" path.
    auto parsed = in ? Parse(buffer.str()) : std::nullopt;
    if (parsed) {
        m_entries = std::move(*parsed);
        return;
    }
    std::filesystem::path bad = m_path;
    // Appends to the full name, so journal.json becomes journal.json.bad.
    bad += ".bad";
    if (const auto kept = base::KeepAsBad(m_path, bad)) {
        kiln::Debug::LogError("QuarnStore: the purchase journal could not be read; kept as " + kept->filename().string());
    } else {
        kiln::Debug::LogError("QuarnStore: the purchase journal could not be read, nor kept as " + bad.filename().string());
    }
}

// The pointer refers into m_entries and is valid only until the next successful change; callers
// that go on to modify the journal copy the entry first.
const JournalledPurchase* PurchaseJournal::Find(const std::string& transactionId) const {
    for (const auto& entry : m_entries)
        if (entry.transactionId == transactionId) return &entry;
    return nullptr;
}

bool PurchaseJournal::Write(const std::vector<JournalledPurchase>& entries) {
    try {
        std::error_code error;
        // The error is ignored because a folder that is really missing makes the write below fail,
        // and that failure is reported.
        std::filesystem::create_directories(m_path.parent_path(), error);
        base::DurableWriteOptions options;
        // Octal: read and write for the owner alone, as the file holds receipts and signatures.
        options.mode = 0600;
        base::WriteFileDurably(m_path, Serialise(entries), options);
        return true;
    } catch (const base::DurableWriteError& failure) {
        // Only a failed folder flush leaves the new content in place.
        if (failure.GetStage() == base::DurableWriteError::Stage::FlushFolder) return true;
        kiln::Debug::LogError(std::string("QuarnStore: the purchase journal could not be written: ") + failure.what());
        return false;
    }
}

bool PurchaseJournal::Add(const JournalledPurchase& purchase) {
    // A known id counts as added and keeps its existing entry and state, so a granted purchase
    // cannot fall back to journalled.
    if (Find(purchase.transactionId)) return true;
    auto next = m_entries;
    next.push_back(purchase);
    if (!Write(next)) return false;
    m_entries = std::move(next);
    return true;
}

bool PurchaseJournal::SetState(const std::string& transactionId, JournalledPurchase::State state) {
    auto next = m_entries;
    bool found = false;
    for (auto& entry : next) {
        if (entry.transactionId != transactionId) continue;
        entry.state = state;
        found = true;
    }
    // An unknown id is a failure here, unlike in Remove, where an entry already gone is the wanted
    // result.
    if (!found) return false;
    if (!Write(next)) return false;
    m_entries = std::move(next);
    return true;
}

bool PurchaseJournal::Remove(const std::string& transactionId) {
    auto next = m_entries;
    std::erase_if(next, [&](const JournalledPurchase& entry) { return entry.transactionId == transactionId; });
    // Nothing matched, so the file need not be rewritten.
    if (next.size() == m_entries.size()) return true;
    if (!Write(next)) return false;
    m_entries = std::move(next);
    return true;
}

}  // namespace pitlune::store
