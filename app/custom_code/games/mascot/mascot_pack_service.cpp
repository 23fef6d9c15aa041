/*
 * Holds the list of mascot packs, the unlocked ids and the selection, and turns a pose name into a
 * picture to show. initialize() fills this state from the preferences and the cached manifest, and
 * fetchManifest() later replaces the list through the same applyManifest(). Downloads go one file
 * at a time into the local folder that initialize() sets up; without it, packs other than the
 * built-in one cannot be downloaded and their poses show the fallback picture. Lookups use
 * packById(), which answers an unknown id with the built-in pack. Loads, unlocks, selections and
 * download steps notify the watchers.
 */
#include "app/custom_code/games/mascot/mascot_pack_service.h"

#include "common/json/json_nesting.h"

#include "app/backend/config/deployment_settings.h"
#include "app/backend/content/stream_download.h"
#include "app/backend/content/system_content_clock.h"
#include "app/custom_code/games/mascot/mascot_manifest.h"
#include "app/custom_code/games/mascot/mascot_paths.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/util/debug_log.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QSaveFile>
#include <QStandardPaths>

#include <coroutine>
#include <stdexcept>
#include <utility>

namespace quillon {

namespace {
// Values under these keys are read back by initialize() on a later start, so changing a key's text
// leaves the stored selection, unlocks or manifest behind.
const QString kSelectedKey = QStringLiteral("mascot_selected_pack_id");
const QString kUnlockedKey = QStringLiteral("mascot_unlocked_packs");
const QString kManifestKey = QStringLiteral("mascot_manifest_cache");
// Must stay equal to the id MascotPack::isBuiltIn() compares with: some shortcuts here test this
// text, others call that method.
const QString kPanda = QStringLiteral("panda");

void log(const QString& text) { debugLog(QStringLiteral("[MascotPackService] ") + text); }
}  // namespace

// One running download and the callers that joined it: they are resumed,
// each on a later turn of the event loop, once it has ended.
struct MascotPackService::Run {
    bool done = false;
    bool result = false;
    std::vector<std::coroutine_handle<>> waiters;

    // Stores the outcome before waking anyone, because each waiter reads result when it resumes.
    // runDownload() must reach this call, or the callers that joined would stay suspended.
    void finish(bool ok) {
        done = true;
        result = ok;
        // The list is emptied first, so no handle can be resumed twice. Queuing lets runDownload()
        // go on to its own return instead of running the callers' code inside this loop.
        for (const std::coroutine_handle<> waiter : std::exchange(waiters, {}))
            QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
};

namespace {
// Awaiter for a caller joining a download. Run is a private type of the service, so this takes
// references to its fields; the caller has to hold the Run until it resumes.
struct JoinRun {
    bool& done;
    bool& result;
    std::vector<std::coroutine_handle<>>& waiters;
    bool await_ready() const noexcept { return done; }
    void await_suspend(std::coroutine_handle<> caller) { waiters.push_back(caller); }
    bool await_resume() const noexcept { return result; }
};
}  // namespace

// The list starts with the built-in pack, so lookups have an answer even before initialize() has
// run.
MascotPackService::MascotPackService(const config::DeploymentSettings& deployment, ContentClock& clock,
                                     StoreSource store, QString supportFolder)
    : deployment_(deployment),
      clock_(clock),
      store_(std::move(store)),
      supportFolder_(std::move(supportFolder)),
      packs_{MascotPack::builtIn()} {}

MascotPackService::~MascotPackService() = default;

MascotPackService& MascotPackService::instance() {
    // Declared before the service, which keeps a reference to it: statics are destroyed in reverse
    // order, so the clock goes last.
    static SystemContentClock clock;
    static MascotPackService service(config::DeploymentSettings::instance(), clock,
                                     [] { return Preferences::openDefault(); });
    return service;
}

// The support folder, the store source and the network manager are kept. Clearing initialized_
// makes the next initialize() read the preferences again.
void MascotPackService::resetForTests() {
    initialized_ = false;
    selectedPackId_ = kPanda;
    packs_ = {MascotPack::builtIn()};
    unlocked_ = {kPanda};
    progress_.clear();
    runs_.clear();
    localFolder_.reset();
}

QNetworkAccessManager& MascotPackService::network() {
    // Created on first use and owned by the application object, which deletes it; the service
    // holds a plain pointer.
    if (!network_) network_ = new QNetworkAccessManager(QCoreApplication::instance());
    return *network_;
}

QUrl MascotPackService::mascotFolderUrl() const {
    return deployment_.serviceUrl(QStringLiteral("contentServer"), QStringLiteral("/tallowby/mascots"));
}

std::optional<QUrl> MascotPackService::previewAddress(const QString& packId) const {
    return mascotPreviewAddress(mascotFolderUrl(), packId);
}

bool MascotPackService::isConfigured() const {
    const QUrl folder = mascotFolderUrl();
    return folder.isValid() && !folder.isEmpty();
}

// Expects a path that cleanMascotPath() has passed. "cat/a b.png" becomes the folder's address
// plus "/cat/a%20b.png".
QUrl MascotPackService::remoteAddress(const QString& cleanPath) const {
    return QUrl(mascotFolderUrl().toString() + u'/' + encodedMascotPath(cleanPath), QUrl::StrictMode);
}

bool MascotPackService::isInMascotFolder(const QUrl& address) const {
    if (!isConfigured() || !address.isValid()) return false;
    const QUrl folder = mascotFolderUrl();
    // The closing slash matters: without it a sibling such as ".../mascots2/x.png" would also
    // match the folder's text.
    const QString prefix = folder.toString(QUrl::FullyEncoded) + u'/';
    const QString text = address.toString(QUrl::FullyEncoded);
    if (!text.startsWith(prefix)) return false;
    // Any "..", encoded or not, would leave the folder on the server.
    const QString rest = QUrl::fromPercentEncoding(text.mid(prefix.size()).toUtf8());
    return cleanMascotPath(rest).has_value() && !address.hasQuery() && !address.hasFragment();
}

// Cleans the path first, then checks the joined result against the root again, so a file is named
// only when both steps agree that it lies below the folder.
std::optional<QString> MascotPackService::localFile(const QString& path) const {
    if (!localFolder_) return std::nullopt;
    const std::optional<QString> clean = cleanMascotPath(path);
    if (!clean) return std::nullopt;
    const QString root = QDir::cleanPath(QDir(*localFolder_).absolutePath());
    const QString file = QDir::cleanPath(root + u'/' + *clean);
    if (!file.startsWith(root + u'/')) return std::nullopt;
    return file;
}

// Returns a copy, which stays valid when a new manifest replaces the list.
std::vector<MascotPack> MascotPackService::availablePacks() const {
    if (!isConfigured()) return {MascotPack::builtIn()};
    return packs_;
}

// The reference may point into packs_, so it holds only until applyManifest() replaces the list;
// do not keep it across a co_await. With duplicate ids the first one wins.
const MascotPack& MascotPackService::packById(const QString& id) const {
    if (isConfigured())
        for (const MascotPack& p : packs_)
            if (p.id == id) return p;
    return MascotPack::builtIn();
}

// Builds the new list aside and swaps it in at the end. From entries "panda", "Cat" and "cat_1" it
// keeps the built-in pack and "cat_1": the manifest cannot replace the panda, and upper case
// breaks the id rule. Callers do the notifying.
void MascotPackService::applyManifest(const std::vector<MascotPack>& manifestPacks) {
    std::vector<MascotPack> packs{MascotPack::builtIn()};
    for (const MascotPack& p : manifestPacks) {
        if (p.isBuiltIn()) continue;
        if (!isValidMascotPackId(p.id)) {
            log(QStringLiteral("Pack left out: its id does not keep the pack id rule"));
            continue;
        }
        packs.push_back(p);
    }
    packs_ = std::move(packs);
}

// The flag is set only at the end, so when opening the store raises, a later call starts over
// instead of returning early.
QCoro::Task<void> MascotPackService::initialize() {
    if (initialized_) co_return;
    try {
        const QString support = supportFolder_.isEmpty()
                                    ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                    : supportFolder_;
        if (support.isEmpty()) throw std::runtime_error("no application support folder");
        const QString folder = QDir(support).filePath(QStringLiteral("mascots"));
        if (!QDir().mkpath(folder)) throw std::runtime_error((QStringLiteral("cannot create ") + folder).toStdString());
        localFolder_ = folder;
    } catch (const std::exception& e) {
        // A missing folder is not fatal: the rest of the state still loads, while localFile()
        // gives none and downloadPack() refuses.
        localFolder_.reset();
        log(QStringLiteral("Cache dir init failed: ") + QString::fromUtf8(e.what()));
    }
    const std::shared_ptr<Preferences> prefs = store_();  // raises
    // The stored id is taken without looking for its pack. If the list lacks it, selectedPack()
    // shows the built-in one, and the choice takes effect once a manifest brings that pack.
    selectedPackId_ = prefs->getString(kSelectedKey).value_or(kPanda);
    if (const auto stored = prefs->getStringList(kUnlockedKey))
        unlocked_ = QSet<QString>(stored->begin(), stored->end());
    // Added after the stored set has replaced the default one, so a stored list without the panda
    // cannot lock it.
    unlocked_.insert(kPanda);
    // The last stored manifest fills the list until a fetch succeeds. A body that does not parse
    // throws before applyManifest(), which leaves the built-in pack in place.
    if (const auto cached = prefs->getString(kManifestKey)) {
        try {
            const std::string body = cached->toStdString();
            applyManifest(MascotManifest::fromJson(parseJsonCapped<nlohmann::ordered_json>(body)).packs);
        } catch (const std::exception& e) {
            log(QStringLiteral("Failed to parse cached manifest: ") + QString::fromUtf8(e.what()));
        }
    }
    initialized_ = true;
    announceChange();
}

QCoro::Task<void> MascotPackService::fetchManifest() {
    if (!isConfigured()) {
        log(QStringLiteral("Manifest not fetched: the content server is not set up"));
        co_return;
    }
    try {
        const QUrl url(mascotFolderUrl().toString() + QStringLiteral("/manifest.json"));
        log(QStringLiteral("Fetching manifest: ") + url.toString());
        QBuffer body;
        body.open(QIODevice::WriteOnly);
        StreamLimits limits;
        limits.totalLimit = kManifestTimeout;
        limits.maxBytes = kManifestMaxBytes;
        const StreamResult got = co_await streamDownload(network(), clock_, url, body, limits);
        if (got.status != 200) co_return;
        const QByteArray& bytes = body.data();
        // The whole body is parsed before the list is touched, so a malformed manifest throws with
        // the current packs still in use.
        const MascotManifest manifest = MascotManifest::fromJson(
            parseJsonCapped<nlohmann::ordered_json>(std::string_view(bytes.constData(), size_t(bytes.size()))));
        applyManifest(manifest.packs);
            store_()->setString(kManifestKey, QString::fromUtf8(bytes));
        log(QStringLiteral("Manifest loaded: ") + QString::number(packs_.size()) + QStringLiteral(" packs"));
        announceChange();
    } catch (const std::exception& e) {
        // The packs, the cache and the selection stay as they were.
        log(QStringLiteral("Manifest not used: ") + QString::fromUtf8(e.what()));
    }
}

// The unlock counts in memory even when storing it fails; it is then missing after a restart
// unless a later unlock stores the whole set.
QCoro::Task<void> MascotPackService::unlockPack(QString id) {
    unlocked_.insert(id);
    QStringList ids(unlocked_.begin(), unlocked_.end());
    // A QSet has no fixed order; sorting gives the same stored list for the same ids.
    ids.sort();
    try {
        store_()->setStringList(kUnlockedKey, ids);
    } catch (const std::exception& e) {
        log(QStringLiteral("Unlocked packs not stored: ") + QString::fromUtf8(e.what()));
    }
    announceChange();
    co_return;
}

// A locked id is ignored without a notification. As with unlocking, a failed store leaves the new
// choice in force for this run.
QCoro::Task<void> MascotPackService::selectPack(QString id) {
    if (!unlocked_.contains(id)) co_return;
    selectedPackId_ = id;
    try {
        store_()->setString(kSelectedKey, id);
    } catch (const std::exception& e) {
        log(QStringLiteral("Selection not stored: ") + QString::fromUtf8(e.what()));
    }
    announceChange();
}

// A value exists only while runDownload() is working on the pack, so 0.0 means started and none
// means not downloading.
std::optional<double> MascotPackService::downloadProgress(const QString& id) const {
    const auto it = progress_.constFind(id);
    if (it == progress_.cend()) return std::nullopt;
    return *it;
}

// Looks at the pose files only, not the preview, and one missing file is enough for false. With a
// local folder, an id the list lacks resolves to the built-in pack and gives true.
bool MascotPackService::isPackCached(const QString& id) const {
    if (id == kPanda) return true;
    if (!localFolder_) return false;
    const MascotPack& pack = packById(id);
    if (pack.isBuiltIn()) return true;
    for (const auto& [name, path] : pack.poses) {
        const std::optional<QString> file = localFile(path);
        if (!file || !QFileInfo(*file).isFile()) return false;
    }
    return true;
}

QCoro::Task<bool> MascotPackService::downloadPack(QString id) {
    const MascotPack pack = packById(id);
    if (pack.isBuiltIn()) co_return true;
    if (!localFolder_) {
        log(QStringLiteral("Download of ") + id + QStringLiteral(" refused: there is no local mascot folder"));
        co_return false;
    }
    // running stays in this coroutine's frame across the await, which keeps alive the Run whose
    // fields JoinRun refers to after runs_ has dropped it.
    if (const std::shared_ptr<Run> running = runs_.value(id)) {
        JoinRun join{running->done, running->result, running->waiters};
        const bool joined = co_await join;
        co_return joined;
    }
    auto run = std::make_shared<Run>();
    // Registered before the first file is asked for, so a second call for this id joins instead of
    // writing the same files.
    runs_.insert(id, run);
    const bool ok = co_await runDownload(pack, run);
    co_return ok;
}

// Takes the pack by value, since a manifest applied while files arrive would invalidate a
// reference into packs_. A failed file turns the result false but the remaining ones are still
// tried, so a repeated download needs only what is missing.
QCoro::Task<bool> MascotPackService::runDownload(MascotPack pack, std::shared_ptr<Run> run) {
    const QString id = pack.id;
    QDir().mkpath(QDir(*localFolder_).filePath(id));
    QStringList files;
    if (!pack.previewUrl.isEmpty()) files << pack.previewUrl;
    for (const auto& [name, path] : pack.poses) files << path;
    const int n = int(files.size());
    int k = 0;
    bool ok = true;
    progress_.insert(id, 0.0);
    announceChange();
    for (const QString& path : files) {
        const std::optional<QString> file = localFile(path);
        if (!file) {
            log(QStringLiteral("Download error for ") + path + QStringLiteral(": the path leaves the mascot folder"));
            ok = false;
        } else if (!QFileInfo(*file).isFile()) {
            // Reached only for files not yet on disk; a path listed twice is fetched once if the
            // first fetch succeeds.
            const bool got = co_await fetchFile(path);
            ok = ok && got;
        }
        ++k;
        // Counts files handled, whether fetched, present or failed: with a preview and three poses
        // the steps are 0.25, 0.5, 0.75 and 1.0.
        progress_.insert(id, n > 0 ? double(k) / n : 1.0);
        announceChange();
    }
    // Both entries go before the notification, so a watcher sees the pack as no longer downloading
    // and may start a new run rather than join this ended one.
    progress_.remove(id);
    runs_.remove(id);
    announceChange();
    run->finish(ok);
    co_return ok;
}

// The path must already have passed localFile(), as runDownload() checks; both optionals are
// dereferenced untested. Failures become false here, so the loop there goes on.
QCoro::Task<bool> MascotPackService::fetchFile(QString path) {
    const QString clean = *cleanMascotPath(path);
    const QString file = *localFile(path);
    const QUrl address = remoteAddress(clean);
    try {
        if (!QDir().mkpath(QFileInfo(file).absolutePath())) throw std::runtime_error("cannot create its folder");
        // QSaveFile writes to a temporary file and replaces the target only on commit(), so
        // leaving early by return or exception puts no partial picture at the final path.
        QSaveFile sink(file);
        if (!sink.open(QIODevice::WriteOnly)) throw std::runtime_error(sink.errorString().toStdString());
        StreamLimits limits;
        limits.totalLimit = kFileTimeout;
        limits.maxBytes = kPictureMaxBytes;
        const StreamResult got = co_await streamDownload(network(), clock_, address, sink, limits);
        if (got.status != 200) {
            sink.cancelWriting();
            log(QStringLiteral("Failed to download ") + address.toString() + QStringLiteral(": ") +
                QString::number(got.status));
            co_return false;
        }
        if (!sink.commit()) throw std::runtime_error(sink.errorString().toStdString());
        co_return true;
    } catch (const std::exception& e) {
        log(QStringLiteral("Download error for ") + path + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

// A pose the pack does not list becomes "neutral", then the fallback asset. A pose that is listed
// but not on disk goes straight to the fallback, not to "neutral".
MascotImageSource MascotPackService::poseImage(const QString& poseName) const {
    const MascotPack& pack = selectedPack();
    QString path = pack.pose(poseName);
    if (path.isEmpty()) path = pack.pose(QStringLiteral("neutral"));
    if (pack.isBuiltIn()) return MascotImageSource::asset(path.isEmpty() ? kFallbackAsset : path);
    if (path.isEmpty()) return MascotImageSource::asset(kFallbackAsset);
    const std::optional<QString> file = localFile(path);
    if (!file || !QFileInfo(*file).isFile()) return MascotImageSource::asset(kFallbackAsset);
    return MascotImageSource::file(*file);
}

// Follows the same order as poseImage() but does not look at the disk, so the path may name a file
// that has not been downloaded.
QString MascotPackService::poseAssetPath(const QString& poseName) const {
    const MascotPack& pack = selectedPack();
    QString path = pack.pose(poseName);
    if (path.isEmpty()) path = pack.pose(QStringLiteral("neutral"));
    if (pack.isBuiltIn()) return path.isEmpty() ? kFallbackAsset : path;
    const std::optional<QString> file = path.isEmpty() ? std::nullopt : localFile(path);
    return file ? *file : kFallbackAsset;
}

// Prefers the downloaded copy and gives a network source only when there is none, so a cached pack
// needs no request.
MascotImageSource MascotPackService::previewImage(const MascotPack& pack) const {
    if (pack.isBuiltIn() || pack.previewUrl.isEmpty()) return MascotImageSource::asset(kFallbackAsset);
    const std::optional<QString> file = localFile(pack.previewUrl);
    if (file && QFileInfo(*file).isFile()) return MascotImageSource::file(*file);
    const std::optional<QString> clean = cleanMascotPath(pack.previewUrl);
    // A preview path that would leave the folder is not asked for: the fallback shows.
    if (!clean || !isConfigured()) return MascotImageSource::asset(kFallbackAsset);
    return MascotImageSource::network(remoteAddress(*clean).toString(QUrl::FullyEncoded));
}

}  // namespace quillon
