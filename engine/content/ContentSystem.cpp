#include "engine/content/ContentSystem.h"


#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>

#include <zlib.h>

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

}  // namespace

// A fetched bundle checked and written to the cache while it arrives. The transport's
// receiving thread only copies the body's bytes into a buffer; the writer's own thread takes
// them from there into a running CRC32 and a temporary file beside the bundle (its name ends in
// ".part"), keeping up with the socket, so when the last byte is in only the check is left.
// Then, on the same thread: the size and CRC against the catalogue, the bundle's old hash file
// removed, and the file renamed over the bundle, which is the transfer's success
// (a bundle is read from the page cache as soon as it has its name). After that the file and
// the folder are flushed and the hash file is written (durably). The hash file is what makes a
// cached bundle count on a later start, so after a crash the cache never counts half a bundle,
// and no hash file stands for a bundle that is not whole. The system keeps a writer that is
// still flushing and counts its bundle as cached meanwhile. A bundle that fails its check, a
// failed or cancelled transfer and a status other than 2xx leave the cache as it was (the
// temporary file is removed).
//
// Asset reads asked for while the bundle is on its way wait here: once the bundle is in the
// cache, the writer's thread hands them to the system's worker at once (through `post`), so a
// load can end in the frame its download does. When the bundle does not arrive, the main
// thread takes them back (TakeWaitingReads) and starts them after it has reported the failure.
class BundleWriter final : public pitlune::platform::HttpBodySink {
public:
    using Post = std::function<void(std::function<void()>)>;
    using FlushHook = std::function<void(const std::string& bundleKey)>;

    BundleWriter(BundleEntry bundle, std::filesystem::path folder, Post post, FlushHook beforeFlush)
        : m_bundle(std::move(bundle)), m_folder(std::move(folder)), m_post(std::move(post)), m_beforeFlush(std::move(beforeFlush)) {
        static std::atomic<uint64_t> serial{0};
        // Its own name: two downloads of one bundle at once never write into one file.
        m_temporary = m_folder / (m_bundle.key + "." + std::to_string(++serial) + ".part");
        m_result = m_outcome.get_future();
        m_thread = std::thread([this] { Run(); });
    }
    ~BundleWriter() override {
        // A transfer that never ended (cancelled) leaves no file behind; a check under way
        // finishes first (bounded file work).
        {
            std::lock_guard guard(m_lock);
            m_abandoned = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    // The receiving thread: the bytes wait for the writer's thread.
    void OnBody(std::string_view bytes) override {
        {
            std::lock_guard guard(m_lock);
            m_incoming.append(bytes);
        }
        m_wake.notify_one();
    }
    void OnEnd(int curlCode, long status) override {
        {
            std::lock_guard guard(m_lock);
            m_ended = true;
            m_kept = curlCode == 0 && status >= 200 && status <= 299;  // otherwise the exchange reports it
            m_status = status;
        }
        m_wake.notify_one();
    }

    // Main thread. Keeps a read until the bundle is in the cache; false when it is too late to
    // wait (the bundle is there already, or its fetch has failed): the caller reads at once.
    bool AddWaitingRead(std::function<void()> job) {
        std::lock_guard guard(m_lock);
        if (m_closed) return false;
        m_waitingReads.push_back(std::move(job));
        return true;
    }
    // Main thread, once the bundle has failed to arrive: the reads that were waiting for it.
    std::vector<std::function<void()>> TakeWaitingReads() { return CloseWaitingReads(); }

    // The check's outcome once a transfer that succeeded has ended (its failure, or none).
    std::future<std::optional<ContentFailure>>& Result() { return m_result; }
    const std::filesystem::path& TemporaryPath() const { return m_temporary; }
    const BundleEntry& Bundle() const { return m_bundle; }
    // After a success: whether the bundle is on the disk with its hash file yet.
    bool Flushing() const { return m_flush.load() == Flush::pending; }
    bool FlushFailed() const { return m_flush.load() == Flush::failed; }

private:
    enum class Flush { pending, done, failed };

    std::vector<std::function<void()>> CloseWaitingReads() {
        std::lock_guard guard(m_lock);
        m_closed = true;
        return std::exchange(m_waitingReads, {});
    }

    // The writer's thread: everything below but the shared fields under m_lock is its own.
    // The bytes go through the durable file writer, which renames the file over the bundle
    // when published and, on commit, flushes the file and the folder; dropped unpublished, it
    // removes the temporary file.
    void Run() {
        std::optional<base::DurableFileWriter> file;
        try {
            base::DurableWriteOptions options;
            options.tempPath = m_temporary;
            // No write-back started piece by piece: it costs this thread as much time as the
            // writes, and the flush it shortens comes after the success.
            options.startWriteBack = false;
            file.emplace(m_folder / m_bundle.key, options);
        } catch (const std::exception&) {
            // Reported as a failed cache write once the transfer has ended.
        }
        uint64_t received = 0;
        uLong crc = crc32(0L, Z_NULL, 0);
        std::string bytes;
        bool ended = false;
        bool kept = false;
        long status = 0;
        while (true) {
            bytes.clear();
            {
                std::unique_lock guard(m_lock);
                m_wake.wait(guard, [&] { return m_abandoned || m_ended || !m_incoming.empty(); });
                if (m_abandoned) break;
                bytes.swap(m_incoming);  // the two buffers take turns, so neither grows again
                ended = m_ended && m_incoming.empty();
                kept = m_kept;
                status = m_status;
            }
            received += bytes.size();
            if (received <= m_bundle.size && !bytes.empty()) {  // a longer body fails its check at the end
                crc = crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
                if (file) file->Append(bytes);
            }
            if (ended) break;
        }
        if (!ended || !kept) return;  // cancelled, failed or not 2xx: nothing is kept
        if (received != m_bundle.size || static_cast<uint32_t>(crc) != m_bundle.crc32) {
            file.reset();
            m_outcome.set_value(ContentFailure{FailureKind::DataProcessingError, status, "CRC Mismatch: " + m_bundle.key, m_bundle.key});
            return;
        }
        // The checked bundle takes its name in the cache at once, so the reads waiting for it
        // and the download's success need not wait for the disk. It counts as cached on a
        // later start only once its hash file is there, and that is written after the bundle
        // and its name have been flushed: a crash before then leaves a bundle with no hash
        // file, which is fetched again. An older copy's hash file goes first, so that no hash
        // file ever stands for bytes other than those it names.
        const std::filesystem::path hashFile = m_folder / (m_bundle.key + ".hash");
        bool published = file.has_value();
        try {
            if (published) {
                std::filesystem::remove(hashFile);
                file->Publish();
            }
        } catch (const std::exception&) {
            published = false;
        }
        if (!published) {
            m_outcome.set_value(ContentFailure{FailureKind::DataProcessingError, 0, "could not write the cache", m_bundle.key});
            return;
        }
        for (auto& job : CloseWaitingReads()) m_post(std::move(job));
        m_outcome.set_value(std::nullopt);
        if (m_beforeFlush) m_beforeFlush(m_bundle.key);
        bool durable = true;
        try {
            file->Commit();
        } catch (const std::exception&) {
            durable = false;
        }
        durable = durable && WriteFileAtomic(hashFile, Hex(m_bundle.crc32));
        m_flush.store(durable ? Flush::done : Flush::failed);
    }

    const BundleEntry m_bundle;
    const std::filesystem::path m_folder;
    std::filesystem::path m_temporary;
    const Post m_post;
    const FlushHook m_beforeFlush;
    std::promise<std::optional<ContentFailure>> m_outcome;
    std::future<std::optional<ContentFailure>> m_result;

    std::mutex m_lock;  // guards the fields below
    std::condition_variable m_wake;
    std::string m_incoming;
    bool m_ended = false;
    bool m_kept = false;
    long m_status = 0;
    bool m_abandoned = false;
    bool m_closed = false;  // waiting reads are no longer kept
    std::vector<std::function<void()>> m_waitingReads;
    std::atomic<Flush> m_flush{Flush::pending};

    std::thread m_thread;  // last: starts once the members above exist
};

namespace {

bool IsRemote(const std::string& id) { return id.starts_with("http://") || id.starts_with("https://"); }

// Expands "{Name}" placeholders from `set`, then `fixed`; unknown names stay as they are.
std::string Expand(const std::string& text, const std::map<std::string, std::string>& set,
                   const std::map<std::string, std::string>& fixed) {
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
        const auto found = set.find(name);
        const auto constant = fixed.find(name);
        if (found != set.end()) {
            out += found->second;
        } else if (constant != fixed.end()) {
            out += constant->second;
        } else {
            out += text.substr(open, close - open + 1);
        }
        pos = close + 1;
    }
    return out;
}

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
            // A bundle not written yet (its download failed, or none was asked for) is told
            // apart from one that lacks the entry.
            if (!present) throw BundleError("bundle " + bundleKey + " is not on the device");
            std::optional<std::string> entry = ReadBundleFileEntry(bundleFile, entryPath);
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

struct ContentSystem::WorkerGate {
    std::mutex lock;
    WorkerThread* worker = nullptr;
    void Post(std::function<void()> job) {
        std::lock_guard guard(lock);
        if (worker != nullptr) worker->Post(std::move(job));
    }
};

struct ContentSystem::EarlyTransfers {
    struct Entry {
        std::string bundleKey;
        std::shared_ptr<pitlune::platform::HttpExchange> exchange;
        std::shared_ptr<BundleWriter> writer;
    };
    std::mutex lock;  // the worker adds, the main thread takes
    bool closed = false;  // the system is going: nothing more is started
    std::vector<Entry> entries;

    bool Has(const std::string& bundleKey) {
        std::lock_guard guard(lock);
        return FindLocked(bundleKey) != entries.end();
    }
    std::optional<Entry> Take(const std::string& bundleKey) {
        std::lock_guard guard(lock);
        const auto found = FindLocked(bundleKey);
        if (found == entries.end()) return std::nullopt;
        Entry entry = std::move(*found);
        entries.erase(found);
        return entry;
    }
    std::vector<Entry>::iterator FindLocked(const std::string& bundleKey) {
        return std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.bundleKey == bundleKey; });
    }
};

// The catalogue's reply as it arrives; once whole (and 2xx) it goes to the worker at once.
class CatalogueReader final : public pitlune::platform::HttpBodySink {
public:
    explicit CatalogueReader(std::function<void(std::string)> handOff) : m_handOff(std::move(handOff)) {}
    void OnBody(std::string_view bytes) override { m_body.append(bytes); }
    void OnEnd(int curlCode, long status) override {
        if (curlCode == 0 && status >= 200 && status <= 299) m_handOff(std::move(m_body));
    }

private:
    std::function<void(std::string)> m_handOff;
    std::string m_body;
};

template <typename Result>
void ContentSystem::OnWorker(std::function<Result()> work, std::function<void(Result&)> apply) {
    ++m_inFlight;
    m_worker->Post(MakeJob<Result>(std::move(work), std::move(apply)));
}

template <typename Result>
std::function<void()> ContentSystem::MakeJob(std::function<Result()> work, std::function<void(Result&)> apply) {
    std::weak_ptr<bool> alive = m_alive;
    MainThreadPoster poster = m_poster;
    std::shared_ptr<Mailbox> mailbox = m_mailbox;
    return [this, work = std::move(work), apply = std::move(apply), alive, poster = std::move(poster), mailbox]() mutable {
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
    };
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
      m_gate(std::make_shared<WorkerGate>()),
      m_early(std::make_shared<EarlyTransfers>()),
      m_worker(std::make_unique<WorkerThread>()) {
    m_gate->worker = m_worker.get();
    std::error_code ignored;
    std::filesystem::create_directories(m_settings.cacheFolder, ignored);
}

ContentSystem::~ContentSystem() {
    // Results still on their way find the system gone; work not started is dropped, and the
    // worker's current job (bounded file work) ends before the members it never touches go.
    m_alive.reset();
    {
        std::lock_guard guard(m_gate->lock);
        m_gate->worker = nullptr;  // a catalogue coming in now is dropped
    }
    m_worker->DropPending();
    for (const auto& download : m_downloads) {
        for (auto& transfer : download->m_transfers) {
            if (transfer.exchange && !transfer.exchange->IsDone()) {
                m_transport->Cancel(transfer.exchange);
                transfer.writer.reset();  // its temporary file goes once the transport lets go of it too
            }
        }
    }
    for (const auto& pending : m_pendingCatalogues) {
        if (!pending.exchange->IsDone()) m_transport->Cancel(pending.exchange);
    }
    // Early transfers no download took over: cancelled like the others (a worker job reading a
    // catalogue now finds the list closed and starts none).
    std::vector<EarlyTransfers::Entry> early;
    {
        std::lock_guard guard(m_early->lock);
        m_early->closed = true;
        early.swap(m_early->entries);
    }
    for (auto& entry : early) {
        if (!entry.exchange->IsDone()) m_transport->Cancel(entry.exchange);
        entry.writer.reset();
    }
}

std::string ContentSystem::EvaluateString(const std::string& text) const {
    return Expand(text, m_properties, m_settings.fixedProperties);
}

std::filesystem::path ContentSystem::HashFilePath() const {
    return m_settings.cacheFolder / ("catalog_" + m_settings.catalogueName + ".hash");
}

std::shared_ptr<ContentOperation> ContentSystem::InitializeAsync(EarlyFetch early) {
    auto operation = std::make_shared<ContentOperation>();
    pitlune::platform::HttpRequestSpec spec;
    spec.url = EvaluateString(m_settings.catalogueUrl);
    // Parsed and written to the cache on the worker as soon as it has come in; the catalogue
    // is taken on the main thread. A failed fetch is reported by the Step that sees it.
    struct Parsed {
        std::optional<Catalogue> catalogue;
        std::string error;
    };
    auto body = std::make_shared<std::string>();
    // Bundles fetched early need a transport any thread may start transfers on.
    if (!m_transport->Settings().receiveOnWorker) early.keys.clear();
    // A bundle this system has just written is cached though its hash file may not be on the
    // disk yet, which is all the worker can see.
    for (const auto& writer : m_flushing) early.skippedBundles.push_back(writer->Bundle().key);
    std::function<void()> job = MakeJob<Parsed>(
        [this, body, json = m_settings.cacheFolder / ("catalog_" + m_settings.catalogueName + ".json"), hash = HashFilePath(),
         early = std::move(early), properties = m_properties] {
            Parsed parsed;
            try {
                parsed.catalogue = ParseCatalogue(*body);
                // Before the cache writes: the transfers are what the owner waits for.
                if (!early.keys.empty()) StartEarly(*parsed.catalogue, early, properties);
                WriteFileAtomic(json, *body);
                WriteFileAtomic(hash, parsed.catalogue->hash);
            } catch (const CatalogueError& e) {
                parsed.catalogue.reset();
                parsed.error = e.what();
            }
            return parsed;
        },
        [this, operation](Parsed& parsed) {
            if (!parsed.catalogue) {
                FailOperation(*operation, {FailureKind::DataProcessingError, 0, parsed.error, kRemoteCatalogueHashKey});
            } else {
                m_catalogue = std::move(parsed.catalogue);
                operation->Succeed();
            }
            CatalogueSettled();
        });
    spec.bodySink = std::make_shared<CatalogueReader>([gate = m_gate, body, job = std::move(job)](std::string text) mutable {
        *body = std::move(text);
        gate->Post(std::move(job));
    });
    ++m_inFlight;  // until its result (or its failure) is back
    ++m_cataloguesComing;
    m_pendingCatalogues.push_back({operation, m_transport->Start(spec)});
    return operation;
}

bool ContentSystem::AfterCatalogue(std::function<void()> answer) {
    if (m_catalogue || m_cataloguesComing == 0) return false;
    m_afterCatalogue.push_back(std::move(answer));
    return true;
}

void ContentSystem::CatalogueSettled() {
    --m_cataloguesComing;
    if (!m_catalogue && m_cataloguesComing > 0) return;  // another fetch may still bring one
    std::vector<std::function<void()>> answers;
    answers.swap(m_afterCatalogue);
    for (const auto& answer : answers) answer();
}

// The worker, with the catalogue just read: starts the transfers of the bundles the early keys
// need that are neither skipped, cached nor already being fetched early, when they fit in the
// free storage the owner gave. Touches only the settings, the transport (which takes transfers
// from any thread in this mode) and the early list.
void ContentSystem::StartEarly(const Catalogue& catalogue, const EarlyFetch& early,
                               const std::map<std::string, std::string>& properties) {
    std::vector<const BundleEntry*> wanted;
    uint64_t bytes = 0;
    for (const std::string& key : early.keys) {
        const auto needed = catalogue.Dependencies(key);
        if (!needed) continue;  // an unknown key fails when the owner asks for it
        for (const BundleEntry* bundle : *needed) {
            if (std::find(wanted.begin(), wanted.end(), bundle) != wanted.end()) continue;
            const bool skipped = std::any_of(early.skippedBundles.begin(), early.skippedBundles.end(),
                                             [&](const std::string& name) { return SameBundleKey(name, bundle->key); });
            if (skipped || !IsRemote(Expand(bundle->internalId, properties, m_settings.fixedProperties)) ||
                IsCachedIn(m_settings.cacheFolder, *bundle)) {
                continue;
            }
            wanted.push_back(bundle);
            bytes += bundle->size;
        }
    }
    if (wanted.empty() || bytes > early.freeBytes) return;
    std::lock_guard guard(m_early->lock);
    if (m_early->closed) return;
    for (const BundleEntry* bundle : wanted) {
        if (m_early->FindLocked(bundle->key) != m_early->entries.end()) continue;
        pitlune::platform::HttpRequestSpec spec;
        spec.url = Expand(bundle->internalId, properties, m_settings.fixedProperties);
        spec.acceptGzip = false;
        auto writer = NewWriter(*bundle);
        spec.bodySink = writer;
        m_early->entries.push_back({bundle->key, m_transport->Start(spec), std::move(writer)});
    }
}

std::optional<ContentFailure> ContentSystem::InvalidKey(const std::string& key) const {
    if (!m_catalogue || !m_catalogue->Dependencies(key)) return ContentFailure{FailureKind::InvalidKey, 0, "", key};
    return std::nullopt;
}

std::shared_ptr<LocationsOperation> ContentSystem::LoadResourceLocationsAsync(const std::string& key) {
    auto operation = std::make_shared<LocationsOperation>();
    if (AfterCatalogue([this, operation, key] { FillLocations(*operation, key); })) return operation;
    FillLocations(*operation, key);  // the answer is known now: a caller waiting for it goes on in this frame
    return operation;
}

void ContentSystem::FillLocations(LocationsOperation& operation, const std::string& key) const {
    if (m_catalogue) {
        for (const AssetEntry& asset : m_catalogue->assets) {
            const bool match = asset.address == key || std::find(asset.labels.begin(), asset.labels.end(), key) != asset.labels.end();
            if (!match) continue;
            operation.Result.push_back({asset.address, asset.address, asset.bundle + "/" + asset.path, false});
        }
    }
    operation.Succeed();
}

std::string ContentSystem::LocalPathFor(const BundleEntry& bundle) const {
    if (!m_transform) return {};
    const std::string id = EvaluateString(m_transform({bundle.key, bundle.key, bundle.internalId, true}));
    return IsRemote(id) || id == EvaluateString(bundle.internalId) ? std::string() : id;
}

std::shared_ptr<BundleWriter> ContentSystem::NewWriter(const BundleEntry& bundle) const {
    return std::make_shared<BundleWriter>(bundle, m_settings.cacheFolder,
                                          [gate = m_gate](std::function<void()> job) { gate->Post(std::move(job)); },
                                          m_settings.beforeFlush);
}

bool ContentSystem::IsCached(const BundleEntry& bundle) const {
    for (const auto& writer : m_flushing) {
        const BundleEntry& written = writer->Bundle();
        if (written.key == bundle.key && written.size == bundle.size && written.crc32 == bundle.crc32 && !writer->FlushFailed()) return true;
    }
    return IsCachedIn(m_settings.cacheFolder, bundle);
}

bool ContentSystem::IsCachedIn(const std::filesystem::path& folder, const BundleEntry& bundle) {
    const std::filesystem::path file = folder / bundle.key;
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size != bundle.size) return false;
    const std::optional<std::string> hash = ReadFile(folder / (bundle.key + ".hash"));
    return hash && *hash == Hex(bundle.crc32);
}

std::shared_ptr<SizeOperation> ContentSystem::GetDownloadSizeAsync(const std::string& key) {
    auto operation = std::make_shared<SizeOperation>();
    // Answered from the catalogue and the cache's hash files now, so it ends before returning.
    if (AfterCatalogue([this, operation, key] { FillSize(*operation, key); })) return operation;
    FillSize(*operation, key);
    return operation;
}

void ContentSystem::FillSize(SizeOperation& operation, const std::string& key) {
    if (auto failure = InvalidKey(key)) {
        FailOperation(operation, *failure);
        return;
    }
    const std::vector<const BundleEntry*> needed = *m_catalogue->Dependencies(key);
    for (const BundleEntry* bundle : needed) {
        // A bundle fetched early counts as still to download, even once it is in the cache.
        if (LocalPathFor(*bundle).empty() && (m_early->Has(bundle->key) || !IsCached(*bundle))) operation.Result += bundle->size;
    }
    operation.Succeed();
}

std::shared_ptr<DownloadOperation> ContentSystem::DownloadDependenciesAsync(const std::string& key) {
    auto operation = std::make_shared<DownloadOperation>();
    if (AfterCatalogue([this, operation, key] { StartDownload(operation, key); })) return operation;
    StartDownload(operation, key);
    return operation;
}

void ContentSystem::StartDownload(const std::shared_ptr<DownloadOperation>& operation, const std::string& key) {
    if (auto failure = InvalidKey(key)) {
        m_dueActions.push_back([this, operation, failure = *failure] { FailOperation(*operation, failure); });
        return;
    }
    const std::vector<const BundleEntry*> needed = *m_catalogue->Dependencies(key);
    for (const BundleEntry* bundle : needed) {
        DownloadOperation::Transfer transfer;
        transfer.bundle = *bundle;
        transfer.localPath = LocalPathFor(*bundle);
        operation->m_total += bundle->size;
        std::optional<EarlyTransfers::Entry> early = transfer.localPath.empty() ? m_early->Take(bundle->key) : std::nullopt;
        if (early) {
            // Started when the catalogue was read: this download takes it over as it stands.
            transfer.exchange = std::move(early->exchange);
            transfer.writer = std::move(early->writer);
        } else if (!transfer.localPath.empty() || IsCached(*bundle)) {
            transfer.done = true;
            operation->m_cachedAtStart += bundle->size;
        } else {
            pitlune::platform::HttpRequestSpec spec;
            spec.url = EvaluateString(bundle->internalId);
            spec.acceptGzip = false;
            transfer.writer = NewWriter(*bundle);
            spec.bodySink = transfer.writer;
            transfer.exchange = m_transport->Start(spec);
        }
        operation->m_transfers.push_back(std::move(transfer));
    }
    m_downloads.push_back(operation);
}

std::shared_ptr<ContentOperation> ContentSystem::CleanBundleCache() {
    auto operation = std::make_shared<ContentOperation>();
    std::vector<std::string> listed;
    if (m_catalogue) {
        for (const BundleEntry& bundle : m_catalogue->bundles) listed.push_back(bundle.key);
    }
    // Bundles being written now keep their temporary files; any other is a leftover.
    for (const auto& download : m_downloads) {
        for (const auto& transfer : download->m_transfers) {
            if (transfer.writer && !transfer.done) listed.push_back(transfer.writer->TemporaryPath().filename().string());
        }
    }
    {
        std::lock_guard guard(m_early->lock);
        for (const auto& entry : m_early->entries) listed.push_back(entry.writer->TemporaryPath().filename().string());
    }
    // Bundles still being flushed stay with the hash files they are about to get.
    for (const auto& writer : m_flushing) listed.push_back(writer->Bundle().key);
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
    // the next Step (once a first catalogue on its way is in), where it fails or finds the
    // catalogue that has come in meanwhile.
    // A read whose bundle is being fetched waits until the bundle is in the cache; one whose
    // bundle is neither here nor coming fails with "not on the device".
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
    std::optional<AssetRead> plan = PlanLoad(*load);
    if (!plan) return ContentHandle(load);
    if (FetchingWriter(plan->bundleKey) != nullptr) {
        // Its bytes are not all here, and the main thread does not wait for them: the caller
        // asks again once the download has ended (or loads with LoadAssetAsync, which waits).
        plan->error = "bundle " + plan->bundleKey + " is still being downloaded";
    } else {
        plan->Run();
    }
    FinishLoad(*load, *plan);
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
            --m_inFlight;
            FailOperation(*pending.operation, FromExchange(*pending.exchange, kRemoteCatalogueHashKey));
            CatalogueSettled();
        }
        // A whole reply went to the worker when it came in; its result completes the operation.
    }

    std::vector<std::function<void()>> actions;
    std::swap(actions, m_dueActions);
    for (const auto& action : actions) action();

    for (const auto& download : m_downloads) StepDownload(*download);
    StartEarlyWaitingReads();
    std::erase_if(m_downloads, [](const auto& download) { return download->IsDone(); });
    std::erase_if(m_flushing, [](const auto& writer) { return !writer->Flushing(); });

    // Loads of addresses the catalogue did not know wait while a first catalogue is on its way.
    if (!m_catalogue && m_cataloguesComing > 0) return;
    std::vector<std::shared_ptr<ContentLoad>> loads;
    std::swap(loads, m_pendingLoads);
    for (const auto& load : loads) StartLoad(load);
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
                const ContentFailure failure = FromExchange(*transfer.exchange, transfer.bundle.key);
                transfer.exchange.reset();
                transfer.done = true;
                if (m_exceptionHook) m_exceptionHook(failure);
                if (!download.m_pendingFailure) download.m_pendingFailure = failure;
                StartWaitingReads(*transfer.writer);  // after the failure is reported, as if asked for now
                transfer.writer.reset();              // kept nothing
                continue;
            }
            // The writer heard the end before the exchange was done: its check is under way.
            transfer.verifyingBytes = transfer.exchange->BytesReceived();
            transfer.exchange.reset();
        }
        std::future<std::optional<ContentFailure>>& result = transfer.writer->Result();
        if (result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            allDone = false;
            continue;
        }
        transfer.done = true;
        std::optional<ContentFailure> outcome = result.get();
        std::shared_ptr<BundleWriter> writer = std::move(transfer.writer);
        if (std::optional<ContentFailure> failure = std::move(outcome)) {
            if (m_exceptionHook) m_exceptionHook(*failure);
            if (!download.m_pendingFailure) download.m_pendingFailure = std::move(failure);
            StartWaitingReads(*writer);
        } else {
            download.m_finishedBytes += transfer.bundle.size;
            if (writer->Flushing()) m_flushing.push_back(std::move(writer));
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

std::function<void()> ContentSystem::LoadJob(const std::shared_ptr<ContentLoad>& load, AssetRead plan) {
    return MakeJob<AssetRead>(
        [read = std::move(plan)]() mutable {
            read.Run();
            return std::move(read);
        },
        [this, load](AssetRead& read) { FinishLoad(*load, read); });
}

void ContentSystem::StartLoad(const std::shared_ptr<ContentLoad>& load) {
    std::optional<AssetRead> plan = PlanLoad(*load);
    if (!plan) return;
    BundleWriter* writer = FetchingWriter(plan->bundleKey);
    std::function<void()> job = LoadJob(load, std::move(*plan));
    ++m_inFlight;
    if (writer == nullptr || !writer->AddWaitingRead(job)) m_worker->Post(std::move(job));
}

BundleWriter* ContentSystem::FetchingWriter(const std::string& bundleKey) const {
    for (const auto& download : m_downloads) {
        for (const auto& transfer : download->m_transfers) {
            if (!transfer.done && transfer.writer && transfer.bundle.key == bundleKey) return transfer.writer.get();
        }
    }
    // An early transfer no download has taken over yet: the Step that sees it end starts the
    // reads it still holds (StartEarlyWaitingReads).
    std::lock_guard guard(m_early->lock);
    const auto found = m_early->FindLocked(bundleKey);
    return found != m_early->entries.end() ? found->writer.get() : nullptr;
}

void ContentSystem::StartEarlyWaitingReads() {
    std::vector<std::shared_ptr<BundleWriter>> ended;
    {
        std::lock_guard guard(m_early->lock);
        for (const auto& entry : m_early->entries) {
            if (!entry.exchange->IsDone()) continue;
            // A transfer that succeeded has handed its reads on once its bundle was written,
            // or holds them until its check has failed.
            if (Succeeded(*entry.exchange) && entry.writer->Result().wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
            ended.push_back(entry.writer);
        }
    }
    for (const auto& writer : ended) StartWaitingReads(*writer);
}

void ContentSystem::StartWaitingReads(BundleWriter& writer) {
    for (auto& job : writer.TakeWaitingReads()) m_worker->Post(std::move(job));
}


}  // namespace kiln::content
