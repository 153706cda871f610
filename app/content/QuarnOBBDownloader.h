#pragma once
// The first scene of a split build: makes sure the main expansion file is there (downloading
// it with a progress display when it is not), copies the files its extract list names out of
// the packaged streaming assets when that list is newer than the copy made before, and then
// loads the game's start scene once the app has been resumed after the downloader's transient
// activity. Off Android the start scene loads at wake. Log lines go to the engine's log; the
// download and extract lines only with their designers' flags. A download that gives up (its
// retries ran out, or the finished file never appears) ends the download task, is logged as an
// error and shown on the panel; the next resume of the app starts it again.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/content/ExpansionDownloader.h"
#include "app/content/StreamingAssetsExtractor.h"
#include "base/Event.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Task.h"

namespace kiln {
class GameObject;
class Image;
class Text;
}  // namespace kiln

namespace pitlune {

class QuarnOBBDownloader final : public kiln::Component {
public:
    static constexpr const char* k_sExtractListFile = StreamingAssetsExtractor::k_sExtractListFile;
    static inline base::Event<> StartGameEvent;

    // Designers'.
    bool m_DownloadLogging = false;
    bool m_ExtractLogging = false;
    std::string m_startSceneName;
    kiln::Ref<kiln::GameObject> Panel;
    kiln::Ref<kiln::Image> ProgressBar;  // a filled image: the fill is the progress (0..100)
    kiln::Ref<kiln::Text> PercentageCompleteText;
    kiln::Ref<kiln::Text> ProgressFractionText;
    kiln::Ref<kiln::Text> DownloadSpeedText;
    kiln::Ref<kiln::Text> TimeRemainingText;

    // Set before the component wakes (the composition of a split build does it).
    std::shared_ptr<IExpansionDownloader> downloader;
    // Reads packaged streaming assets from the main expansion file at this path; the zip
    // source by default.
    std::function<StreamingAssetsExtractor::Source(const std::string& mainPath)> streamingAssets =
        [](const std::string& mainPath) { return StreamingAssetsExtractor::ZipSource(mainPath); };

    static bool IsUsingOBB() { return true; }
    bool IsDownloading() const { return m_bDownloading; }
    bool IsExtracting() const { return m_bExtracting; }
    bool IsWaitingForResume() const { return m_WaitingForResume; }
    // The download gave up (shown on the panel); the next resume of the app tries again.
    bool HasDownloadFailed() const { return m_downloadFailed; }

    // The shown text of a failed download, in the percentage label.
    static constexpr const char* kDownloadFailedText = "Download failed";
    // How long a finished download may take to show its file before it counts as failed.
    static constexpr double kFileWaitSeconds = 30.0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    void StartGame();
    void ExtractOBBStreamingAssets();
    void OnDownloadComplete();

private:
    kiln::Task DownloadTask();
    void DownloadLog(const std::string& line) const;
    void ExtractLog(const std::string& line) const;
    void ReportDownloadFailure(const std::string& reason);

    std::optional<std::string> m_expansionPath;
    bool m_bDownloading = false;
    bool m_bExtracting = false;
    bool m_WaitingForResume = false;
    bool m_downloadFailed = false;
    bool m_stopped = false;  // woke without external storage, or off Android
    std::optional<kiln::Coroutine> downloadRoutine;
    std::unique_ptr<StreamingAssetsExtractor> m_extractor;
};

}  // namespace pitlune
