#include "testing/purchases/ScriptedPurchaseService.h"

#include "testing/backend/FixtureStore.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace pitlune::testing {

ScriptedPurchaseService::ScriptedPurchaseService(std::filesystem::path stateFile) : m_stateFile(std::move(stateFile)) {
    Load();
}

void ScriptedPurchaseService::Load() {
    std::ifstream in(m_stateFile);
    if (!in) return;
    std::stringstream buffer;
    buffer << in.rdbuf();
    const nlohmann::json state = nlohmann::json::parse(buffer.str(), nullptr, false);
    if (!state.is_object()) return;
    m_nextOrder = state.value("nextOrder", 1L);
    for (const auto& item : state.value("pending", nlohmann::json::array())) {
        m_pending.push_back({item.value("transactionId", ""), item.value("productId", ""), item.value("receipt", ""),
                             item.value("signature", "")});
    }
}

void ScriptedPurchaseService::Save() const {
    nlohmann::json pending = nlohmann::json::array();
    for (const auto& order : m_pending) {
        pending.push_back({{"transactionId", order.transactionId},
                           {"productId", order.productId},
                           {"receipt", order.receipt},
                           {"signature", order.signature}});
    }
    const std::string text = nlohmann::json{{"nextOrder", m_nextOrder}, {"pending", pending}}.dump();
    std::filesystem::path temp = m_stateFile;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << text;
    }
    std::filesystem::rename(temp, m_stateFile);
}

void ScriptedPurchaseService::Queue(std::string what, std::function<void()> delivery) {
    m_queue.emplace_back(std::move(what), std::move(delivery));
}

int ScriptedPurchaseService::Pump() {
    int delivered = 0;
    while (!m_queue.empty()) {
        auto [what, delivery] = std::move(m_queue.front());
        m_queue.pop_front();
        if (beforeDelivery) beforeDelivery(what);
        delivery();
        ++delivered;
    }
    return delivered;
}

void ScriptedPurchaseService::Connect(std::function<void(std::optional<std::string>)> done) {
    Queue("connected", [done] {
        if (done) done(std::nullopt);
    });
}

void ScriptedPurchaseService::FetchProducts(const std::vector<std::string>& ids) {
    std::vector<Listing> fetched;
    for (const auto& listing : m_listings)
        for (const auto& id : ids)
            if (listing.id == id) fetched.push_back(listing);
    Queue("productsFetched", [this, fetched] {
        if (m_listener.productsFetched) m_listener.productsFetched(fetched);
    });
}

ScriptedPurchaseService::Order ScriptedPurchaseService::MakeOrder(const std::string& productId) {
    Order order;
    order.transactionId = "GPA.fixture-" + std::to_string(m_nextOrder++);
    order.productId = productId;
    order.receipt = nlohmann::json{{"orderId", order.transactionId}, {"productId", productId}}.dump();
    order.signature = SignFixtureReceipt(order.receipt);
    return order;
}

void ScriptedPurchaseService::Purchase(const std::string& productId) {
    Outcome outcome = Outcome::Success;
    if (!m_script.empty()) {
        outcome = m_script.front();
        m_script.pop_front();
    }
    switch (outcome) {
        case Outcome::Success:
        case Outcome::NoReceipt: {
            Order order = MakeOrder(productId);
            if (outcome == Outcome::NoReceipt) {
                order.receipt.clear();
                order.signature.clear();
            }
            m_pending.push_back(order);
            Save();
            Queue("purchasePending", [this, order] {
                if (m_listener.purchasePending) m_listener.purchasePending(order);
            });
            break;
        }
        case Outcome::Cancel:
            Queue("purchaseFailed", [this, productId] {
                if (m_listener.purchaseFailed) m_listener.purchaseFailed(productId, kReasonCancelled);
            });
            break;
        case Outcome::Failure:
            Queue("purchaseFailed", [this, productId] {
                if (m_listener.purchaseFailed) m_listener.purchaseFailed(productId, kReasonDeclined);
            });
            break;
        case Outcome::Deferral:
            Queue("purchaseDeferred", [this, productId] {
                if (m_listener.purchaseDeferred) m_listener.purchaseDeferred(productId);
            });
            break;
        case Outcome::Disconnect:
            Queue("storeDisconnected", [this] {
                if (m_listener.storeDisconnected) m_listener.storeDisconnected("The store connection was lost.");
            });
            break;
    }
}

void ScriptedPurchaseService::ConfirmOrder(const std::string& transactionId) {
    std::erase_if(m_pending, [&](const Order& order) { return order.transactionId == transactionId; });
    ++m_confirms;
    Save();
    Queue("purchaseConfirmed", [this, transactionId] {
        if (m_listener.purchaseConfirmed) m_listener.purchaseConfirmed(transactionId);
    });
}

void ScriptedPurchaseService::FetchPurchases() {
    const std::vector<Order> pending = m_pending;
    for (const auto& order : pending) {
        Queue("purchasePending", [this, order] {
            if (m_listener.purchasePending) m_listener.purchasePending(order);
        });
    }
    Queue("purchasesFetched", [this, count = static_cast<int>(pending.size())] {
        if (m_listener.purchasesFetched) m_listener.purchasesFetched(0, count, 0);
    });
}

}  // namespace pitlune::testing
