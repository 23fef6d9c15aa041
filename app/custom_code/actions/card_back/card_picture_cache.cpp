/*
 * Finds card pictures on a picture server by word, and fills that server when a picture is wanted.
 * getCachedImage only probes for an existing file and returns its address. uploadImageToCache
 * searches the web, downloads and checks candidates, uploads the first that the server stores, and
 * falls back to a drawn placeholder. All network traffic passes through exchange, which reduces a
 * reply to a plain Exchange record. The two public operations do not call each other, so a caller
 * that wants to avoid a new search must look up first.
 */
#include "app/custom_code/actions/card_back/card_picture_cache.h"

#include <QBuffer>
#include <QCoroNetworkReply>
#include <QDebug>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPointer>
#include <QTextOption>

#include "common/json/json_nesting.h"

#include <nlohmann/json.hpp>

namespace quillon {

namespace {

// A missing member and one of another type both give an empty string, so the reply readers need no
// type checks of their own.
QString memberText(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// The outcome of one request, copied out of the reply so that it stays usable after the reply is
// deleted. A timeout without an HTTP status sets both timedOut and transportError, so callers look
// at timedOut to tell them apart.
struct Exchange {
    bool transportError = false;  // no HTTP reply at all
    bool timedOut = false;
    bool tooLarge = false;
    // Stays 0 when no HTTP status arrived.
    int status = 0;
    // Lower case, so that prefix tests on it need no case handling.
    QString contentType;
    QString reason;
    QString error;
    // Left empty when the size cap was passed.
    QByteArray body;
};

// Sends one request and waits for its end without blocking the thread. The network pointer must
// not be null; the public operations check it first. A maxBytes of 0 or less means no cap, and
// body is sent only for verbs other than HEAD and GET.
QCoro::Task<Exchange> exchange(QNetworkAccessManager* network, QNetworkRequest request, QByteArray verb,
                               QByteArray body, int timeoutMs, qint64 maxBytes = -1) {
    // This limit covers a stretch without any data moving, not the whole transfer, so a slow but
    // steady download may take longer.
    request.setTransferTimeout(timeoutMs);
    // Redirects are followed, except from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The guarded pointer becomes null if the reply is destroyed during the wait, for instance
    // together with its network manager.
    QPointer<QNetworkReply> reply = verb == "HEAD"  ? network->head(request)
                                    : verb == "GET" ? network->get(request)
                                                    : network->sendCustomRequest(request, verb, body);
    // Shared ownership keeps the flag valid for the signal handler even if this coroutine's frame
    // goes before the reply does.
    auto tooLarge = std::make_shared<bool>(false);
    if (maxBytes > 0) {
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [reply, maxBytes, tooLarge](qint64 got, qint64) {
                             // The flag is set before abort(), because aborting ends the reply
                             // with the same cancelled error as a timeout and the flag is what
                             // separates the two.
                             if (got > maxBytes && !*tooLarge) {
                                 *tooLarge = true;
                                 reply->abort();
                             }
                         });
    }
    co_await qCoro(reply.data()).waitForFinished();
    Exchange e;
    // The result then has status 0 and no flag set, which callers treat as an answer other than
    // 200.
    if (!reply) co_return e;
    e.tooLarge = *tooLarge;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    e.status = status.isValid() ? status.toInt() : 0;
    e.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    e.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString().toLower();
    e.error = reply->errorString();
    const auto err = reply->error();
    // Qt may report an expired transfer timeout as a cancelled operation, so both codes count,
    // unless the size cap caused the abort.
    e.timedOut = !e.tooLarge && (err == QNetworkReply::OperationCanceledError || err == QNetworkReply::TimeoutError);
    // A 404 also sets a reply error but carries a status, so it is an HTTP answer and not a
    // transport error.
    e.transportError = !status.isValid() && err != QNetworkReply::NoError;
    // An aborted reply is closed, and reading from a closed device gives only a warning.
    if (!e.tooLarge && reply->isOpen()) e.body = reply->readAll();
    // Deletion is deferred because this coroutine may have been resumed from one of the reply's
    // own signals.
    reply->deleteLater();
    co_return e;
}

QByteArray encoded(const QString& text) { return QUrl::toPercentEncoding(text); }

}  // namespace

// Fills in the two optional hooks so that the methods can call them without a check. The network
// has no default, so the public operations test it and give up when it is null.
CardPictureCache::CardPictureCache(CardPictureServices services) : s_(std::move(services)) {
    if (!s_.config) s_.config = [] { return CardPictureConfig{}; };
    if (!s_.allowDownload) s_.allowDownload = [](const QUrl& u) { return u.scheme() == QLatin1String("https"); };
}

// Gives one spelling of the server address: trimmed, with https added to a bare host name, and
// without trailing slashes, so that paths starting with a slash can be appended. An empty base
// stays empty, which callers read as not configured.
QString CardPictureCache::normalisedBase(const QString& base) {
    const QString b = base.trimmed();
    if (b.isEmpty()) return b;
    QString withScheme = b.startsWith(QLatin1String("http")) ? b : QStringLiteral("https://") + b;
    while (withScheme.endsWith(QLatin1Char('/'))) withScheme.chop(1);
    return withScheme;
}

// The word is percent-encoded as UTF-8 before strict parsing, so 猫 with "jpg" gives the path
// /tallowby/%E7%8C%AB.jpg. A slash in the word is encoded too and cannot open another folder
// level.
QUrl CardPictureCache::pictureUrl(const QString& base, const QString& word, const QString& extension) {
    return QUrl::fromEncoded(normalisedBase(base).toUtf8() + "/tallowby/" + encoded(word) + "." + extension.toLatin1(),
                             QUrl::StrictMode);
}

// The word becomes a file name on the server, so path separators, colons, control characters and
// ".." are refused, as is a blank word. "a/b" fails, while "a b" and "v1.0" pass.
bool CardPictureCache::isSafeFileWord(const QString& word) {
    if (word.trimmed().isEmpty() || word.contains(QLatin1String(".."))) return false;
    for (const QChar c : word)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.category() == QChar::Other_Control)
            return false;
    return true;
}

// Looks only at the leading signature, so the first few bytes of a file are enough; that is what
// lets getCachedImage probe with a short range. Eight bytes is the length of the PNG signature.
bool CardPictureCache::isLikelyImageBytes(const QByteArray& b) {
    if (b.size() < 8) return false;
    return b.startsWith("\xFF\xD8\xFF") || b.startsWith("\x89PNG\r\n\x1A\n");
}

// The closing FF D9 marker is missing from a download that was cut off, which the start of the
// file alone would not show. Extra bytes after the marker also make this false.
bool CardPictureCache::isWholeJpeg(const QByteArray& b) {
    return b.size() >= 4 && b.startsWith("\xFF\xD8\xFF") && b.endsWith("\xFF\xD9");
}

// Decodes whatever format the reader recognises, not only PNG, and encodes it as JPEG.
// uploadImageToCache also uses it as a pure decoding test for JPEG bytes and discards the result.
std::optional<QByteArray> CardPictureCache::convertToJpeg(const QByteArray& bytes, int allocationLimitMiB) {
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    // A small compressed file can unfold into a huge picture: 8000x8000 pixels at 4 bytes each
    // need about 244 MiB. The limit makes such a read fail instead of taking the memory.
    reader.setAllocationLimit(allocationLimitMiB);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        qWarning().noquote() << QStringLiteral("❌ Failed to decode PNG");
        return std::nullopt;
    }
    // JPEG has no transparency, so see-through parts are laid over white first.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, image);
        image = flat;
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    if (!writer.write(image)) {
        qWarning().noquote() << QStringLiteral("❌ Failed to convert PNG to JPEG: ") + writer.errorString();
        return std::nullopt;
    }
    return out;
}

// Draws the word in white on a gradient and returns it as PNG, which serves both as the source of
// the uploaded JPEG and as the data URI fallback.
std::optional<QByteArray> CardPictureCache::generatePlaceholderImage(const QString& word) {
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(0, 0, 400, 400);
    g.setColorAt(0, QColor::fromRgba(0xFF6366F1));
    g.setColorAt(1, QColor::fromRgba(0xFF8B5CF6));
    p.fillRect(image.rect(), g);
    QFont f;
    f.setPixelSize(180);
    f.setWeight(QFont::Bold);
    p.setFont(f);
    p.setPen(Qt::white);
    QTextOption opt(Qt::AlignHCenter);
    // Breaking anywhere is allowed because Chinese text and long words may offer no word boundary
    // within the width.
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The measuring box is far taller than the picture so that the wrapped text reports its full
    // height. A height of 240 then starts at 80; a height of 480 starts at -40 and runs over
    // equally at top and bottom.
    const QRectF measured = p.boundingRect(QRectF(0, 0, 400, 100000), word, opt);
    p.drawText(QRectF(0, (400 - measured.height()) / 2, 400, measured.height()), word, opt);
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || png.isEmpty()) {
        qWarning().noquote() << QStringLiteral("❌ Failed to generate placeholder: encoding failed");
        return std::nullopt;
    }
    return png;
}

// Scheme, host, port and path must all match the configured folder. The folder path keeps its
// closing slash, so a sibling such as /tallowby2/ does not pass.
bool CardPictureCache::underPictureFolder(const QString& base, const QString& url) const {
    const QUrl folder(normalisedBase(base) + QStringLiteral("/tallowby/"));
    const QUrl u(url);
    return u.isValid() && u.scheme() == folder.scheme() && u.host() == folder.host() && u.port() == folder.port() &&
           u.path().startsWith(folder.path()) && !u.path().contains(QLatin1String(".."));
}

// Tries jpg before png, the ending under which upload stores its files. The result is an address,
// not the picture: apart from the short fallback probe no image data is fetched.
QCoro::Task<std::optional<QString>> CardPictureCache::getCachedImage(QString word) {
    const CardPictureConfig cfg = s_.config();
    const QString base = normalisedBase(cfg.repoBase);
    if (base.isEmpty() || !s_.network) co_return std::nullopt;
    qDebug().noquote() << QStringLiteral("🖼️ Picture server: ") + base;
    const QStringList extensions{QStringLiteral("jpg"), QStringLiteral("png")};
    for (const QString& ext : extensions) {
        const QUrl url = pictureUrl(base, word, ext);
        const Exchange head = co_await exchange(s_.network, QNetworkRequest(url), "HEAD", QByteArray(), s_.probeTimeoutMs);
        // An HTTP answer of any status settles this extension; only a timeout or a lost connection
        // goes on to the GET probe.
        if (!head.transportError && !head.timedOut) {
            if (head.status == 200 && head.contentType.startsWith(QLatin1String("image/")))
                co_return url.toString(QUrl::FullyEncoded);
            if (head.status == 200)
                qDebug().noquote() << QStringLiteral("⚠️ Not a picture at the ") + ext +
                                          QStringLiteral(" address: ") + head.contentType;
            continue;
        }
        // A server without HEAD: ask for the first bytes instead. After a
        // dropped connection one byte is asked for, which the sniff only
        // passes when the server ignores the range and sends the whole file.
        QNetworkRequest probe(url);
        probe.setRawHeader("Range", head.timedOut ? "bytes=0-31" : "bytes=0-0");
        if (!head.timedOut)
            qDebug().noquote() << QStringLiteral("⚠️ HEAD failed (") + head.error + QLatin1Char(')');
        // The cap matters when a server ignores the range and sends everything. A reply over it
        // comes back with an empty body and so fails the signature test.
        const Exchange got = co_await exchange(s_.network, probe, "GET", QByteArray(), s_.probeTimeoutMs, 64 * 1024 * 1024);
        if ((got.status == 206 || got.status == 200) && isLikelyImageBytes(got.body))
            co_return url.toString(QUrl::FullyEncoded);
    }
    qDebug().noquote() << QStringLiteral("🔍 No cached image on the server for ") + word +
                              QStringLiteral(" (tried jpg, png)");
    co_return std::nullopt;
}

// Sends one JPEG to the server; only a stored outcome carries an address. The arguments are
// references held across the network wait, so the caller must await this at once and keep them
// alive, as uploadImageToCache does.
QCoro::Task<CardPictureCache::Upload> CardPictureCache::upload(const CardPictureConfig& cfg, const QString& word,
                                                               const QByteArray& jpeg, bool placeholder) {
    Upload result;
    // Checked here as well as in uploadImageToCache, so a request without a token or with an
    // unusable file name is refused whoever calls.
    if (cfg.teacherToken.isEmpty() || !isSafeFileWord(word)) {
        result.outcome = Upload::Outcome::refused;
        co_return result;
    }
    nlohmann::ordered_json body;
    body["filename"] = (word + QStringLiteral(".jpg")).toStdString();
    // JSON cannot carry raw bytes; Base64 makes them a third larger, so 30,000 bytes become 40,000
    // characters.
    body["image"] = jpeg.toBase64().toStdString();
    body["path"] = "/tallowby/";
    body["isPlaceholder"] = placeholder;
    QNetworkRequest request(QUrl(normalisedBase(cfg.repoBase) + QStringLiteral("/api/upload_image.php")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + cfg.teacherToken.toUtf8());
    const Exchange e =
        co_await exchange(s_.network, request, "POST", QByteArray::fromStdString(body.dump()), s_.uploadTimeoutMs);
    const QString what = placeholder ? QStringLiteral("Placeholder upload") : QStringLiteral("Upload");
    if (e.timedOut) {
        qWarning().noquote() << QStringLiteral("⏱️ Upload timeout after 30 seconds");
        co_return result;
    }
    if (e.status != 200) {
        qWarning().noquote() << (placeholder ? QStringLiteral("❌ Placeholder upload HTTP error: ")
                                             : QStringLiteral("❌ FTP upload failed: ")) +
                                    QString::number(e.status) + QLatin1Char(' ') + e.reason;
        co_return result;
    }
    // An exception raised while reading the reply is logged and leaves the outcome as not stored.
    try {
        const PictureUploadReply reply = readPictureUploadReply(e.body);
        if (!reply.success) {
            const QString message = reply.message.isEmpty() ? QStringLiteral("Unknown error") : reply.message;
            qWarning().noquote() << (placeholder ? QStringLiteral("❌ Placeholder upload failed: ")
                                                 : QStringLiteral("❌ Upload failed: ")) +
                                        message;
            co_return result;
        }
        // The address comes from the server's reply and is handed on to callers, so one outside
        // the picture folder is not accepted even when the reply reports success.
        if (!underPictureFolder(cfg.repoBase, reply.url)) {
            qWarning().noquote() << what + QStringLiteral(" answered an address outside the picture folder");
            co_return result;
        }
        if (placeholder && reply.placeholderTracked) {
            const QString file =
                reply.trackingFile.isEmpty() ? QStringLiteral("placeholder_uploads.json") : reply.trackingFile;
            qDebug().noquote() << QStringLiteral("📝 Placeholder tracked in: ") + file;
        }
        result.outcome = Upload::Outcome::stored;
        result.url = reply.url;
    } catch (const std::exception& ex) {
        qWarning().noquote() << QStringLiteral("❌ Failed to parse upload response: ") + QString::fromUtf8(ex.what());
    }
    co_return result;
}

// Only a JSON true counts as success; the text "true" or the number 1 does not. A reply that is
// not an object gives the initial values.
PictureUploadReply readPictureUploadReply(const QByteArray& body) {
    const nlohmann::json reply = parseJsonCapped<nlohmann::json>(std::string_view(body.constData(), body.size()));
    PictureUploadReply read;
    if (!reply.is_object()) return read;
    const auto success = reply.find("success");
    read.success = success != reply.end() && *success == true;
    read.url = memberText(reply, "url");
    read.message = memberText(reply, "message");
    const auto tracked = reply.find("placeholderTracked");
    read.placeholderTracked = tracked != reply.end() && *tracked == true;
    read.trackingFile = memberText(reply, "trackingFile");
    return read;
}

// Keeps the order of the search results. The thumbnail is taken only when an item has no text
// link, and items with neither are dropped.
QStringList readPictureSearchLinks(const QByteArray& body) {
    const nlohmann::json reply = parseJsonCapped<nlohmann::json>(std::string_view(body.constData(), body.size()));
    QStringList links;
    const auto items = reply.is_object() ? reply.find("items") : reply.end();
    if (!reply.is_object() || items == reply.end() || !items->is_array()) return links;
    for (const auto& item : *items) {
        if (!item.is_object()) continue;
        const auto link = item.find("link");
        const auto image = item.find("image");
        if (link != item.end() && link->is_string()) {
            links << QString::fromStdString(link->get<std::string>());
        } else if (image != item.end() && image->is_object()) {
            const auto thumbnail = image->find("thumbnailLink");
            if (thumbnail != image->end() && thumbnail->is_string())
                links << QString::fromStdString(thumbnail->get<std::string>());
        }
    }
    return links;
}

// Returns the body only for status 200 and more than 1000 bytes: exactly 1000 is refused, 1001
// passes. Whether the bytes are a picture is left to the caller.
QCoro::Task<std::optional<QByteArray>> CardPictureCache::download(const QUrl& link) {
    const Exchange e =
        co_await exchange(s_.network, QNetworkRequest(link), "GET", QByteArray(), s_.probeTimeoutMs, s_.maxDownloadBytes);
    if (e.timedOut) {
        qWarning().noquote() << QStringLiteral("⏱️ Image download timeout for: ") + link.host();
        co_return std::nullopt;
    }
    if (e.tooLarge) {
        qWarning().noquote() << QStringLiteral("⚠️ Image larger than the cap, skipping: ") + link.host();
        co_return std::nullopt;
    }
    if (e.status != 200 || e.body.size() <= 1000) {
        qWarning().noquote() << QStringLiteral(
                                    "⚠️ Image download failed or too small: status=%1, size=%2, reason=\"%3\"")
                                    .arg(e.status)
                                    .arg(e.body.size())
                                    .arg(e.reason);
        co_return std::nullopt;
    }
    co_return e.body;
}

// Every requirement of the later upload is checked before the search, so no search request is
// spent when its result could not be stored.
QCoro::Task<std::optional<QString>> CardPictureCache::uploadImageToCache(QString word) {
    // The configuration is read once, so search and uploads use the same settings even if they
    // change during the waits.
    const CardPictureConfig cfg = s_.config();
    qDebug().noquote() << QStringLiteral("📤 Looking for a picture of ") + word + QStringLiteral(" for /tallowby/");
    if (normalisedBase(cfg.repoBase).isEmpty() || !s_.network) co_return std::nullopt;
    if (cfg.searchKey.isEmpty()) {
        qWarning().noquote() << QStringLiteral("⚠️ Google API key not configured");
        co_return std::nullopt;
    }
    if (cfg.searchHost.trimmed().isEmpty()) {
        qWarning().noquote() << QStringLiteral("⚠️ Image search not configured");
        co_return std::nullopt;
    }
    if (cfg.teacherToken.isEmpty()) {
        qWarning().noquote() << QStringLiteral("⚠️ Teacher credential not configured: pictures are not uploaded");
        co_return std::nullopt;
    }
    if (!isSafeFileWord(word)) {
        qWarning().noquote() << QStringLiteral("⚠️ Word not usable as a picture file name, nothing uploaded");
        co_return std::nullopt;
    }

    QString host = cfg.searchHost.trimmed();
    while (host.endsWith(QLatin1Char('/'))) host.chop(1);
    // Each variable part is encoded separately, so an ampersand or a space in the word cannot
    // break the query apart.
    const QByteArray query = "key=" + encoded(cfg.searchKey) + "&cx=" + encoded(cfg.searchEngineId) +
                             "&q=" + encoded(word + QStringLiteral(" 卡通")) +
                             "&searchType=image&num=3&safe=active&imgType=clipart";
    const QUrl searchUrl = QUrl::fromEncoded(host.toUtf8() + "/customsearch/v1?" + query, QUrl::StrictMode);
    const Exchange search = co_await exchange(s_.network, QNetworkRequest(searchUrl), "GET", QByteArray(), s_.probeTimeoutMs);
    if (search.timedOut) {
        qWarning().noquote() << QStringLiteral("⏱️ Google Search timeout after 10 seconds");
        co_return std::nullopt;
    }
    if (search.status != 200) {
        qWarning().noquote() << QStringLiteral("❌ Google Search failed: %1 %2 ").arg(search.status).arg(search.reason) +
                                    QString::fromUtf8(search.body.left(200));
        co_return std::nullopt;
    }
    QStringList links;
    try {
        links = readPictureSearchLinks(search.body);
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("❌ Google Search reply unreadable: ") + QString::fromUtf8(e.what());
        co_return std::nullopt;
    }
    // A search without links ends with no result at all; the placeholder is drawn only when there
    // were links but none of them could be stored.
    if (links.isEmpty()) {
        qWarning().noquote() << QStringLiteral("⚠️ No images found for: ") + word;
        co_return std::nullopt;
    }

    // At most three candidates are tried, even if the reply lists more. Each failure below moves
    // on to the next link.
    for (const QString& link : links.mid(0, 3)) {
        const QString lower = link.toLower();
        // Links that mention strokes are passed over before anything is downloaded.
        if (lower.contains(QLatin1String("stroke")) || lower.contains(QStringLiteral("笔画"))) continue;
        const QUrl url(link, QUrl::StrictMode);
        if (!url.isValid() || !s_.allowDownload(url)) {
            qWarning().noquote() << QStringLiteral("⚠️ Search result not on an https host, skipping");
            continue;
        }
        const std::optional<QByteArray> bytes = co_await download(url);
        if (!bytes) continue;
        std::optional<QByteArray> jpeg;
        if (bytes->startsWith("\xFF\xD8")) {
            if (!isWholeJpeg(*bytes)) {
                qWarning().noquote() << QStringLiteral("⚠️ Invalid JPEG structure, skipping");
                continue;
            }
            // Only bytes that really decode as a picture are sent on.
            if (!convertToJpeg(*bytes, s_.imageAllocationLimitMiB)) continue;
            // The downloaded bytes are kept as they are, since encoding them again would lose
            // quality.
            jpeg = *bytes;
        } else if (bytes->startsWith("\x89PNG")) {
            qDebug().noquote() << QStringLiteral("📷 Found PNG image, converting to JPEG...");
            jpeg = convertToJpeg(*bytes, s_.imageAllocationLimitMiB);
            if (!jpeg) {
                qWarning().noquote() << QStringLiteral("⚠️ PNG conversion failed, trying next image");
                continue;
            }
        } else {
            // Reading the first two bytes below needs no length check, because download gives no
            // body of 1000 bytes or less.
            const QByteArray head = bytes->left(20);
            if (head.contains("<!DOCTYPE") || head.contains("<html") || head.contains("<?xml"))
                qWarning().noquote() << QStringLiteral("⚠️ Not an image file (HTML/XML detected), skipping");
            else
                qWarning().noquote() << QStringLiteral("⚠️ Unknown image format (%1,%2), skipping")
                                            .arg(quint8(bytes->at(0)), 2, 16, QLatin1Char('0'))
                                            .arg(quint8(bytes->at(1)), 2, 16, QLatin1Char('0'));
            continue;
        }
        const Upload up = co_await upload(cfg, word, *jpeg, false);
        if (up.outcome == Upload::Outcome::stored) {
            qDebug().noquote() << QStringLiteral("✅ Uploaded to cache: ") + up.url;
            co_return up.url;
        }
    }

    qWarning().noquote() << QStringLiteral("⚠️ No valid images found, generating placeholder...");
    const std::optional<QByteArray> png = generatePlaceholderImage(word);
    if (!png) {
        qWarning().noquote() << QStringLiteral("❌ Failed to generate placeholder for: ") + word;
        co_return std::nullopt;
    }
    // The PNG is kept beside the JPEG because the fallback below still needs it if conversion or
    // upload fails.
    if (const std::optional<QByteArray> jpeg = convertToJpeg(*png)) {
        const Upload up = co_await upload(cfg, word, *jpeg, true);
        if (up.outcome == Upload::Outcome::stored) {
            qDebug().noquote() << QStringLiteral("✅ Uploaded placeholder to cache: ") + up.url;
            co_return up.url;
        }
    }
    qWarning().noquote() << QStringLiteral("⚠️ Using placeholder as data URI fallback");
    // The picture travels inside the returned text and is not on the server, so a later
    // getCachedImage will not find it. Callers must accept both a server address and a data URI.
    co_return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png->toBase64());
}

}  // namespace quillon
