// The program's platform purchase service: the scripted service of testing/purchases, as the
// program embeds the fixture backend, seen through the store's purchase-service interface. Its
// listings are the money products of the content the embedded backend serves, as a platform
// store's are the products the game's team set up beside its content.

#include "apps/pitlune-client/ClientRun.h"

#include "features/store/platform/testing/ScriptedServiceAdapter.h"
#include "testing/purchases/ScriptedPurchaseService.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <unistd.h>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

// The listings: the designers' configured "gems_small" for £0.99 (ProgramConfiguredProducts),
// then the content's products (the content's "iaps": each "id" at its "referencePrice", a number
// or its decimal text, in pounds; one of the same id replaces the configured one). A product
// without an id or a readable price is left out.
std::vector<pitlune::testing::ScriptedPurchaseService::Listing> ListingsOf(const std::string& products) {
    std::vector<pitlune::testing::ScriptedPurchaseService::Listing> listings = {
        {"gems_small", "Small gem pack", "£0.99", "GBP", 0.99, true}};
    const nlohmann::json parsed = nlohmann::json::parse(products, nullptr, false);
    for (const auto& product : parsed.is_array() ? parsed : nlohmann::json::array()) {
        if (!product.is_object() || !product.contains("id") || !product["id"].is_string() || product["id"].get<std::string>().empty()) continue;
        const nlohmann::json& reference = product.value("referencePrice", nlohmann::json());
        double price = -1.0;
        if (reference.is_number()) price = reference.get<double>();
        if (reference.is_string()) {
            try {
                size_t used = 0;
                const std::string text = reference.get<std::string>();
                price = std::stod(text, &used);
                if (used != text.size()) price = -1.0;
            } catch (const std::exception&) {
                price = -1.0;
            }
        }
        if (!(price >= 0.0)) continue;
        char shown[32];
        std::snprintf(shown, sizeof shown, "£%.2f", price);
        const std::string id = product["id"].get<std::string>();
        std::erase_if(listings, [&](const auto& listed) { return listed.id == id; });
        listings.push_back({id, id, shown, "GBP", price, true});
    }
    return listings;
}

class ScriptedPurchases final : public EmbeddedPurchases {
public:
    ScriptedPurchases(const std::filesystem::path& folder, const std::string& products)
        : m_folder(folder), m_service(folder / "platform-orders.json") {
        m_service.SetListings(ListingsOf(products));
    }
    pitlune::rows::PlatformPurchases Purchases() override {
        pitlune::rows::PlatformPurchases purchases;
        purchases.service = std::make_shared<pitlune::testing::ScriptedServiceAdapter>(m_service);
        purchases.journalFile = m_folder / "purchase-journal.json";
        purchases.eachFrame = [this] { m_service.Pump(); };
        return purchases;
    }

private:
    std::filesystem::path m_folder;
    pitlune::testing::ScriptedPurchaseService m_service;
};

}  // namespace

// The orders and the purchase journal live in the run's data folder. Without one given, that is
// the run's own temporary folder (the one the composition makes and removes at the end): never
// the working directory, which runs side by side, and a crawl's probes one after another, would
// share, each seeing the others' purchases.
std::unique_ptr<EmbeddedPurchases> StartEmbeddedPurchases(const std::string& dataFolder, const std::string& products) {
    std::filesystem::path folder = dataFolder;
    if (folder.empty()) folder = std::filesystem::temp_directory_path() / ("pitlune-client-" + std::to_string(::getpid()));
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return std::make_unique<ScriptedPurchases>(folder, products);
}

}  // namespace pitlune::client
