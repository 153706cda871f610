// The program's content store beside the embedded backend: the race weekend themes' bundles,
// packed at start from the files of apps/pitlune-client/testing/content (a folder a bundle) and
// served on a plain HTTP server on 127.0.0.1 (testing/content's fixture), with the faults the
// command line names; and the content system the game's content layer downloads them with, its
// cache in the program's data folder.

#include "apps/pitlune-client/ClientRun.h"

#include "app/content/AddressableAssetHandlingUtilities.h"
#include "app/content/ContentSystemDriver.h"
#include "app/core/QZLogger.h"
#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/content/ContentSystem.h"
#include "platform/data/ClientFolders.h"
#include "platform/http/HttpTransport.h"
#include "testing/content/ContentFixture.h"

#include <filesystem>
#include <stdexcept>

namespace pitlune::client {

namespace {

// The environment the store serves under and the game's content layer asks for.
constexpr const char* k_contentEnvironment = "Embedded";

class EmbeddedContentStore final : public EmbeddedContent {
public:
    explicit EmbeddedContentStore(std::vector<std::pair<std::string, std::string>> faults) : m_faults(std::move(faults)) {
        for (const auto& [file, fault] : m_faults) {
            if (file.empty() || (fault != "404" && fault != "hold" && fault != "late"))
                throw std::invalid_argument("pitlune-client: a content fault is FILE=404, FILE=hold or FILE=late: " + file + "=" + fault);
        }
    }

    ~EmbeddedContentStore() override {
        // The game's content layer lets go of the system before it goes, and the system (its
        // transfers) before the store stops answering.
        if (m_system != nullptr) AddressableAssetHandlingUtilities::SetContext({});
        m_system.reset();
        m_store.reset();
    }

    void Compose(kiln::HeadlessHost& host) override {
        kiln::Engine& engine = host.GetEngine();
        // The bundles' load paths name the app's version folder, which the engine knows now.
        testing::ContentFixtureOptions options;
        options.environment = k_contentEnvironment;
        options.appVersion = AddressableAssetHandlingUtilities::GetAppVersionDirectoryName();
        options.assetFolder = clientfolders::InSource("/apps/pitlune-client/testing/content");
        m_store = std::make_unique<testing::ContentFixture>(options);
        m_pathPrefix = "/" + options.environment + "/" + options.appVersion + "/";
        for (const auto& [file, fault] : m_faults) {
            if (fault == "404") m_store->Answer404(file);
            if (fault == "hold") m_store->NeverAnswer(file);
            if (fault == "late") m_store->HoldTransfer(file, 0);  // the store's own bound: 10 s
        }
        kiln::content::ContentSettings settings;
        settings.catalogueUrl = m_store->CatalogueUrl();
        settings.catalogueName = AddressableAssetHandlingUtilities::GetCatalogName();
        settings.cacheFolder = std::filesystem::path(engine.GetApplication().GetPersistentDataPath()) / "content";
        settings.fixedProperties = {{"ContentRoot", m_store->BaseUrl()}};
        m_system = std::make_unique<kiln::content::ContentSystem>(settings, std::make_shared<platform::HttpTransport>());
        kiln::GameObject& object = engine.CreateGameObject("EmbeddedContent");
        engine.DontDestroyOnLoad(&object);
        auto& driver = object.AddComponent<ContentSystemDriver>();
        driver.Attach(*m_system);
        AddressableAssetHandlingUtilities::Context context;
        context.system = m_system.get();
        context.hostTypeName = [] { return std::string(k_contentEnvironment); };
        AddressableAssetHandlingUtilities::SetContext(context);
        // The catalogue, long before the first sync asks for a theme.
        driver.StartCoroutine(AddressableAssetHandlingUtilities::InitialiseAddressables(m_logger));
    }

    int RequestCount(const std::string& file) const override {
        return m_store != nullptr ? m_store->RequestCount(m_pathPrefix + file) : 0;
    }

private:
    std::vector<std::pair<std::string, std::string>> m_faults;
    std::unique_ptr<testing::ContentFixture> m_store;
    std::string m_pathPrefix;  // the store's path of the content folder
    std::unique_ptr<kiln::content::ContentSystem> m_system;
    QZLogger m_logger{"Addressables"};
};

}  // namespace

std::unique_ptr<EmbeddedContent> StartEmbeddedContent(std::vector<std::pair<std::string, std::string>> faults) {
    return std::make_unique<EmbeddedContentStore>(std::move(faults));
}

}  // namespace pitlune::client
