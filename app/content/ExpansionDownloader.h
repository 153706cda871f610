#pragma once
// The expansion-file downloader a split build's first scene asks: where the expansion files
// live, whether the main one is there, start or resume its download, progress texts, and the
// transient native activity the app is paused and resumed around. HttpExpansionDownloader is
// ours: the main expansion file over HTTP on the shared transport (engine/content's
// ExpansionFile: streamed to disk, resumed with a Range request, retried with a back-off),
// stepped once a frame by the component.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/Event.h"
#include "engine/content/ExpansionFile.h"

namespace pitlune {

class IExpansionDownloader {
public:
    virtual ~IExpansionDownloader() = default;
    virtual bool RunningOnAndroid() const = 0;
    // The folder of the expansion files; none without external storage.
    virtual std::optional<std::string> GetExpansionFilePath() const = 0;
    // The main expansion file's path inside the folder (the downloader's own folder when none
    // is given); none or empty while it is absent.
    virtual std::optional<std::string> GetMainOBBPath(const std::optional<std::string>& folder) const = 0;
    virtual void FetchOBB() = 0;
    virtual bool IsDownloadComplete() const = 0;
    virtual int32_t GetDownloadProgressPercent() const = 0;
    virtual std::string GetDownloadProgressFraction() const = 0;
    virtual std::string GetDownloadSpeed() const = 0;      // kilobytes per second
    virtual std::string GetTimeRemaining() const = 0;
    virtual std::string GetDebugDump() const = 0;
    // Why the download has given up (its retries ran out), or none while it goes on; the next
    // FetchOBB tries again.
    virtual std::optional<std::string> GetDownloadFailure() const { return std::nullopt; }
    virtual void StartTransientActivity() = 0;
    // Once a frame, with the real time in seconds.
    virtual void Step(double now) {}
};

class HttpExpansionDownloader final : public IExpansionDownloader {
public:
    HttpExpansionDownloader(std::string url, std::filesystem::path folder, std::string fileName, uint64_t expectedSize,
                            std::shared_ptr<platform::HttpTransport> transport);

    bool runningOnAndroid = true;

    bool RunningOnAndroid() const override { return runningOnAndroid; }
    std::optional<std::string> GetExpansionFilePath() const override;
    std::optional<std::string> GetMainOBBPath(const std::optional<std::string>& folder) const override;
    void FetchOBB() override { m_fetchRequested = true; }
    bool IsDownloadComplete() const override { return m_file.IsComplete(); }
    int32_t GetDownloadProgressPercent() const override { return m_file.ProgressPercent(); }
    std::string GetDownloadProgressFraction() const override { return m_file.ProgressFractionText(); }
    std::string GetDownloadSpeed() const override { return m_file.SpeedText(); }
    std::string GetTimeRemaining() const override { return m_file.TimeRemainingText(); }
    std::string GetDebugDump() const override;
    std::optional<std::string> GetDownloadFailure() const override {
        // A fetch asked for since is a new series of attempts: no failure stands meanwhile.
        return m_file.HasFailed() && !m_fetchRequested ? std::optional<std::string>(m_file.LastError()) : std::nullopt;
    }
    // Off the phone there is no native activity: the host is asked to pause and resume the app.
    void StartTransientActivity() override { TransientActivityRequested.Invoke(); }
    void Step(double now) override;

    base::Event<> TransientActivityRequested;

private:
    std::string m_url;
    std::filesystem::path m_folder;
    std::string m_fileName;
    kiln::content::ExpansionFile m_file;
    bool m_fetchRequested = false;
};

}  // namespace pitlune
