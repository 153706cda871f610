// The program's platform purchase service: the scripted service of testing/purchases, as the
// program embeds the fixture backend, seen through the store's purchase-service interface.

#include "apps/pitlune-client/ClientRun.h"

#include "features/store/platform/testing/ScriptedServiceAdapter.h"
#include "testing/purchases/ScriptedPurchaseService.h"

#include <filesystem>

namespace pitlune::client {
namespace {

class ScriptedPurchases final : public EmbeddedPurchases {
public:
    explicit ScriptedPurchases(const std::filesystem::path& folder)
        : m_folder(folder), m_service(folder / "platform-orders.json") {
        m_service.SetListings({{"gems_small", "Small gem pack", "£0.99", "GBP", 0.99, true}});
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

std::unique_ptr<EmbeddedPurchases> StartEmbeddedPurchases(const std::string& dataFolder) {
    return std::make_unique<ScriptedPurchases>(dataFolder);
}

}  // namespace pitlune::client
