#pragma once
// The reading passages of the content server ("contentServer" +
// "/tallowby/game-resource/reading_comprehension/index.json"): every call
// downloads the index and then each listed passage file in turn, each within
// 12 s, keeps the raw bodies in the preferences store and, when the network
// or the server fails, serves the copies stored by an earlier call. It keeps
// nothing in memory between calls and never fails: at worst it answers no
// passages, and the game plays its built-in ones.
//
// Stored copies: the index under "reading_comp_index_cache_v2"; each
// passage under "reading_comp_item_v2_" + id + "_" + version and under
// "reading_comp_item_latest_v2_" + id. Storing a passage's new version
// removes the copy of the version stored before it (which version that was
// is kept under "reading_comp_item_version_v2_" + id), so the store does not
// grow with every new version.
//
// Safety: bodies are read as UTF-8 JSON through the capped reader and capped
// in size (index 1 MiB, passage 256 KiB); an item path is resolved against
// the index's address, and only an address on the content server's own
// scheme, host and port is fetched (others are skipped; the log names the
// entry, never the address); redirects stay on the same origin. With no
// content server set up nothing is sent and only stored copies are read.

#include "app/custom_code/games/comprehension/reading_passage_source.h"

#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace quillon {

class ContentClock;
class Preferences;
namespace config {
class DeploymentSettings;
}

class ReadingComprehensionRepository : public ReadingPassageSource {
public:
    using OpenPreferences = std::function<std::shared_ptr<Preferences>()>;

    static constexpr std::chrono::milliseconds kTimeout{12000};
    static constexpr qint64 kIndexMaxBytes = 1 << 20;
    static constexpr qint64 kPassageMaxBytes = 256 << 10;
    static constexpr const char* kIndexPath = "/tallowby/game-resource/reading_comprehension/index.json";
    static constexpr const char* kIndexCacheKey = "reading_comp_index_cache_v2";
    static constexpr const char* kItemPrefix = "reading_comp_item_v2_";
    static constexpr const char* kLatestPrefix = "reading_comp_item_latest_v2_";
    static constexpr const char* kVersionPrefix = "reading_comp_item_version_v2_";

    // The settings and the clock must outlive the repository; no opener: the app's preferences store.
    ReadingComprehensionRepository(const config::DeploymentSettings& deployment, ContentClock& clock,
                                   OpenPreferences openPreferences = {});
    ~ReadingComprehensionRepository() override;

    // The program's: its deployment settings, the system clock and the app's store.
    static ReadingComprehensionRepository& instance();

    QCoro::Task<QList<ReadingPassageData>> fetchPassages() override;
    bool isConfigured() const override;
    // Invalid when no content server is set up.
    QUrl indexUrl() const;

    // The path an item path is resolved as: without a leading
    // "storage/reading_comprehension/", else without one leading "/".
    static QString normalizeItemPath(const QString& itemPath);
    // The item's address: its normalised path resolved against the index's address.
    static QUrl itemUrl(const QUrl& index, const QString& itemPath);
    // Whether an address lies on the content server of the index (scheme, host and port).
    static bool sameServer(const QUrl& index, const QUrl& item);
    static QString itemKey(const ReadingPassageIndexEntry& entry);
    static QString latestKey(const ReadingPassageIndexEntry& entry);

private:
    QCoro::Task<QList<ReadingPassageData>> fetchSplitPassages(bool online, QList<ReadingPassageIndexEntry> entries,
                                                              std::shared_ptr<Preferences> prefs, QUrl index);
    QCoro::Task<std::optional<QByteArray>> download(QUrl address, qint64 maxBytes);
    void storePassage(Preferences& prefs, const ReadingPassageIndexEntry& entry, const QByteArray& body);
    QNetworkAccessManager& network();

    const config::DeploymentSettings& deployment_;
    ContentClock& clock_;
    OpenPreferences openPreferences_;
    QNetworkAccessManager* network_ = nullptr;
};

}  // namespace quillon
