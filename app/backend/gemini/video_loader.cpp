/*
 * Turns a video source into bytes or an error message, holding local files and downloads to the
 * same size limit. loadVideoBytes sorts the source: a local one must be in the picked-file
 * registry before it is read, and anything else goes to loadVideoBytesFromUrl. That function
 * checks the address, serves the cached file if there is one, and otherwise downloads the video
 * and leaves the cache write to a background thread.
 */
#include "app/backend/gemini/video_loader.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace quillon {

using namespace Qt::StringLiterals;

namespace {

constexpr int kDownloadTimeoutMs = 60000;

// 31457280 bytes give "30.0"; one byte over the limit still shows as "20.0" because of the
// rounding.
QString mebibytes(qint64 bytes) { return QString::number(double(bytes) / 1024.0 / 1024.0, 'f', 1); }

// A relative path passes none of these tests, so it goes to the address loader, which refuses it
// for want of an http or https scheme.
bool isLocalSource(const QString& s) {
    if (s.startsWith(u'/') || s.startsWith(QLatin1String("file://"))) return true;
    const QUrl url(s);
    if (url.isValid() && url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0) return true;
    return QDir::isAbsolutePath(s);
}

// Reads a whole file of at most the inline limit.
VideoBytes readLimited(const QString& path) {
    VideoBytes result;
    const qint64 size = QFileInfo(path).size();
    // Checked before opening so that an oversized file is not read at all; a missing file counts
    // as size 0 and fails at the open instead.
    if (size > kInlineVideoLimitBytes) {
        result.error = videoTooLargeMessage(size);
        return result;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        result.error = u"Could not read the video file: "_s + path;
        return result;
    }
    // Asking for one byte past the limit catches a file that grew after the size check, while
    // memory use stays bounded.
    result.bytes = f.read(kInlineVideoLimitBytes + 1);
    if (result.bytes.size() > kInlineVideoLimitBytes) {
        result.error = videoTooLargeMessage(result.bytes.size());
        result.bytes.clear();
    }
    return result;
}

void writeCacheFile(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    // The tests stop at the first failure, so after a short write commit() is not reached and an
    // existing cache file stays as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        qDebug().noquote() << "Video cache write failed:" << QFileInfo(path).fileName();
}

}  // namespace

QString videoTooLargeMessage(qint64 bytes) {
    return u"Video too large for inline upload ("_s + mebibytes(bytes) + u" MB). Max 20 MB."_s;
}

QString urlCacheKey(const QString& url) {
    // FNV-1a over the UTF-8 of the whole address: stable across runs and
    // builds, unlike the seeded hashes of the containers.
    quint64 hash = 14695981039346656037ull;
    for (const char c : url.toUtf8()) {
        // The cast matters where char is signed: a byte such as 0xC3 would otherwise be
        // sign-extended, flip the upper bits and give another key. The multiplication is meant to
        // wrap at 64 bits.
        hash ^= quint8(c);
        hash *= 1099511628211ull;
    }
    // Gives at most 13 digits and lower-case letters, which suits a file name. Any change to the
    // hash or the base makes existing cache files unreachable.
    return QString::number(hash, 36);
}

QString videoCacheDir(const GeminiEnvironment& env) {
    QString dir = env.videoCacheFolder;
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/video_cache"_s;
    // Succeeds when the folder already exists. If it cannot be created, only the later cache write
    // fails and the download is still returned.
    QDir().mkpath(dir);
    return dir;
}

QCoro::Task<VideoBytes> loadVideoBytes(QString source, GeminiEnvironment env) {
    const QString s = source.trimmed();
    if (!isLocalSource(s)) co_return co_await loadVideoBytesFromUrl(s, std::move(env));

    VideoBytes result;
    const QString path = s.startsWith(QLatin1String("file://")) ? QUrl(s).toLocalFile() : s;
    if (!env.pickedFiles || !env.pickedFiles->contains(path)) {
        // Only files the user chose (or the app made) in this run leave the device.
        if (!QFileInfo::exists(path))
            result.error = u"Local video file not found: "_s + path;
        else
            result.error = u"Local video file was not chosen in this session: "_s + path;
        co_return result;
    }
    co_return readLimited(path);
}

QCoro::Task<VideoBytes> loadVideoBytesFromUrl(QString url, GeminiEnvironment env) {
    VideoBytes result;
    // Trimmed before hashing, so blanks around an address do not create a second cache entry.
    url = url.trimmed();
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        result.error = u"Unsupported video source: only http and https addresses can be loaded"_s;
        co_return result;
    }

    const QString cacheFile = videoCacheDir(env) + u'/' + urlCacheKey(url) + u".vid"_s;
    // The age of the cached file is not looked at; it serves until it is removed from the folder.
    if (QFileInfo(cacheFile).isFile()) {
        result = readLimited(cacheFile);
        if (result.ok())
            qDebug().noquote() << u"Video loaded from cache ("_s + mebibytes(result.bytes.size()) + u" MB)"_s;
        co_return result;
    }

    HttpRequest request;
    request.method = QByteArrayLiteral("GET");
    request.url = address;
    request.timeoutMs = env.downloadTimeoutMs > 0 ? env.downloadTimeoutMs : kDownloadTimeoutMs;
    request.maxReplyBytes = kInlineVideoLimitBytes;
    request.followRedirects = true;
    // Overlapping loads of one address each download it, since the cache file appears only after a
    // finished write; the later commit replaces the earlier.
    HttpReply reply = co_await env.service.manager().send(std::move(request));

    switch (reply.outcome) {
    case HttpReply::Outcome::Replied: break;
    case HttpReply::Outcome::TooLarge: result.error = videoTooLargeMessage(reply.replySize); co_return result;
    default: result.error = u"Failed to load video: "_s + reply.error; co_return result;
    }
    // Other success codes are refused too: a 206 holds only part of a video and would be cached as
    // the whole.
    if (reply.statusCode != 200) {
        result.error = u"Failed to load video (HTTP %1)"_s.arg(reply.statusCode);
        co_return result;
    }
    // Repeats the limit on the body actually received, so it does not rest on the manager alone.
    if (reply.body.size() > kInlineVideoLimitBytes) {
        result.error = videoTooLargeMessage(reply.body.size());
        co_return result;
    }
    // QByteArray shares its data, so handing it to the writer below copies no bytes, and the
    // writer's own reference outlives this coroutine.
    result.bytes = std::move(reply.body);
    // The cache write runs in the background; its failure does not touch the result.
    (void)QtConcurrent::run(writeCacheFile, cacheFile, result.bytes);
    co_return result;
}

}  // namespace quillon
