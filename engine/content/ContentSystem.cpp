#include "engine/content/ContentSystem.h"


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <utility>

#include "base/DurableFile.h"
#include "engine/content/BundleArchive.h"
#include "engine/content/WorkerThread.h"

namespace kiln::content {

namespace {

constexpr const char* kRemoteCatalogueHashKey = "RemoteCatalogHash";

std::string Hex(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    try {
        return base::ReadWholeFile(path);  // bundles run to tens of megabytes: read by size
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The cache never holds half a file (the temporary file beside it ends in ".part").
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path temporary = path;
    temporary += ".part";
    base::DurableWriteOptions options;
    options.tempPath = temporary;
    try {
        base::WriteFileDurably(path, bytes, options);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool IsRemote(const std::string& id) { return id.starts_with("http://") || id.starts_with("https://"); }

ContentFailure FromExchange(const pitlune::platform::HttpExchange& exchange, const std::string& key) {
    if (exchange.Failed()) return {FailureKind::ConnectionError, 0, exchange.ErrorText(), key};
    return {FailureKind::ProtocolError, exchange.CurlStatus(), exchange.StatusLine(), key};
}

bool Succeeded(const pitlune::platform::HttpExchange& exchange) {
    return !exchange.Failed() && exchange.CurlStatus() >= 200 && exchange.CurlStatus() <= 299;
}

}  // namespace

// Results posted by the worker when the owner set no poster; the next Step runs them.
struct ContentSystem::Mailbox {
    std::mutex lock;
    std::vector<std::function<void()>> actions;
    void Post(std::function<void()> action) {
        std::lock_guard guard(lock);
        actions.push_back(std::move(action));
    }
    std::vector<std::function<void()>> Take() {
        std::lock_guard guard(lock);
        return std::exchange(actions, {});
    }
};

// One asset load: what the worker needs (values only) and what it found.
struct ContentSystem::AssetRead {
    std::filesystem::path bundleFile;
    std::string entryPath;
    std::string address;
    std::string bundleKey;
    std::shared_ptr<Asset> result;
    std::string error;  // set when the bundle or the entry cannot be read

    void Run() {
        std::error_code missing;
        const bool present = std::filesystem::is_regular_file(bundleFile, missing);
        try {
            // Only the entry is read from the bundle file (bundles run to tens of megabytes).
            std::optional<std::string> entry = present ? ReadBundleFileEntry(bundleFile, entryPath) : std::nullopt;
            if (!entry) throw BundleError("bundle " + bundleKey + " has no " + entryPath);
            if (entryPath.ends_with(".json")) {
                try {
                    result = std::make_shared<JsonAsset>(*entry, address);
                } catch (const std::exception&) {
                    result.reset();  // malformed JSON is still text
                }
            }
            if (!result) result = std::make_shared<TextAsset>(std::move(*entry));
        } catch (const BundleError& e) {
            error = e.what();
        }
    }
};

template <typename Result>
void ContentSystem::OnWorker(std::function<Result()> work, std::function<void(Result&)> apply) {
    ++m_inFlight;
    std::weak_ptr<bool> alive = m_alive;
    MainThreadPoster poster = m_poster;
    std::shared_ptr<Mailbox> mailbox = m_mailbox;
    m_worker->Post([this, work = std::move(work), apply = std::move(apply), alive, poster = std::move(poster), mailbox]() mutable {
        auto result = std::make_shared<Result>(work());
        std::function<void()> back = [this, result, apply = std::move(apply), alive] {
            if (alive.expired()) return;  // the system is gone; nothing waits for this
            --m_inFlight;
            apply(*result);
        };
        if (poster) {
            poster(std::move(back));
        } else {
            mailbox->Post(std::move(back));
        }
    });
}

void ContentSystem::SetMainThreadPoster(MainThreadPoster poster) { m_poster = std::move(poster); }

std::string ContentFailure::What() const {
    switch (kind) {
        case FailureKind::ConnectionError: return "Connection error loading " + primaryKey + ": " + error;
        case FailureKind::DataProcessingError: return "Data processing error loading " + primaryKey + ": " + error;
        case FailureKind::ProtocolError:
            return "Response code " + std::to_string(responseCode) + " loading " + primaryKey + ": " + error;
        case FailureKind::InvalidKey: return "Invalid key: " + primaryKey;
        case FailureKind::General: break;
    }
    return error;
}

void ContentOperation::Fail(ContentFailure failure) {
    const std::string text = failure.What();
    m_failure = std::move(failure);
    Finish(Status::Failed, text);
}

uint64_t DownloadOperation::DownloadedBytes() const {
    uint64_t bytes = m_cachedAtStart + m_finishedBytes;
    for (const Transfer& transfer : m_transfers) {
        if (transfer.done) continue;
        bytes += transfer.exchange ? transfer.exchange->BytesReceived() : transfer.verifyingBytes;
    }
    return std::min(bytes, m_total);
}

std::string DownloadOperation::StatusName() const {
    switch (GetStatus()) {
        case Status::InProgress: return "None";
        case Status::Succeeded: return "Succeeded";
        case Status::Failed: return "Failed";
    }
    return "None";
}

ContentSystem::ContentSystem(ContentSettings settings, std::shared_ptr<pitlune::platform::HttpTransport> transport)
    : m_settings(std::move(settings)),
      m_transport(std::move(transport)),
      m_mailbox(std::make_shared<Mailbox>()),
      m_worker(std::make_unique<WorkerThread>()) {
    std::error_code ignored;
    std::filesystem::create_directories(m_settings.cacheFolder, ignored);
}

ContentSystem::~ContentSystem() {
    // Results still on their way find the system gone; work not started is dropped, and the
    // worker's current job (bounded file work) ends before the members it never touches go.
    m_alive.reset();
    m_worker->DropPending();
    for (const auto& download : m_downloads) {
        for (const auto& transfer : download->m_transfers) {
            if (transfer.exchange && !transfer.exchange->IsDone()) m_transport->Cancel(transfer.exchange);
        }
    }
    for (const auto& pending : m_pendingCatalogues) {
        if (!pending.exchange->IsDone()) m_transport->Cancel(pending.exchange);
    }
}

std::string ContentSystem::EvaluateString(const std::string& text) const {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find('{', pos);
        const size_t close = open == std::string::npos ? std::string::npos : text.find('}', open);
        if (close == std::string::npos) {
            out.append(text, pos);
            break;
        }
        out.append(text, pos, open - pos);
        const std::string name = text.substr(open + 1, close - open - 1);
        const auto found = m_properties.find(name);
        const auto fixed = m_settings.fixedProperties.find(name);
        if (found != m_properties.end()) {
            out += found->second;
        } else if (fixed != m_settings.fixedProperties.end()) {
            out += fixed->second;
        } else {
            out += text.substr(open, close - open + 1);
        }
        pos = close + 1;
    }
    return out;
}

std::filesystem::path ContentSystem::HashFilePath() const {
    return m_settings.cacheFolder / ("catalog_" + m_settings.catalogueName + ".hash");
}

std::shared_ptr<ContentOperation> ContentSystem::InitializeAsync() {
    auto operation = std::make_shared<ContentOperation>();
    pitlune::platform::HttpRequestSpec spec;
    spec.url = EvaluateString(m_settings.catalogueUrl);
    m_pendingCatalogues.push_back({operation, m_transport->Start(spec)});
    return operation;
}

std::optional<ContentFailure> ContentSystem::InvalidKey(const std::string& key) const {
    if (!m_catalogue || !m_catalogue->Dependencies(key)) return ContentFailure{FailureKind::InvalidKey, 0, "", key};
    return std::nullopt;
}

std::shared_ptr<LocationsOperation> ContentSystem::LoadResourceLocationsAsync(const std::string& key) {
    auto operation = std::make_shared<LocationsOperation>();
    if (m_catalogue) {
        for (const AssetEntry& asset : m_catalogue->assets) {
            const bool match = asset.address == key || std::find(asset.labels.begin(), asset.labels.end(), key) != asset.labels.end();
            if (!match) continue;
            operation->Result.push_back({asset.address, asset.address, asset.bundle + "/" + asset.path, false});
        }
    }
    operation->Succeed();  // the answer is known now: a caller waiting for it goes on in this frame
    return operation;
}

std::string ContentSystem::LocalPathFor(const BundleEntry& bundle) const {
    if (!m_transform) return {};
    const std::string id = EvaluateString(m_transform({bundle.key, bundle.key, bundle.internalId, true}));
    return IsRemote(id) || id == EvaluateString(bundle.internalId) ? std::string() : id;
}

bool ContentSystem::IsCached(const BundleEntry& bundle) const {
    const std::filesystem::path file = m_settings.cacheFolder / bundle.key;
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size != bundle.size) return false;
    const std::optional<std::string> hash = ReadFile(m_settings.cacheFolder / (bundle.key + ".hash"));
    return hash && *hash == Hex(bundle.crc32);
}

std::shared_ptr<SizeOperation> ContentSystem::GetDownloadSizeAsync(const std::string& key) {
    auto operation = std::make_shared<SizeOperation>();
    // Answered from the catalogue and the cache's hash files now, so it ends before returning.
    if (auto failure = InvalidKey(key)) {
        FailOperation(*operation, *failure);
        return operation;
    }
    const std::vector<const BundleEntry*> needed = *m_catalogue->Dependencies(key);
    for (const BundleEntry* bundle : needed) {
        if (LocalPathFor(*bundle).empty() && !IsCached(*bundle)) operation->Result += bundle->size;
    }
    operation->Succeed();
    return operation;
}

std::shared_ptr<DownloadOperation> ContentSystem::DownloadDependenciesAsync(const std::string& key) {
    auto operation = std::make_shared<DownloadOperation>();
    if (auto failure = InvalidKey(key)) {
        m_dueActions.push_back([this, operation, failure = *failure] { FailOperation(*operation, failure); });
        return operation;
    }
    const std::vector<const BundleEntry*> needed = *m_catalogue->Dependencies(key);
    for (const BundleEntry* bundle : needed) {
        DownloadOperation::Transfer transfer;
        transfer.bundle = bundle;
        transfer.localPath = LocalPathFor(*bundle);
        operation->m_total += bundle->size;
        if (!transfer.localPath.empty() || IsCached(*bundle)) {
            transfer.done = true;
            operation->m_cachedAtStart += bundle->size;
        } else {
            pitlune::platform::HttpRequestSpec spec;
            spec.url = EvaluateString(bundle->internalId);
            spec.acceptGzip = false;
            transfer.exchange = m_transport->Start(spec);
        }
        operation->m_transfers.push_back(std::move(transfer));
    }
    m_downloads.push_back(operation);
    return operation;
}

std::shared_ptr<ContentOperation> ContentSystem::CleanBundleCache() {
    auto operation = std::make_shared<ContentOperation>();
    std::vector<std::string> listed;
    if (m_catalogue) {
        for (const BundleEntry& bundle : m_catalogue->bundles) listed.push_back(bundle.key);
    }
    OnWorker<bool>(
        [folder = m_settings.cacheFolder, listed = std::move(listed)] {
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
                const std::string name = entry.path().filename().string();
                if (name.starts_with("catalog_")) continue;
                const std::string key = name.ends_with(".hash") ? name.substr(0, name.size() - 5) : name;
                if (std::find(listed.begin(), listed.end(), key) == listed.end()) std::filesystem::remove(entry.path(), error);
            }
            return true;
        },
        [operation](bool&) { operation->Succeed(); });
    return operation;
}

ContentHandle ContentSystem::LoadAssetAsync(const AssetReference& reference) {
    auto load = std::make_shared<ContentLoad>(reference.key);
    m_held.push_back(load);
    // An address the catalogue knows is read at once (on the worker); any other is judged in
    // the next Step, where it fails (or finds the catalogue that has come in meanwhile).
    if (m_catalogue && m_catalogue->FindAsset(load->Key()) != nullptr) {
        StartLoad(load);
    } else {
        m_pendingLoads.push_back(load);
    }
    return ContentHandle(load);
}

ContentHandle ContentSystem::LoadAssetNow(const AssetReference& reference) {
    auto load = std::make_shared<ContentLoad>(reference.key);
    m_held.push_back(load);
    CompleteLoad(*load);
    return ContentHandle(load);
}

void ContentSystem::Release(const ContentHandle& handle) {
    if (!handle.IsValid()) return;
    const auto before = m_held.size();
    std::erase_if(m_held, [&](const std::shared_ptr<ContentLoad>& load) { return load.get() == &handle.Operation(); });
    m_releases += before - m_held.size();
}

void ContentSystem::FailOperation(ContentOperation& operation, ContentFailure failure) {
    if (m_exceptionHook) m_exceptionHook(failure);
    operation.Fail(std::move(failure));
}

void ContentSystem::Step() {
    for (const auto& action : m_mailbox->Take()) action();
    m_transport->Step();

    std::vector<PendingCatalogue> catalogues;
    std::swap(catalogues, m_pendingCatalogues);
    for (PendingCatalogue& pending : catalogues) {
        if (!pending.exchange->IsDone()) {
            m_pendingCatalogues.push_back(std::move(pending));
            continue;
        }
        if (!Succeeded(*pending.exchange)) {
            FailOperation(*pending.operation, FromExchange(*pending.exchange, kRemoteCatalogueHashKey));
            continue;
        }
        // Parsed and written to the cache on the worker; the catalogue is taken on the main thread.
        struct Parsed {
            std::optional<Catalogue> catalogue;
            std::string error;
        };
        OnWorker<Parsed>(
            [body = pending.exchange->TakeBody(), json = m_settings.cacheFolder / ("catalog_" + m_settings.catalogueName + ".json"),
             hash = HashFilePath()] {
                Parsed parsed;
                try {
                    parsed.catalogue = ParseCatalogue(body);
                    WriteFileAtomic(json, body);
                    WriteFileAtomic(hash, parsed.catalogue->hash);
                } catch (const CatalogueError& e) {
                    parsed.catalogue.reset();
                    parsed.error = e.what();
                }
                return parsed;
            },
            [this, operation = pending.operation](Parsed& parsed) {
                if (!parsed.catalogue) {
                    FailOperation(*operation, {FailureKind::DataProcessingError, 0, parsed.error, kRemoteCatalogueHashKey});
                    return;
                }
                m_catalogue = std::move(parsed.catalogue);
                operation->Succeed();
            });
    }

    std::vector<std::function<void()>> actions;
    std::swap(actions, m_dueActions);
    for (const auto& action : actions) action();

    for (const auto& download : m_downloads) StepDownload(*download);
    std::erase_if(m_downloads, [](const auto& download) { return download->IsDone(); });

    std::vector<std::shared_ptr<ContentLoad>> loads;
    std::swap(loads, m_pendingLoads);
    for (const auto& load : loads) StartLoad(load);
}

void ContentSystem::StartVerify(DownloadOperation::Transfer& transfer) {
    const BundleEntry bundle = *transfer.bundle;
    const long status = transfer.exchange->CurlStatus();
    std::string body = transfer.exchange->TakeBody();
    transfer.verifyingBytes = body.size();
    transfer.exchange.reset();
    const std::filesystem::path folder = m_settings.cacheFolder;
    // Only values cross to the worker: the bytes, the catalogue entry and the folder.
    transfer.verifying = std::async(std::launch::async, [bundle, status, body = std::move(body), folder]() -> std::optional<ContentFailure> {
        if (body.size() != bundle.size || Crc32(body) != bundle.crc32) {
            return ContentFailure{FailureKind::DataProcessingError, status, "CRC Mismatch: " + bundle.key, bundle.key};
        }
        if (!WriteFileAtomic(folder / bundle.key, body) || !WriteFileAtomic(folder / (bundle.key + ".hash"), Hex(bundle.crc32))) {
            return ContentFailure{FailureKind::DataProcessingError, 0, "could not write the cache", bundle.key};
        }
        return std::nullopt;
    });
}

void ContentSystem::StepDownload(DownloadOperation& download) {
    bool allDone = true;
    for (DownloadOperation::Transfer& transfer : download.m_transfers) {
        if (transfer.done) continue;
        if (transfer.exchange) {
            if (!transfer.exchange->IsDone()) {
                allDone = false;
                continue;
            }
            if (!Succeeded(*transfer.exchange)) {
                const ContentFailure failure = FromExchange(*transfer.exchange, transfer.bundle->key);
                transfer.exchange.reset();
                transfer.done = true;
                if (m_exceptionHook) m_exceptionHook(failure);
                if (!download.m_pendingFailure) download.m_pendingFailure = failure;
                continue;
            }
            StartVerify(transfer);
        }
        if (transfer.verifying.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            allDone = false;
            continue;
        }
        transfer.done = true;
        if (std::optional<ContentFailure> failure = transfer.verifying.get()) {
            if (m_exceptionHook) m_exceptionHook(*failure);
            if (!download.m_pendingFailure) download.m_pendingFailure = std::move(failure);
        } else {
            download.m_finishedBytes += transfer.bundle->size;
        }
    }
    if (!allDone) return;
    if (download.m_pendingFailure) {
        download.Fail(*download.m_pendingFailure);
    } else {
        download.Succeed();
    }
}

// Finds the asset's bundle on the main thread; none (the load already failed) for an address
// the catalogue lacks.
std::optional<ContentSystem::AssetRead> ContentSystem::PlanLoad(ContentLoad& load) {
    const AssetEntry* asset = m_catalogue ? m_catalogue->FindAsset(load.Key()) : nullptr;
    if (asset == nullptr) {
        if (m_exceptionHook) m_exceptionHook({FailureKind::InvalidKey, 0, "", load.Key()});
        load.Complete(nullptr);
        return std::nullopt;
    }
    const BundleEntry& bundle = *m_catalogue->FindBundle(asset->bundle);
    const std::string local = LocalPathFor(bundle);
    AssetRead read;
    read.bundleFile = local.empty() ? m_settings.cacheFolder / bundle.key : std::filesystem::path(local);
    read.entryPath = asset->path;
    read.address = asset->address;
    read.bundleKey = bundle.key;
    return read;
}

void ContentSystem::FinishLoad(ContentLoad& load, AssetRead& read) {
    if (!read.error.empty()) {
        if (m_exceptionHook) m_exceptionHook({FailureKind::DataProcessingError, 0, read.error, read.bundleKey});
        load.Complete(nullptr);
        return;
    }
    load.Complete(std::move(read.result));
}

void ContentSystem::StartLoad(const std::shared_ptr<ContentLoad>& load) {
    std::optional<AssetRead> plan = PlanLoad(*load);
    if (!plan) return;
    OnWorker<AssetRead>(
        [read = std::move(*plan)]() mutable {
            read.Run();
            return std::move(read);
        },
        [this, load](AssetRead& read) { FinishLoad(*load, read); });
}

void ContentSystem::CompleteLoad(ContentLoad& load) {
    std::optional<AssetRead> plan = PlanLoad(load);
    if (!plan) return;
    plan->Run();
    FinishLoad(load, *plan);
}

}  // namespace kiln::content
