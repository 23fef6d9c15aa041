#pragma once
// The content packs: one ZIP per syllabus year, series and grade ("2024/p/3")
// on the content server, holding a grade's lesson recordings, timings, texts
// and context sentences.
//
// The manager fetches the server's manifest once per process (falling back
// to the copy cached under the documents folder on any failure), keeps every
// pack's state in the state store (the app state, which notifies), and
// downloads packs one at a time through a queue in which the lesson a user
// waits for goes first. A download is streamed to a file beside its pack
// folder under size caps and time limits, tested against the manifest's
// SHA-256, unpacked into a new folder and swapped in whole, so the readers
// never see a half-written or mixed pack and a failure keeps the old one.
//
// The readers serve whatever a pack folder holds; segments.json is decoded
// once per year and series and kept until a pack of that series is
// installed. Every key, series and lesson code is checked before it becomes
// a folder name. No operation fails outward except where noted.
//
// UI thread only; the unpacking runs on a worker thread and is awaited.

#include "app/backend/content/content_clock.h"
#include "app/backend/content/content_manifest.h"
#include "app/backend/content/grade_download_state.h"
#include "app/backend/content/grade_state_store.h"
#include "app/backend/content/pack_key.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace quillon {

namespace config {
class DeploymentSettings;
}

// The context of one character in its lesson: the first sentence that holds
// it (empty when none) and the lesson's words that hold it.
struct CharContext {
    QString segment;
    QStringList ciyu;

    bool operator==(const CharContext&) const = default;
};

class BookContentManager {
public:
    // Deployment settings read: the server's scheme and host, and the caps in MiB.
    static constexpr const char* kServerSetting = "contentServer";
    static constexpr const char* kMaxDownloadSetting = "contentMaxDownloadMiB";
    static constexpr const char* kMaxUnpackedSetting = "contentMaxUnpackedMiB";
    static constexpr qint64 kDefaultMaxDownloadMiB = 512;
    static constexpr qint64 kDefaultMaxUnpackedMiB = 2048;
    static constexpr const char* kManifestPath = "/tallowby/books/manifest.json";
    static constexpr const char* kBooksPath = "/tallowby/books";
    static constexpr std::chrono::milliseconds kManifestLimit{15000};
    // The largest manifest read, from the server or the cached copy: a
    // manifest names a few dozen packs in a few kilobytes.
    static constexpr qint64 kManifestMaxBytes = 1024 * 1024;
    static constexpr std::chrono::milliseconds kHeaderLimit{600000};
    static constexpr std::chrono::milliseconds kStallLimit{60000};
    static constexpr std::chrono::milliseconds kPollInterval{500};

    struct Services {
        QNetworkAccessManager* network = nullptr;              // not owned
        const config::DeploymentSettings* settings = nullptr;  // not owned
        std::shared_ptr<ContentClock> clock;
        GradeStateStore* states = nullptr;  // not owned
        QString documentsFolder;            // the app's documents folder
        QStringList extraSeries;            // series codes of the book path map
    };

    // The process's manager. Start-up's wiring defines it (it gives the
    // manager the app state); everything else is handed a manager.
    static BookContentManager& instance();

    explicit BookContentManager(Services services);
    ~BookContentManager();
    BookContentManager(const BookContentManager&) = delete;
    BookContentManager& operator=(const BookContentManager&) = delete;

    // At most once per manager; later calls return at once, also after a failure.
    QCoro::Task<void> fetchManifest();
    // Installs the packs shipped with the program, the way a download
    // installs them: `folder` is laid out as the content server's output
    // (tallowby/books/manifest.json and the ZIPs it names). A pack already
    // installed at the shipped version or a newer one is left alone; a pack
    // that fails its digest or its unpacking is logged and skipped. Answers
    // how many packs were installed now.
    QCoro::Task<int> installShippedPacks(QString folder);
    // Queues the lesson's pack unless it is ready or downloading; returns at once.
    void ensureGradeForLesson(const QString& year, const QString& series, const QString& lessonCode,
                              bool prioritise = true);
    // True once the lesson's pack is ready; false when it fails or the limit passes.
    QCoro::Task<bool> waitForGradeReady(QString year, QString series, QString lessonCode,
                                        std::chrono::milliseconds limit);

    bool isConfigured() const;
    // The log's line while no server is set up (with the reason when the settings file could not be read).
    QString notConfiguredText() const;
    QUrl manifestUrl() const;
    const ContentManifest& manifest() const { return manifest_; }
    const PackKeyRules& keyRules() const { return rules_; }
    // The pack folder, created with its parents; empty for invalid parts.
    QString gradeDir(const QString& year, const QString& series, const QString& grade) const;
    // The installed version of a pack (its meta.json), -1 when none, unreadable or an invalid key.
    int cachedVersion(const QString& key) const;
    QString contentRoot() const;

    // Pack files. An invalid year, series or lesson code, a missing file or a
    // pack never installed give none; a file that is not UTF-8 text throws.
    std::shared_ptr<const nlohmann::json> readSegmentsJson(const QString& year, const QString& series);
    // Throws std::runtime_error for members of the wrong kind under the lesson's entry.
    static std::optional<CharContext> lookupCharContext(const nlohmann::json& segments, const QString& lessonCode,
                                                        const QString& character);
    std::optional<QString> audioFilePath(const QString& year, const QString& series, const QString& lessonCode) const;
    std::optional<QString> origAudioFilePath(const QString& year, const QString& series,
                                             const QString& lessonCode) const;
    std::optional<QString> readTimingJson(const QString& year, const QString& series, const QString& lessonCode) const;
    std::optional<QString> readText(const QString& year, const QString& series, const QString& lessonCode) const;
    std::optional<QString> readOrigTimingJson(const QString& year, const QString& series,
                                              const QString& lessonCode) const;
    std::optional<QString> readOrigText(const QString& year, const QString& series, const QString& lessonCode) const;
    // The first non-empty text over the years, in order.
    std::optional<QString> resolveTimingJson(const QStringList& years, const QString& series,
                                             const QString& lessonCode) const;
    std::optional<QString> resolveText(const QStringList& years, const QString& series,
                                       const QString& lessonCode) const;

    // Tests of the process-wide manager: forget the manifest, the fetch and the segments cache.
    void resetForTests();

private:
    struct DownloadTask {
        PackKey pack;
        QString key() const { return pack.text(); }
    };

    // Throws std::runtime_error for a file that cannot be read, is over the cap or is refused whole.
    ContentManifest readManifestFile(const QString& path) const;
    void loadManifestCache();
    void saveManifestCache(const QByteArray& body) const;
    void applyManifestStates();
    void enqueueDownload(const DownloadTask& task, bool prioritise);
    QCoro::Task<void> processQueue();
    QCoro::Task<void> downloadGrade(DownloadTask task);
    // Unpacks a pack's archive, tests it against the entry and swaps it in; throws on failure.
    QCoro::Task<void> installArchive(PackKey pack, PackEntry entry, QString archivePath);
    std::optional<QString> readCachedFile(const QString& year, const QString& series, const QString& lessonCode,
                                          const QString& relativePath) const;
    std::optional<QString> existingFile(const QString& year, const QString& series, const QString& lessonCode,
                                        const QString& relativePath) const;
    QString packDir(const PackKey& pack) const;
    qint64 capBytes(const char* setting, qint64 defaultMiB) const;

    Services services_;
    PackKeyRules rules_;
    ContentManifest manifest_;
    QList<DownloadTask> queue_;
    bool processing_ = false;
    bool fetchStarted_ = false;
    QHash<QString, std::shared_ptr<const nlohmann::json>> segmentsCache_;
    // Coroutines that outlive the manager check this after every await.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace quillon
