/*
 * Keeps local content packs in step with a server's manifest and installs them, whether downloaded
 * or shipped with the program. fetchManifest fills manifest_, where downloadGrade looks up a
 * pack's URL and digest, so a download that starts before a manifest is loaded fails. Requests
 * pass from ensureGradeForLesson through enqueueDownload into queue_, which a single processQueue
 * loop drains. Downloaded and shipped archives both end in installArchive, which swaps the folder
 * in and updates the state store. The coroutines hold a weak_ptr to life_ and leave the members
 * alone once it has expired.
 */
#include "app/backend/content/book_content_manager.h"

#include "app/backend/config/deployment_settings.h"
#include "app/backend/content/content_json.h"
#include "app/backend/content/content_log.h"
#include "app/backend/content/pack_installer.h"
#include "app/backend/content/stream_download.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <stdexcept>

namespace quillon {

namespace {

// Messages are thrown with toStdString(), which encodes UTF-8, so decoding them as UTF-8 here
// brings paths and keys with non-Latin characters back intact.
QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

// rules_ reads services_ after the move, which works because services_ is declared before rules_
// in the class; swapping the two members would read an unbuilt object.
BookContentManager::BookContentManager(Services services)
    : services_(std::move(services)), rules_(services_.extraSeries) {}

// Destroying the manager releases life_, and that is how suspended coroutines learn that they must
// not use `this` again.
BookContentManager::~BookContentManager() = default;

// Leaves queue_ and processing_ as they are, so a loop that is still running keeps its hold on the
// queue.
void BookContentManager::resetForTests() {
    manifest_ = ContentManifest();
    fetchStarted_ = false;
    segmentsCache_.clear();
}

bool BookContentManager::isConfigured() const {
    return services_.settings && services_.settings->isConfigured(QString::fromLatin1(kServerSetting));
}

QString BookContentManager::notConfiguredText() const {
    const QString what = QStringLiteral("content server");
    return services_.settings ? services_.settings->notConfigured(what) : what + QStringLiteral(" not configured");
}

QUrl BookContentManager::manifestUrl() const {
    if (!services_.settings) return {};
    return services_.settings->serviceUrl(QString::fromLatin1(kServerSetting), QString::fromLatin1(kManifestPath));
}

QString BookContentManager::contentRoot() const {
    return QDir(services_.documentsFolder).filePath(QStringLiteral("quill_content"));
}

// Maps a key such as 2024/p/3 to books/2024/p/grade3 under the content root. It creates the folder
// as a side effect, so even a mere version query or file lookup leaves an empty folder behind; the
// existence of a folder therefore doesn't mean that a pack is installed.
QString BookContentManager::packDir(const PackKey& pack) const {
    const QString books = QDir::cleanPath(contentRoot() + QStringLiteral("/books"));
    // cleanPath resolves any ".." before the prefix test below. The slash at the end of that
    // prefix matters too: without it a sibling such as "books2" would pass.
    const QString dir = QDir::cleanPath(books + QLatin1Char('/') + pack.year + QLatin1Char('/') + pack.series +
                                        QStringLiteral("/grade") + pack.grade);
    // The parts are checked names already; this keeps the promise on its own.
    if (!dir.startsWith(books + QLatin1Char('/'))) return {};
    QDir().mkpath(dir);
    return dir;
}

QString BookContentManager::gradeDir(const QString& year, const QString& series, const QString& grade) const {
    if (!rules_.isYear(year) || !rules_.isSeries(series) || !rules_.isGrade(grade)) return {};
    return packDir(PackKey{year, series, grade});
}

// Every failure gives -1, which callers compare as lower than a real version, so a pack with a
// damaged meta.json counts as not installed and can be installed again.
int BookContentManager::cachedVersion(const QString& key) const {
    const std::optional<PackKey> pack = rules_.parse(key);
    if (!pack) return -1;
    const QString dir = packDir(*pack);
    if (dir.isEmpty()) return -1;
    QFile file(QDir(dir).filePath(QStringLiteral("meta.json")));
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return -1;
    nlohmann::ordered_json meta;
    try {
        meta = parseContentObject<nlohmann::ordered_json>(file.readAll(), "meta.json");
    } catch (const std::exception&) {
        return -1;
    }
    const auto version = meta.find("version");
    if (version == meta.end() || !version->is_number()) return -1;
    // The version may be stored as a fraction: 3.7 is cut to 3. The range test comes before the
    // cast because converting a double that doesn't fit an int is undefined behaviour.
    const double v = std::trunc(version->get<double>());
    return (std::isfinite(v) && std::fabs(v) < 2e9) ? int(v) : -1;
}

// A setting that is missing, not a number, zero or negative falls back to the default, so a cap
// can't be switched off by setting it to 0. A default of 512 gives 536870912 bytes.
qint64 BookContentManager::capBytes(const char* setting, qint64 defaultMiB) const {
    bool ok = false;
    const qint64 mib = services_.settings ? services_.settings->value(QString::fromLatin1(setting)).toLongLong(&ok) : 0;
    return (ok && mib > 0 ? mib : defaultMiB) * 1024 * 1024;
}

// ---- The manifest

void BookContentManager::saveManifestCache(const QByteArray& body) const {
    const QString root = contentRoot();
    if (!QDir().mkpath(root)) throw std::runtime_error("cannot create the content folder");
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // or interrupted write leaves the previous cache usable for the next fallback.
    QSaveFile file(QDir(root).filePath(QStringLiteral("manifest_cache.json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}

ContentManifest BookContentManager::readManifestFile(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(file.errorString().toStdString());
    // The size is tested before readAll so that an oversized file is never loaded into memory.
    if (file.size() > kManifestMaxBytes) throw std::runtime_error("the manifest file is larger than the limit");
    return ContentManifest::parse(file.readAll(), rules_);
}

void BookContentManager::loadManifestCache() {
    const QString path = QDir(contentRoot()).filePath(QStringLiteral("manifest_cache.json"));
    if (!QFile::exists(path)) return;
    try {
        // The assignment happens only after the parse has succeeded; if the cached file is
        // refused, manifest_ keeps what it held.
        manifest_ = readManifestFile(path);
    } catch (const std::exception& e) {
        contentLog(QStringLiteral("BookContentManager: manifest cache load error — ") + errorText(e));
    }
}

// Compares what is on disk with each manifest entry. With a stateVersion of 3, an installed 2
// gives updateAvailable, an installed 3 or 4 gives ready, and -1 gives notCached.
void BookContentManager::applyManifestStates() {
    for (const auto& [key, entry] : manifest_.entries()) {
        const int installed = cachedVersion(key);
        GradeDownloadStatus status = GradeDownloadStatus::ready;
        if (installed < 0)
            status = GradeDownloadStatus::notCached;
        else if (installed < entry.stateVersion())
            status = GradeDownloadStatus::updateAvailable;
        services_.states->setGradeState(key, GradeDownloadState{status, 0.0});
    }
}

QCoro::Task<void> BookContentManager::fetchManifest() {
    if (fetchStarted_) co_return;
    // Set before the first co_await, so a second call made while the request is still in flight
    // returns instead of starting another.
    fetchStarted_ = true;
    // Both are copied into the coroutine's frame because they are needed when the manager may
    // already be gone: the token to find that out, the clock for the running stream.
    const std::weak_ptr<int> alive = life_;
    const std::shared_ptr<ContentClock> clock = services_.clock;
    QString failure;
    try {
        if (!isConfigured()) throw std::runtime_error(notConfiguredText().toStdString());
        const QUrl url = manifestUrl();
        contentLog(QStringLiteral("BookContentManager: fetching manifest from ") + url.toString());
        QBuffer body;
        body.open(QIODevice::WriteOnly);
        StreamLimits limits;
        limits.totalLimit = kManifestLimit;
        limits.maxBytes = kManifestMaxBytes;
        const StreamResult reply = co_await streamDownload(*services_.network, *clock, url, body, limits);
        // From here on the code uses members, so this test has to come first after the await.
        if (alive.expired()) co_return;
        if (reply.status != 200) {
            // The cached copy still names the packs, so downloads can go on.
            contentLog(QStringLiteral("BookContentManager: manifest fetch returned ") + QString::number(reply.status));
            loadManifestCache();
            co_return;
        }
        // Parsed into a local first: a body that is refused throws before manifest_ is touched,
        // and the handler below then falls back to the cached copy.
        ContentManifest manifest = ContentManifest::parse(body.data(), rules_);
        for (const QString& problem : manifest.problems())
            contentLog(QStringLiteral("BookContentManager: manifest entry left out — ") + problem);
        manifest_ = std::move(manifest);
        // Has its own handler because the manifest in memory is already good; a full disk should
        // cost only the cache, not the states set below.
        try {
            saveManifestCache(body.data());
        } catch (const std::exception& e) {
            contentLog(QStringLiteral("BookContentManager: manifest cache write error — ") + errorText(e));
        }
        applyManifestStates();
        contentLog(QStringLiteral("BookContentManager: manifest loaded — ") + QString::number(manifest_.size()) +
                   QStringLiteral(" grade entries"));
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    // An exception can also arrive after the manager has been destroyed, so the token is tested
    // again before loadManifestCache uses members.
    if (failure.isEmpty() || alive.expired()) co_return;
    contentLog(QStringLiteral("BookContentManager: manifest fetch error — ") + failure);
    loadManifestCache();
}

// ---- The queue

void BookContentManager::ensureGradeForLesson(const QString& year, const QString& series, const QString& lessonCode,
                                              bool prioritise) {
    if (lessonCode.isEmpty()) return;
    QString problem;
    const std::optional<PackKey> pack = rules_.forLesson(year, series, lessonCode, &problem);
    if (!pack) {
        contentLog(
            QStringLiteral("BookContentManager: no pack for %1/%2/%3 — %4").arg(year, series, lessonCode, problem));
        return;
    }
    // A pack with no state, or in the notCached or updateAvailable state, goes on to the queue. An
    // earlier failure therefore doesn't block a new attempt.
    const std::optional<GradeDownloadState> state = services_.states->gradeState(pack->text());
    if (state && (state->status == GradeDownloadStatus::ready || state->status == GradeDownloadStatus::downloading))
        return;
    enqueueDownload(DownloadTask{*pack}, prioritise);
}

void BookContentManager::enqueueDownload(const DownloadTask& task, bool prioritise) {
    // The task being downloaded stays in queue_ until it ends, so this also catches a request for
    // the running pack. A task already queued keeps its place, even when asked for again with
    // prioritise.
    for (const DownloadTask& queued : queue_)
        if (queued.key() == task.key()) return;
    if (prioritise)
        queue_.prepend(task);  // also ahead of the one being downloaded; it runs next
    else
        queue_.append(task);
    // Must come before processQueue: the coroutine starts running at once and may fail before its
    // first suspension, for instance when no server is configured. In the other order
    // "downloading" would overwrite that notCached and a waiter would poll until its limit.
    services_.states->setGradeState(task.key(), GradeDownloadState{GradeDownloadStatus::downloading, 0.0});
    processQueue();  // not awaited: the running loop, or this new one, reaches the task
}

QCoro::Task<void> BookContentManager::processQueue() {
    // Only one loop runs at a time, which is what keeps downloads sequential. The flag is read and
    // written on the UI thread, so it needs no lock.
    if (processing_) co_return;
    processing_ = true;
    const std::weak_ptr<int> alive = life_;
    while (!queue_.isEmpty()) {
        // A copy, because queue_ can change during the await. If A is running and B is prepended,
        // the queue becomes [B, A]; when A ends, it is removed from index 1 and B is taken next.
        const DownloadTask task = queue_.first();
        QString error;
        // Any exception becomes text here, so one failed pack neither ends the loop nor leaves
        // processing_ set, which would stop all later downloads.
        try {
            co_await downloadGrade(task);
        } catch (const std::exception& e) {
            error = errorText(e);
        } catch (...) {
            error = QStringLiteral("unknown error");
        }
        if (alive.expired()) co_return;
        if (!error.isEmpty()) {
            contentLog(QStringLiteral("BookContentManager: download error for ") + task.key() + QStringLiteral(" — ") +
                       error);
            services_.states->setGradeState(task.key(), GradeDownloadState{GradeDownloadStatus::notCached, 0.0});
        }
        // The same task, wherever a prioritised one has pushed it meanwhile.
        for (qsizetype i = 0; i < queue_.size(); ++i) {
            if (queue_[i].key() == task.key()) {
                queue_.removeAt(i);
                break;
            }
        }
    }
    processing_ = false;
}

QCoro::Task<void> BookContentManager::downloadGrade(DownloadTask task) {
    const QString key = task.key();
    if (!isConfigured()) throw std::runtime_error(notConfiguredText().toStdString());
    const PackEntry* found = manifest_.find(key);
    if (!found) throw std::runtime_error((QStringLiteral("No manifest entry for ") + key).toStdString());
    const PackEntry entry = *found;  // the manifest may be replaced while this runs
    const QUrl url = services_.settings->serviceUrl(QString::fromLatin1(kServerSetting),
                                                    QString::fromLatin1(kBooksPath) + QLatin1Char('/') + entry.url);
    contentLog(QStringLiteral("BookContentManager: downloading ") + key + QStringLiteral(" from ") + url.toString());

    const QString dir = packDir(task.pack);
    if (dir.isEmpty()) throw std::runtime_error("the pack folder lies outside the books folder");
    removeInstallLeftovers(dir);
    // The file deletes itself when this object goes out of scope, on success and on every throw.
    // It must therefore stay alive until installArchive has finished reading it.
    QTemporaryFile file(besidePack(dir, QStringLiteral(".download-XXXXXX")));
    if (!file.open())
        throw std::runtime_error(
            (QStringLiteral("cannot create the download file: ") + file.errorString()).toStdString());

    const std::weak_ptr<int> alive = life_;
    const std::shared_ptr<ContentClock> clock = services_.clock;
    GradeStateStore* const states = services_.states;
    // A large pack may take long on a slow line, so this sets limits on waiting for the headers
    // and on stalls, not a total time as for the manifest.
    StreamLimits limits;
    limits.headerLimit = kHeaderLimit;
    limits.stallLimit = kStallLimit;
    limits.maxBytes = capBytes(kMaxDownloadSetting, kDefaultMaxDownloadMiB);
    const StreamResult reply =
        co_await streamDownload(*services_.network, *clock, url, file, limits, [&](qint64 received, qint64 length) {
            // Without a known length there is no fraction to report, and the test also avoids
            // dividing by zero. With 50 of 200 bytes received the state shows 0.25. The state
            // store is reached through a copied pointer, so `this` isn't used.
            if (length >= 1 && !alive.expired())
                states->setGradeState(
                    key, GradeDownloadState{GradeDownloadStatus::downloading, double(received) / double(length)});
        });
    if (alive.expired()) co_return;
    if (reply.status != 200)
        throw std::runtime_error(QStringLiteral("HTTP %1 for %2").arg(reply.status).arg(url.toString()).toStdString());
    // The worker opens the archive by name, so bytes still held in this object's buffer must reach
    // the file first.
    if (!file.flush())
        throw std::runtime_error((QStringLiteral("cannot write the download: ") + file.errorString()).toStdString());

    const QString archive = file.fileName();
    // Awaited rather than returned from early, so that `file` outlives the unpacking.
    co_await installArchive(task.pack, entry, archive);
}

// The parameters are taken by value because the coroutine may resume after the caller's originals
// have changed.
QCoro::Task<void> BookContentManager::installArchive(PackKey pack, PackEntry entry, QString archivePath) {
    const QString key = pack.text();
    const QString dir = packDir(pack);
    if (dir.isEmpty()) throw std::runtime_error("the pack folder lies outside the books folder");
    const std::weak_ptr<int> alive = life_;
    PackPreparation request;
    request.key = key;
    request.archivePath = archivePath;
    request.expectedSha256 = entry.sha256;
    request.version = entry.metaVersion();
    request.packDir = dir;
    request.maxUnpackedBytes = capBytes(kMaxUnpackedSetting, kDefaultMaxUnpackedMiB);
    request.extractedAt = services_.clock->nowUtc();
    // The worker gets its own copy of the request and returns its errors and notes as data, so
    // that logging, state changes and the swap happen after the await.
    const PreparedPack prepared = co_await QtConcurrent::run(preparePack, request);
    if (alive.expired()) {
        // With no manager left, nobody will swap the prepared folder in, so it is removed here
        // instead of being left on disk.
        if (!prepared.folder.isEmpty()) QDir(prepared.folder).removeRecursively();
        co_return;
    }
    for (const QString& note : prepared.notes) contentLog(note);
    if (!prepared.error.isEmpty()) throw std::runtime_error(prepared.error.toStdString());
    // There is no await between the swap and the cache removal below, so no reader can run in
    // between. Dropping the cache entry before the unpacking would let a reader fill it again from
    // the old pack.
    const QString swapError = swapInPack(prepared.folder, dir);
    if (!swapError.isEmpty()) throw std::runtime_error(swapError.toStdString());

    // Readers of this series decode the new segments.json from now on.
    segmentsCache_.remove(pack.year + QLatin1Char('/') + pack.series);
    services_.states->setGradeState(key, GradeDownloadState{GradeDownloadStatus::ready, 0.0});
    contentLog(QStringLiteral("BookContentManager: ✅ ") + key + QStringLiteral(" ready (") +
               QString::number(prepared.entryCount) + QStringLiteral(" files)"));
}

QCoro::Task<int> BookContentManager::installShippedPacks(QString folder) {
    // mid(1) drops the leading slash; QDir::filePath returns an absolute path unchanged, which
    // would ignore `folder`.
    const QString books = QDir::cleanPath(QDir(folder).filePath(QString::fromLatin1(kBooksPath).mid(1)));
    const QString path = QDir(books).filePath(QStringLiteral("manifest.json"));
    if (!QFile::exists(path)) co_return 0;
    // Kept apart from manifest_, so the shipped list never replaces the server's. It lives in the
    // coroutine's frame, which keeps the loop's references valid across the awaits.
    ContentManifest shipped;
    try {
        shipped = readManifestFile(path);
    } catch (const std::exception& e) {
        contentLog(QStringLiteral("BookContentManager: shipped packs' manifest unreadable — ") + errorText(e));
        co_return 0;
    }
    const std::weak_ptr<int> alive = life_;
    int installed = 0;
    for (const auto& [key, entry] : shipped.entries()) {
        const std::optional<PackKey> pack = rules_.parse(key);
        if (!pack) continue;
        const int version = cachedVersion(key);
        // With version 3 installed and 2 shipped, the pack is left alone and only marked ready.
        if (version >= entry.metaVersion()) {
            services_.states->setGradeState(key, GradeDownloadState{GradeDownloadStatus::ready, 0.0});
            continue;
        }
        // The archive's name comes from a file: it must stay inside the shipped folder.
        const QString archive = QDir::cleanPath(books + QLatin1Char('/') + entry.url);
        if (entry.url.isEmpty() || !archive.startsWith(books + QLatin1Char('/')) || !QFile::exists(archive)) {
            contentLog(QStringLiteral("BookContentManager: shipped pack ") + key + QStringLiteral(" has no archive"));
            continue;
        }
        QString error;
        try {
            co_await installArchive(*pack, entry, archive);
        } catch (const std::exception& e) {
            error = errorText(e);
        }
        // installArchive returns without an exception when the manager has gone, so this test must
        // come before the empty error is counted as an installation.
        if (alive.expired()) co_return installed;
        if (error.isEmpty()) {
            ++installed;
        } else if (cachedVersion(key) >= entry.metaVersion()) {
            // Another copy of the program installed it meanwhile.
            services_.states->setGradeState(key, GradeDownloadState{GradeDownloadStatus::ready, 0.0});
        } else {
            contentLog(QStringLiteral("BookContentManager: shipped pack ") + key + QStringLiteral(" not installed — ") +
                       error);
        }
    }
    co_return installed;
}

QCoro::Task<bool> BookContentManager::waitForGradeReady(QString year, QString series, QString lessonCode,
                                                        std::chrono::milliseconds limit) {
    if (lessonCode.isEmpty()) co_return false;
    const std::optional<PackKey> pack = rules_.forLesson(year, series, lessonCode);
    if (!pack) {
        ensureGradeForLesson(year, series, lessonCode);  // logs why
        co_return false;
    }
    const QString key = pack->text();
    // A key without any state matches no status, so the wait goes on for it.
    const auto isStatus = [this, key](GradeDownloadStatus status) {
        const std::optional<GradeDownloadState> state = services_.states->gradeState(key);
        return state && state->status == status;
    };
    if (isStatus(GradeDownloadStatus::ready)) co_return true;
    // For a pack that isn't downloading yet this sets the state to downloading, so a notCached
    // seen in the loop below means that this attempt failed, not that an old state was left over.
    ensureGradeForLesson(year, series, lessonCode, true);
    const std::weak_ptr<int> alive = life_;
    const std::shared_ptr<ContentClock> clock = services_.clock;
    const QDateTime deadline = clock->nowUtc().addMSecs(limit.count());
    // Polls the state store every 500 ms. Passing the limit ends only the wait: the download
    // itself goes on and may still make the pack ready later.
    while (clock->nowUtc() < deadline) {
        co_await sleepFor(*clock, kPollInterval);
        if (alive.expired()) co_return false;
        if (isStatus(GradeDownloadStatus::ready)) co_return true;
        if (isStatus(GradeDownloadStatus::notCached)) co_return false;
    }
    co_return false;
}

}  // namespace quillon
