#pragma once
// A platform in-app purchase service for tests: a catalogue of listings, purchases whose
// outcome a test scripts (success, cancellation, failure, deferral, a store that drops the
// connection, an order without receipt), orders with receipts signed by the fixture backend's
// test key (testing/backend/FixtureStore.h), and order confirmation. An order stays pending
// until it is confirmed and is delivered again at every fetch of purchases; the pending orders
// are kept in a state file, so a new service on the same file (a restart of the client, after
// a crash too) still has them.
//
// Results are not delivered from inside a call: they queue and go out, in order, on Pump()
// (the platform answering on a later frame).

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::testing {

class ScriptedPurchaseService {
public:
    enum class Outcome { Success, Cancel, Failure, Deferral, Disconnect, NoReceipt };
    // Failure reasons as numbers: 1 the player cancelled, 2 the payment was declined.
    static constexpr int kReasonCancelled = 1;
    static constexpr int kReasonDeclined = 2;

    struct Listing {
        std::string id;
        std::string title;
        std::string priceString;  // "£4.99"
        std::string currencyCode = "GBP";
        double price = 0.0;
        bool available = true;
    };
    struct Order {
        std::string transactionId;
        std::string productId;
        std::string receipt;
        std::string signature;
    };
    struct Listener {
        std::function<void(const std::vector<Listing>&)> productsFetched;
        std::function<void(const Order&)> purchasePending;
        std::function<void(const std::string& transactionId)> purchaseConfirmed;
        std::function<void(const std::string& productId)> purchaseDeferred;
        std::function<void(const std::string& productId, int reason)> purchaseFailed;
        std::function<void(int deferred, int pending, int confirmed)> purchasesFetched;
        std::function<void(const std::string& message)> storeDisconnected;
    };

    explicit ScriptedPurchaseService(std::filesystem::path stateFile);

    void SetListings(std::vector<Listing> listings) { m_listings = std::move(listings); }
    // The outcome of the next purchase (then Success again).
    void ScriptNext(Outcome outcome) { m_script.push_back(outcome); }
    void SetListener(Listener listener) { m_listener = std::move(listener); }

    void Connect(std::function<void(std::optional<std::string>)> done);
    void FetchProducts(const std::vector<std::string>& ids);
    void Purchase(const std::string& productId);
    // Confirms an order (one not pending, already confirmed, is confirmed again).
    void ConfirmOrder(const std::string& transactionId);
    void FetchPurchases();

    // Delivers every queued result; returns how many.
    int Pump();
    // Runs before each delivery goes out (a test may end the process there).
    std::function<void(const std::string& what)> beforeDelivery;

    std::vector<Order> PendingOrders() const { return m_pending; }
    int ConfirmCount() const { return m_confirms; }
    // A pending order made as the platform would make it (for replays and re-deliveries).
    Order MakeOrder(const std::string& productId);

private:
    void Queue(std::string what, std::function<void()> delivery);
    void Save() const;
    void Load();

    std::filesystem::path m_stateFile;
    std::vector<Listing> m_listings;
    std::deque<Outcome> m_script;
    std::vector<Order> m_pending;
    Listener m_listener;
    std::deque<std::pair<std::string, std::function<void()>>> m_queue;
    long m_nextOrder = 1;
    int m_confirms = 0;
};

}  // namespace pitlune::testing
