/*
 * Downloads an index of passages and the files it lists, and falls back on copies in the
 * preferences store. fetchPassages() drives this: it loads the index through download() and hands
 * the entries to fetchSplitPassages(); when that yields nothing, it runs the same loop over the
 * cached index with downloading off. In the loop an address must pass sameServer() before it is
 * requested, a readable body goes to storePassage(), and an entry that could not be downloaded is
 * looked up by storedPassage(). Writing and reading meet only in the keys of itemKey() and
 * latestKey(), so a change of key affects both.
 */
#include "app/custom_code/games/comprehension/reading_comprehension_repository.h"

#include "app/backend/config/deployment_settings.h"
#include "app/backend/content/content_clock.h"
#include "app/backend/content/stream_download.h"
#include "app/backend/content/system_content_clock.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/prefs/preferences_batch.h"
#include "app/loomwork/util/debug_log.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <exception>

namespace quillon {

namespace {

QString key(const char* prefix, const QString& rest) { return QString::fromLatin1(prefix) + rest; }

std::optional<ReadingPassageData> storedPassage(const Preferences& prefs, const ReadingPassageIndexEntry& entry) {
    // The copy of the listed version comes first. The latest copy serves when that key is absent,
    // for instance when the index already names a new version whose file could not be downloaded.
    // An empty text counts as no copy.
    std::optional<QString> body = prefs.getString(ReadingComprehensionRepository::itemKey(entry));
    if (!body) body = prefs.getString(ReadingComprehensionRepository::latestKey(entry));
    if (!body || body->isEmpty()) return std::nullopt;
    return readPassageFile(body->toUtf8());
}

}  // namespace

ReadingComprehensionRepository::ReadingComprehensionRepository(const config::DeploymentSettings& deployment,
                                                               ContentClock& clock, OpenPreferences openPreferences)
    : deployment_(deployment), clock_(clock), openPreferences_(std::move(openPreferences)) {
    if (!openPreferences_) openPreferences_ = [] { return Preferences::openDefault(); };
}

ReadingComprehensionRepository::~ReadingComprehensionRepository() {
    // Made on the application object, which deletes it; one of a test goes with the repository.
    if (network_ && network_->parent() != QCoreApplication::instance()) delete network_;
}

ReadingComprehensionRepository& ReadingComprehensionRepository::instance() {
    // The clock is declared first, so it is destroyed after the repository that holds a reference
    // to it.
    static SystemContentClock clock;
    static ReadingComprehensionRepository repository(config::DeploymentSettings::instance(), clock);
    return repository;
}

QNetworkAccessManager& ReadingComprehensionRepository::network() {
    // Made at the first download, so a repository without a content server never creates one.
    if (!network_) {
        network_ = new QNetworkAccessManager(QCoreApplication::instance());
        // A redirect may not lead the download off the content server.
        network_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    }
    return *network_;
}

QUrl ReadingComprehensionRepository::indexUrl() const {
    return deployment_.serviceUrl(QStringLiteral("contentServer"), QString::fromLatin1(kIndexPath));
}

bool ReadingComprehensionRepository::isConfigured() const {
    const QUrl index = indexUrl();
    // A bare path is a valid QUrl as well, so the host is tested separately.
    return index.isValid() && !index.isEmpty() && !index.host().isEmpty();
}

QString ReadingComprehensionRepository::normalizeItemPath(const QString& itemPath) {
    static const QString storage = QStringLiteral("storage/reading_comprehension/");
    // At most one prefix is removed: "storage/reading_comprehension/a/b.json" becomes "a/b.json",
    // and "/a/b.json" becomes the same. Without its slash the path resolves in the index's folder
    // and not at the server's root. A full address passes through unchanged.
    if (itemPath.startsWith(storage)) return itemPath.mid(storage.size());
    if (itemPath.startsWith(QLatin1Char('/'))) return itemPath.mid(1);
    return itemPath;
}

QUrl ReadingComprehensionRepository::itemUrl(const QUrl& index, const QString& itemPath) {
    // Resolving replaces the "index.json" part, so "a/b.json" lands beside the index. A full
    // address in the entry replaces the index's address altogether, which is why callers must
    // check the result with sameServer().
    return index.resolved(QUrl(normalizeItemPath(itemPath)));
}

bool ReadingComprehensionRepository::sameServer(const QUrl& index, const QUrl& item) {
    if (!item.isValid() || item.host().isEmpty()) return false;
    // An omitted port equals the scheme's default, so https with and without ":443" match. One
    // default serves both addresses, as their schemes are compared before their ports.
    const int defaultPort = index.scheme() == QLatin1String("https") ? 443 : 80;
    return item.scheme() == index.scheme() && item.host() == index.host() &&
           item.port(defaultPort) == index.port(defaultPort) && item.userInfo().isEmpty();
}

QString ReadingComprehensionRepository::itemKey(const ReadingPassageIndexEntry& entry) {
    return key(kItemPrefix, entry.id + QLatin1Char('_') + entry.version());
}

QString ReadingComprehensionRepository::latestKey(const ReadingPassageIndexEntry& entry) {
    return key(kLatestPrefix, entry.id);
}

// The address is taken by value because the coroutine still needs it after it suspends. The sink
// lives in the coroutine's frame and so outlasts the transfer that writes to it.
QCoro::Task<std::optional<QByteArray>> ReadingComprehensionRepository::download(QUrl address, qint64 maxBytes) {
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    StreamLimits limits;
    limits.totalLimit = kTimeout;
    limits.maxBytes = maxBytes;
    QCoro::Task<StreamResult> streaming = streamDownload(network(), clock_, address, sink, limits);
    const StreamResult got = co_await std::move(streaming);
    // Other statuses give none, so an error page is not parsed or stored as a passage.
    if (got.status != 200) co_return std::nullopt;
    co_return sink.data();
}

void ReadingComprehensionRepository::storePassage(Preferences& prefs, const ReadingPassageIndexEntry& entry,
                                                  const QByteArray& body) {
    const QString text = QString::fromUtf8(body);
    const QString versionKey = key(kVersionPrefix, entry.id);
    // Read before the commit below, which overwrites this key with the new version.
    const std::optional<QString> before = prefs.getString(versionKey);
    PreferencesBatch batch;
    batch.setString(itemKey(entry), text).setString(latestKey(entry), text).setString(versionKey, entry.version());
    if (before && *before != entry.version()) {
        ReadingPassageIndexEntry older = entry;
        // The earlier body's key is rebuilt from a copy of the entry; this relies on version()
        // giving back the hash set here. With id "p" stored as "a1" and now listed as "b2", "p_b2"
        // is written and "p_a1" removed, each behind the item prefix.
        older.contentHash = *before;
        batch.remove(itemKey(older));
    }
    prefs.commit(batch);
}

QCoro::Task<QList<ReadingPassageData>> ReadingComprehensionRepository::fetchPassages() {
    // Stays null when the store cannot be opened. Passages can then still be downloaded, but
    // nothing is kept and there is no offline fallback.
    std::shared_ptr<Preferences> prefs;
    try {
        prefs = openPreferences_();
    } catch (const std::exception& e) {
        debugLog(QStringLiteral("ReadingComprehensionRepository: the preferences store cannot be opened: ") +
                 QString::fromUtf8(e.what()));
    }
    if (isConfigured()) {
        const QUrl index = indexUrl();
        try {
            QCoro::Task<std::optional<QByteArray>> fetching = download(index, kIndexMaxBytes);
            const std::optional<QByteArray> body = co_await std::move(fetching);
            if (body) {
                QList<ReadingPassageIndexEntry> entries = readPassageIndex(*body);
                if (!entries.isEmpty()) {
                    // Only an index that lists something replaces the cached one, so an empty
                    // answer from the server does not wipe out the list needed offline.
                    if (prefs) prefs->setString(QString::fromLatin1(kIndexCacheKey), QString::fromUtf8(*body));
                    QCoro::Task<QList<ReadingPassageData>> items =
                        fetchSplitPassages(true, std::move(entries), prefs, index);
                    QList<ReadingPassageData> passages = co_await std::move(items);
                    // An online run without a single passage goes on to the cached index below
                    // instead of ending here.
                    if (!passages.isEmpty()) co_return passages;
                }
            }
        } catch (const std::exception& e) {
            debugLog(QStringLiteral("ReadingComprehensionRepository index fetch failed: ") + QString::fromUtf8(e.what()));
        }
    }
    if (!prefs) co_return QList<ReadingPassageData>();
    QList<ReadingPassageIndexEntry> stored;
    try {
        const std::optional<QString> cached = prefs->getString(QString::fromLatin1(kIndexCacheKey));
        if (cached && !cached->isEmpty()) stored = readPassageIndex(cached->toUtf8());
    } catch (const std::exception&) {
        stored.clear();
    }
    if (stored.isEmpty()) co_return QList<ReadingPassageData>();
    // The empty address is never used, since the loop resolves item paths only when online.
    QCoro::Task<QList<ReadingPassageData>> offline = fetchSplitPassages(false, std::move(stored), prefs, QUrl());
    QList<ReadingPassageData> passages = co_await std::move(offline);
    co_return passages;
}

// The entries, the store and the index's address are taken by value, so they stay alive in the
// coroutine's frame across each download.
QCoro::Task<QList<ReadingPassageData>> ReadingComprehensionRepository::fetchSplitPassages(
    bool online, QList<ReadingPassageIndexEntry> entries, std::shared_ptr<Preferences> prefs, QUrl index) {
    QList<ReadingPassageData> passages;
    // Files are fetched one after another and the result keeps the index's order. One entry adds
    // at most one passage, and a failed entry does not stop those after it.
    for (const ReadingPassageIndexEntry& entry : entries) {
        if (online) {
            const QUrl address = itemUrl(index, entry.itemPath);
            if (!sameServer(index, address)) {
                debugLog(QStringLiteral("ReadingComprehensionRepository: passage \"%1\" lies off the content server "
                                        "and is skipped")
                             .arg(entry.id));
            } else {
                try {
                    QCoro::Task<std::optional<QByteArray>> fetching = download(address, kPassageMaxBytes);
                    const std::optional<QByteArray> body = co_await std::move(fetching);
                    if (body) {
                        QString notJson;
                        if (std::optional<ReadingPassageData> passage = readPassageFile(*body, &notJson)) {
                            if (prefs) storePassage(*prefs, entry, *body);
                            passages << std::move(*passage);
                            // Skips the stored copy, which would add the same passage a second
                            // time.
                            continue;
                        }
                        if (!notJson.isEmpty())
                            debugLog(QStringLiteral("ReadingComprehensionRepository item fetch failed: ") + notJson);
                    }
                } catch (const std::exception& e) {
                    debugLog(QStringLiteral("ReadingComprehensionRepository item fetch failed: ") +
                             QString::fromUtf8(e.what()));
                }
            }
        }
        // Reached offline, and online after a skipped address, a failed download or an unreadable
        // file.
        if (!prefs) continue;
        if (std::optional<ReadingPassageData> passage = storedPassage(*prefs, entry)) passages << std::move(*passage);
    }
    co_return passages;
}

}  // namespace quillon
