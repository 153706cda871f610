#pragma once
// The client's content system: a JSON catalogue fetched from the content server, zip bundles
// downloaded on the shared HTTP transport into a cache folder (each bundle beside a ".hash" file
// holding its CRC32, so a later start knows what is current), assets loaded from bundle
// entries. Nothing blocks. The size and location queries are answered from the catalogue and
// end before they return; every other operation finishes in a later Step, which the owner calls
// once a frame (or, for work on the worker, where the poster hands its result back). Failures
// are sorted into kinds (connection, data processing with "CRC Mismatch", protocol status,
// invalid key) and handed to the exception hook as well as to the operation.
//
// The file work runs on the system's worker thread: the catalogue's parse and cache writes,
// asset loads (a load reads its entry from the bundle file, from the call on when the catalogue
// knows the address), the cache cleaning. The catalogue's reply is handed to the worker as soon
// as it has come in, on the transport's receiving thread, so it need not wait for a Step; the
// worker then starts at once the transfers of the bundles the owner named with InitializeAsync
// (EarlyFetch), which the owner's downloads take over. A
// fetched bundle is checked and written to the cache as its bytes arrive, on a thread of its
// own, and an asset load asked for while its bundle is on its way (a download's, or an early
// transfer no download has taken over yet) reads it as soon as the bundle is in the cache
// (after the failure is reported, when it does not arrive). Loads never fetch: a load of a
// bundle that is neither on the device nor on its way fails at once, saying the bundle is not
// on the device (the owner downloads first, where the room on the device is checked). Results
// come back to the main thread through the poster the owner sets (the client's main-thread
// executor, or the driver that steps it), or, without one, at the start of the next Step;
// either way in the order the work was started (a load that waited for its bundle counts as
// started when the bundle came in). Queries, downloads and loads asked for before the first
// catalogue is in wait for it while it is on its way, and are answered from it (or, when it
// cannot be fetched, as without a catalogue).
//
// Load paths may hold runtime-property placeholders ("{Environment}") that are expanded when a
// bundle is fetched; a location transform can send a bundle to a local file instead (bundles
// that ship inside the app).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/AsyncOperation.h"
#include "engine/ContentHandle.h"
#include "engine/content/ContentCatalogue.h"
#include "platform/http/HttpTransport.h"

namespace kiln::content {

enum class FailureKind { ConnectionError, DataProcessingError, ProtocolError, InvalidKey, General };

struct ContentFailure {
    FailureKind kind = FailureKind::General;
    long responseCode = 0;
    std::string error;       // "CRC Mismatch" for a bundle whose bytes do not match the catalogue
    std::string primaryKey;  // the failed location's primary key
    std::string What() const;
};

struct ResourceLocation {
    std::string text;        // its text form: the address, or the bundle key
    std::string primaryKey;
    std::string internalId;  // a bundle's load path (placeholders kept); an asset's "bundle/path"
    bool isAssetBundle = false;
};

class ContentOperation : public AsyncOperation {
public:
    const std::optional<ContentFailure>& Failure() const { return m_failure; }
    void Succeed() { Finish(Status::Succeeded); }
    void Fail(ContentFailure failure);

private:
    std::optional<ContentFailure> m_failure;
};

class SizeOperation final : public ContentOperation {
public:
    uint64_t Result = 0;
};

class LocationsOperation final : public ContentOperation {
public:
    std::vector<ResourceLocation> Result;
};

class BundleWriter;

class DownloadOperation final : public ContentOperation {
public:
    uint64_t TotalBytes() const { return m_total; }
    // Bytes fetched so far, counting bundles already in the cache at the start as fetched.
    uint64_t DownloadedBytes() const;
    // The bundles that were in the cache (or ship with the app) when it was asked for; bytes a
    // transfer it took over had fetched by then count as fetched, not as cached.
    uint64_t CachedAtStartBytes() const { return m_cachedAtStart; }
    std::string StatusName() const;

private:
    friend class ContentSystem;
    struct Transfer {
        // A copy: a catalogue fetched again while the transfer runs replaces the one it came from.
        BundleEntry bundle;
        std::shared_ptr<pitlune::platform::HttpExchange> exchange;
        std::string localPath;  // a shipped bundle: read from here, nothing fetched
        // Checks the bundle and writes it to the cache while it arrives; its last flushes run
        // once the transfer has ended (the bytes count as fetched meanwhile).
        std::shared_ptr<BundleWriter> writer;
        uint64_t verifyingBytes = 0;
        bool done = false;
    };
    std::vector<Transfer> m_transfers;
    uint64_t m_total = 0;
    uint64_t m_cachedAtStart = 0;
    uint64_t m_finishedBytes = 0;
    std::optional<ContentFailure> m_pendingFailure;  // the first failed bundle, reported when all end
};

struct ContentSettings {
    std::string catalogueUrl;          // may hold placeholders
    std::string catalogueName;         // names the hash file: "catalog_" + name + ".hash"
    std::filesystem::path cacheFolder; // bundles and hash files
    // Properties of the installation (the content server's root, the app's own folders) that
    // ClearCachedValues keeps.
    std::map<std::string, std::string> fixedProperties;
    // Called on a bundle writer's own thread once its bundle is in the cache (the download has
    // succeeded) and before it is flushed to the disk and given its hash file; tests hold the
    // flush here.
    std::function<void(const std::string& bundleKey)> beforeFlush = {};
};

// Bundles the owner already knows it will download once the catalogue is in (the boot's
// first entries): on a transport that receives on its own thread, the system's worker starts
// their transfers as soon as it has read the catalogue, before the owner's next frame sees it.
// A later DownloadDependenciesAsync that needs such a bundle takes its transfer over (it is
// fetched once); until then the size queries still count it as not in the cache. Nothing is
// started early when the bundles the keys need (those neither cached nor skipped) come to more
// than `freeBytes`, so a device short of room takes the owner's own path (clean, then ask).
struct EarlyFetch {
    std::vector<std::string> keys;           // addresses or labels, as DownloadDependenciesAsync takes them
    std::vector<std::string> skippedBundles; // bundle keys never fetched early (case-insensitive): shipped ones
    uint64_t freeBytes = 0;                  // the device's free storage when asked
};

class WorkerThread;

class ContentSystem final : public IContentCatalogue {
public:
    using LocationTransform = std::function<std::string(const ResourceLocation&)>;
    using ExceptionHook = std::function<void(const ContentFailure&)>;
    // Hands an action to the main thread; callable from any thread.
    using MainThreadPoster = std::function<void(std::function<void()>)>;

    ContentSystem(ContentSettings settings, std::shared_ptr<pitlune::platform::HttpTransport> transport);
    ~ContentSystem() override;

    // Runtime properties the load paths refer to; a set value hides a fixed one.
    void ClearCachedValues() { m_properties.clear(); }
    void SetPropertyValue(const std::string& name, const std::string& value) { m_properties[name] = value; }
    // Expands "{Name}" placeholders; unknown names stay as they are.
    std::string EvaluateString(const std::string& text) const;

    std::shared_ptr<ContentOperation> InitializeAsync(EarlyFetch early = {});
    bool IsInitialised() const { return m_catalogue.has_value(); }
    const Catalogue* GetCatalogue() const { return m_catalogue ? &*m_catalogue : nullptr; }

    std::shared_ptr<LocationsOperation> LoadResourceLocationsAsync(const std::string& key);
    std::shared_ptr<SizeOperation> GetDownloadSizeAsync(const std::string& key);
    std::shared_ptr<DownloadOperation> DownloadDependenciesAsync(const std::string& key);
    // Removes cached bundles (and their hash files) the catalogue no longer lists.
    std::shared_ptr<ContentOperation> CleanBundleCache();
    void SetInternalIdTransform(LocationTransform transform) { m_transform = std::move(transform); }
    void SetExceptionHook(ExceptionHook hook) { m_exceptionHook = std::move(hook); }
    // Where workers post their results; empty: the next Step takes them. A catalogue fetch
    // posts where the poster pointed when it was asked for.
    void SetMainThreadPoster(MainThreadPoster poster);
    // Work handed to the worker and not yet back on the main thread.
    std::size_t WorkInFlight() const { return m_inFlight; }

    ContentHandle LoadAssetAsync(const AssetReference& reference) override;
    // Loads from the bundles already on the device and finishes before returning (no network:
    // a bundle that is not here, or is still being downloaded, fails the load, saying which).
    ContentHandle LoadAssetNow(const AssetReference& reference);
    void Release(const ContentHandle& handle) override;
    std::size_t HeldCount() const { return m_held.size(); }
    uint64_t ReleaseCount() const { return m_releases; }

    // Moves every operation on; call once a frame.
    void Step();

    // The cached copy of a bundle when its hash file matches the catalogue, or when this
    // system has just written it and is still flushing it to the disk.
    bool IsCached(const BundleEntry& bundle) const;
    std::filesystem::path HashFilePath() const;

private:
    struct PendingCatalogue {
        std::shared_ptr<ContentOperation> operation;
        std::shared_ptr<pitlune::platform::HttpExchange> exchange;
    };
    std::string LocalPathFor(const BundleEntry& bundle) const;
    void StepDownload(DownloadOperation& download);
    void FailOperation(ContentOperation& operation, ContentFailure failure);
    // Runs `work` on the worker and `apply` with its result on the main thread (while the
    // system lives).
    template <typename Result>
    void OnWorker(std::function<Result()> work, std::function<void(Result&)> apply);
    // The worker's job for `work`, whose result goes back through the poster (or the mailbox)
    // to `apply` while the system lives. Callers count it in m_inFlight.
    template <typename Result>
    std::function<void()> MakeJob(std::function<Result()> work, std::function<void(Result&)> apply);
    void StartLoad(const std::shared_ptr<ContentLoad>& load);
    // While no catalogue is in and one is on its way, keeps `answer` until it is in (or its
    // fetch has failed) and returns true; otherwise returns false and `answer` is not kept.
    bool AfterCatalogue(std::function<void()> answer);
    // A catalogue fetch has ended (read or failed): the answers kept for it run.
    void CatalogueSettled();
    void FillLocations(LocationsOperation& operation, const std::string& key) const;
    void FillSize(SizeOperation& operation, const std::string& key);
    void StartDownload(const std::shared_ptr<DownloadOperation>& operation, const std::string& key);
    struct AssetRead;
    // The worker's job that reads `plan` and completes `load`; callers count it in m_inFlight.
    std::function<void()> LoadJob(const std::shared_ptr<ContentLoad>& load, AssetRead plan);
    // The writer of a bundle being fetched now, or null.
    BundleWriter* FetchingWriter(const std::string& bundleKey) const;
    // Starts the reads that waited for a bundle that did not arrive.
    void StartWaitingReads(BundleWriter& writer);
    std::optional<AssetRead> PlanLoad(ContentLoad& load);
    void FinishLoad(ContentLoad& load, AssetRead& read);
    // Starts the reads held by early transfers that ended without handing them on.
    void StartEarlyWaitingReads();
    struct Mailbox;
    // The worker, for threads other than the main one (the transport's receiving thread hands
    // it the catalogue); null once the system is going.
    struct WorkerGate;
    std::optional<ContentFailure> InvalidKey(const std::string& key) const;
    // Transfers the worker started as soon as it read the catalogue, by bundle key, until a
    // download takes them over.
    struct EarlyTransfers;
    static bool IsCachedIn(const std::filesystem::path& folder, const BundleEntry& bundle);
    // A writer for a transfer of `bundle` into the cache (any thread).
    std::shared_ptr<BundleWriter> NewWriter(const BundleEntry& bundle) const;
    void StartEarly(const Catalogue& catalogue, const EarlyFetch& early, const std::map<std::string, std::string>& properties);

    ContentSettings m_settings;
    std::shared_ptr<pitlune::platform::HttpTransport> m_transport;
    std::map<std::string, std::string> m_properties;
    std::optional<Catalogue> m_catalogue;
    std::vector<PendingCatalogue> m_pendingCatalogues;
    std::size_t m_cataloguesComing = 0;                // fetched or being read
    std::vector<std::function<void()>> m_afterCatalogue;  // answers kept until one is in
    std::vector<std::shared_ptr<ContentOperation>> m_dueNextStep;  // finished in the next Step
    std::vector<std::function<void()>> m_dueActions;
    std::vector<std::shared_ptr<DownloadOperation>> m_downloads;
    std::vector<std::shared_ptr<ContentLoad>> m_pendingLoads;
    std::vector<std::shared_ptr<ContentLoad>> m_held;
    LocationTransform m_transform;
    ExceptionHook m_exceptionHook;
    uint64_t m_releases = 0;
    MainThreadPoster m_poster;
    std::shared_ptr<Mailbox> m_mailbox;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::size_t m_inFlight = 0;
    std::shared_ptr<WorkerGate> m_gate;
    std::shared_ptr<EarlyTransfers> m_early;
    // Writers whose bundles are in the cache and still being flushed, with their hash files to
    // come; let go in the Step after they finish, so the main thread never waits on the disk.
    std::vector<std::shared_ptr<BundleWriter>> m_flushing;
    std::unique_ptr<WorkerThread> m_worker;  // last: joined before the members above go
};

}  // namespace kiln::content
