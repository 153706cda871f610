#pragma once
// The purchases the platform has charged for and the game has not finished with, kept in one
// file through the durable writer so that neither a failed grant nor a crash loses a paid
// purchase. An entry is written before its grant is sent, marked granted once the server's
// applied reply has been taken, and dropped once the platform has confirmed the order.
//
// The file is JSON: {"version":1,"purchases":[{"productId","transactionId","receipt",
// "signature","actualSale","state"}]}, state "journalled" or "granted". A file that cannot be
// read is kept beside as ".bad" and the journal starts empty.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::store {

struct JournalledPurchase {
    enum class State { Journalled, Granted };
    std::string productId;
    std::string transactionId;
    std::string receipt;
    std::string signature;
    bool actualSale = false;
    State state = State::Journalled;
};

class PurchaseJournal {
public:
    explicit PurchaseJournal(std::filesystem::path path);

    // Reads the file (none yet: empty). Called once before use.
    void Load();
    const std::vector<JournalledPurchase>& Entries() const { return m_entries; }
    const JournalledPurchase* Find(const std::string& transactionId) const;

    // Each change is on the disk when it returns true; false (logged) leaves the journal and
    // the file as they were.
    bool Add(const JournalledPurchase& purchase);
    bool SetState(const std::string& transactionId, JournalledPurchase::State state);
    bool Remove(const std::string& transactionId);

    const std::filesystem::path& Path() const { return m_path; }

    static std::string Serialise(const std::vector<JournalledPurchase>& entries);
    // None when the text is not a journal.
    static std::optional<std::vector<JournalledPurchase>> Parse(const std::string& text);

private:
    bool Write(const std::vector<JournalledPurchase>& entries);

    std::filesystem::path m_path;
    std::vector<JournalledPurchase> m_entries;
};

}  // namespace pitlune::store
