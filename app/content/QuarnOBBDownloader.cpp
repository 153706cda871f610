/*
 * Carries a split build from wake to the game's first scene as a chain spread over engine
 * callbacks. Start either goes straight to extraction or launches the download task, which itself
 * ends in extraction. Extraction leads to OnDownloadComplete, which raises a flag that
 * OnApplicationPause reads on a later resume to call StartGame. The downloading, failed and
 * waiting flags are the shared state by which Update and OnApplicationPause know where the chain
 * stands.
 */
#include "app/content/QuarnOBBDownloader.h"

#include "app/core/QuarnCore.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace pitlune {

void QuarnOBBDownloader::DownloadLog(const std::string& line) const {
    if (m_DownloadLogging) kiln::Debug::Log(line);
}

void QuarnOBBDownloader::ExtractLog(const std::string& line) const {
    if (m_ExtractLogging) kiln::Debug::Log(line);
}

void QuarnOBBDownloader::Awake() {
    kiln::Debug::Log("QuarnOBBDownloader: Awake");
    if (!downloader || !downloader->RunningOnAndroid()) {
        kiln::Debug::Log("QuarnOBBDownloader: not on android!");
        // Set first so that a Start still to come returns at once; the downloader may be null
        // here, and Start uses it unchecked.
        m_stopped = true;
        StartGame();
        GetEngine().Destroy(this);
        return;
    }
    m_expansionPath = downloader->GetExpansionFilePath();
    if (!m_expansionPath) {
        kiln::Debug::LogError("QuarnOBBDownloader: No external storage!");
        return;
    }
    if (kiln::GameObject* panel = Panel.Get()) panel->SetActive(false);
}

void QuarnOBBDownloader::Start() {
    if (m_stopped) return;
    DownloadLog("QuarnOBBDownloader: Performing split binary check");
    DownloadLog("QuarnOBBDownloader: Split binary build so performing download check");
    const std::optional<std::string> main = downloader->GetMainOBBPath(m_expansionPath);
    // An empty path counts as no file, the same as no path.
    if (main && !main->empty()) {
        DownloadLog("QuarnOBBDownloader: Main OBB path is: " + *main);
        ExtractOBBStreamingAssets();
        return;
    }
    DownloadLog("QuarnOBBDownloader: Main OBB path is: UNAVAILABLE");
    DownloadLog("QuarnOBBDownloader: Starting OBB download...");
    downloadRoutine = StartCoroutine(DownloadTask());
}

// Waits twice: for the downloader to report completion, polled once a second, then for the file's
// path to appear, polled each frame. m_bDownloading stays true through both, so the labels keep
// updating and a resume in between fetches again. A failure in either wait ends the task without
// extracting.
kiln::Task QuarnOBBDownloader::DownloadTask() {
    if (kiln::GameObject* panel = Panel.Get()) panel->SetActive(true);
    downloader->FetchOBB();
    m_bDownloading = true;
    DownloadLog("QuarnOBBDownloader: Downloading OBB...");
    DownloadLog("QuarnOBBDownloader: expansionPath=" + m_expansionPath.value_or(""));
    DownloadLog(downloader->GetDebugDump());
    while (true) {
        kiln::Debug::Log("QuarnOBBDownloader: in downloading do while loop");
        if (downloader->IsDownloadComplete()) {
            kiln::Debug::Log("QuarnOBBDownloader: download complete");
            co_await kiln::WaitForNextFrame();
            break;
        }
        if (const std::optional<std::string> failure = downloader->GetDownloadFailure()) {
            ReportDownloadFailure(*failure);
            co_return;
        }
        co_await kiln::WaitForSecondsRealtime(1.0f);
    }
    // Taken only after completion is reported, so the download's own length does not count. From
    // 100.0 the task still waits at 130.0 and gives up on the first check past it.
    const double waitSince = GetEngine().GetTime().GetRealtimeSinceStartupAsDouble();
    for (bool first = true;; first = false) {
        const std::optional<std::string> main = downloader->GetMainOBBPath(std::nullopt);
        if (main && !main->empty()) {
            kiln::Debug::Log("QuarnOBBDownloader: file move complete");
            co_await kiln::WaitForNextFrame();
            break;
        }
        if (GetEngine().GetTime().GetRealtimeSinceStartupAsDouble() - waitSince > kFileWaitSeconds) {
            ReportDownloadFailure("the downloaded file did not appear");
            co_return;
        }
        // The first miss is silent, so a file that shows up by the next frame logs no waiting
        // line.
        if (!first) kiln::Debug::Log("QuarnOBBDownloader: Waiting for file to exist");
        co_await kiln::WaitForNextFrame();
    }
    // Lowered before extraction begins, so Update stops writing labels and a resume no longer
    // fetches.
    m_bDownloading = false;
    DownloadLog("QuarnOBBDownloader: OBB download complete.");
    ExtractOBBStreamingAssets();
    downloadRoutine.reset();
}

void QuarnOBBDownloader::ReportDownloadFailure(const std::string& reason) {
    // If this stayed true, Update would overwrite the failure text with a percentage, and a resume
    // would fetch again instead of starting a new task, since downloading is tested before failed.
    m_bDownloading = false;
    m_downloadFailed = true;
    kiln::Debug::LogError("QuarnOBBDownloader: download failed: " + reason);
    if (kiln::Text* text = PercentageCompleteText.Get()) text->SetText(kDownloadFailedText);
    downloadRoutine.reset();
}

void QuarnOBBDownloader::Update() {
    // Stepped on every frame, download or not, and ahead of the reads below so that the labels
    // show this frame's state.
    if (downloader) downloader->Step(GetEngine().GetTime().GetRealtimeSinceStartupAsDouble());
    if (!m_bDownloading) return;
    const int32_t percent = downloader->GetDownloadProgressPercent();
    if (kiln::Text* text = PercentageCompleteText.Get()) text->SetText(std::to_string(percent) + "%");
    if (kiln::Text* text = ProgressFractionText.Get()) text->SetText(downloader->GetDownloadProgressFraction());
    if (kiln::Text* text = DownloadSpeedText.Get()) text->SetText(downloader->GetDownloadSpeed() + " KB/s");
    if (kiln::Text* text = TimeRemainingText.Get()) text->SetText("Time Remaining: " + downloader->GetTimeRemaining());
    // The fill runs from 0 to 1, so 45 percent becomes 0.45.
    if (kiln::Image* bar = ProgressBar.Get()) bar->SetFillAmount(static_cast<float>(percent) / 100.0f);
}

void QuarnOBBDownloader::OnApplicationPause(bool paused) {
    kiln::Debug::Log(std::string("Application Paused: ") + (paused ? "True" : "False"));
    if (paused || !downloader) return;
    // At most one branch runs per resume. While extraction runs none of the three flags is set, so
    // a resume then does nothing. The failed and waiting flags are cleared before acting, so a
    // second resume does not repeat the step.
    if (m_bDownloading) {
        downloader->FetchOBB();
    } else if (m_downloadFailed) {
        m_downloadFailed = false;
        downloadRoutine = StartCoroutine(DownloadTask());
    } else if (m_WaitingForResume) {
        m_WaitingForResume = false;
        StartGame();
    }
}

void QuarnOBBDownloader::ExtractOBBStreamingAssets() {
    ExtractLog("QuarnOBBDownloader: Extracting streaming assets...");
    // Without a main file the source answers nothing for any name, so the extractor still runs and
    // the chain goes on.
    const std::optional<std::string> main = downloader->GetMainOBBPath(m_expansionPath);
    StreamingAssetsExtractor::Source source = main && !main->empty()
                                                  ? streamingAssets(*main)
                                                  : StreamingAssetsExtractor::Source([](const std::string&) { return std::nullopt; });
    // Kept in a member because the task started below goes on using the extractor after this
    // method returns.
    m_extractor = std::make_unique<StreamingAssetsExtractor>(std::move(source), GetEngine().GetApplication().GetPersistentDataPath(),
                                                             [this](const std::string& line) { ExtractLog(line); });
    m_bExtracting = true;
    // The outcome is ignored: a failed extraction moves on to the next step just as a good one
    // does.
    StartCoroutine(m_extractor->Run([this](StreamingAssetsExtractor::Outcome) {
        m_bExtracting = false;
        OnDownloadComplete();
    }));
}

void QuarnOBBDownloader::OnDownloadComplete() {
    // Raised before the activity starts, so the resume that follows it finds the flag set.
    m_WaitingForResume = true;
    downloader->StartTransientActivity();
}

void QuarnOBBDownloader::StartGame() {
    const int32_t memoryMB = QuarnCore::Platform().Facts().systemMemoryMB;
    kiln::Debug::Log("QuarnOBBDownloader: Sys memory size = " + std::to_string(memoryMB));
    // The bound is inclusive: 640 sets the divisor, 641 leaves it alone. It comes before the scene
    // load so that the load already runs with it.
    if (memoryMB <= 640) QuarnCore::SetLibGCFreeSpaceDivisor(16);
    if (m_startSceneName.empty()) {
        kiln::Debug::Log("QuarnOBBDownloader: loading scene is null.");
    } else {
        kiln::Debug::Log("QuarnOBBDownloader: loading scene " + m_startSceneName);
        // The start scene replaces this one, so the callback outlives the component: it logs
        // the first load and then unsubscribes itself.
        auto handle = std::make_shared<base::EventHandle>();
        *handle = GetEngine().GetSceneManager().SceneLoaded.Subscribe([handle](kiln::Scene scene, kiln::LoadSceneMode) {
            kiln::Debug::Log("QuarnOBBDownloader: Scene Loaded = " + scene.name);
            handle->Unsubscribe();
        });
        // Loaded only after subscribing, so that even a load that finishes at once is logged.
        GetEngine().GetSceneManager().LoadScene(m_startSceneName);
        kiln::Debug::Log("QuarnOBBDownloader: done loading scene " + m_startSceneName);
    }
    // Outside the scene branch, so handlers are called even when no start scene is named.
    if (StartGameEvent.HandlerCount() > 0) {
        kiln::Debug::Log("QuarnOBBDownloader: StartGameEvent Time");
        StartGameEvent.Invoke();
    }
}

}  // namespace pitlune
