#pragma once
// The pictures of the card backs, kept on the content server, one file per
// word in its picture folder "/tallowby/".
//
// getCachedImage probes the server for the word's picture (jpg, then png);
// uploadImageToCache finds one with the web image search, checks it, turns
// it into JPEG and uploads it; with no usable result it uploads a drawn
// placeholder (the word in white on a violet gradient) and, failing that,
// returns the placeholder itself as a data address.
//
// What the program keeps safe:
// - the word is percent-encoded in every address (path and query);
// - uploads go out only with the teacher credential (the deployment setting
//   "teacherToken", sent as a bearer token) and only for words without
//   separators, ".." or control characters; otherwise nothing is uploaded;
// - search results are fetched from https hosts only (allowDownload), at most
//   maxDownloadBytes, and must decode as a picture within the reader's
//   allocation limit before anything is uploaded;
// - a server address is returned only when it lies under the configured
//   picture folder; the search key never reaches a log line.
//
// Unconfigured services (no content server, no search key or host) give
// none and send nothing. Every failure is logged and falls back; nothing
// throws to the caller. UI thread only.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace quillon {

struct CardPictureConfig {
    QString repoBase;        // the content server; "https://" is put in front of a bare host
    QString searchKey;       // remote configuration "GCVisionAPIKey"
    QString searchEngineId;  // remote configuration "searchEngineId"
    QString searchHost;      // deployment setting "imageSearchHost"
    QString teacherToken;    // deployment setting "teacherToken"
};

struct CardPictureServices {
    QNetworkAccessManager* network = nullptr;
    // Read at every call; empty: nothing is configured.
    std::function<CardPictureConfig()> config;
    // Which search-result links may be fetched; empty: https links only.
    std::function<bool(const QUrl&)> allowDownload;
    int probeTimeoutMs = 10000;
    int uploadTimeoutMs = 30000;
    qint64 maxDownloadBytes = 8 * 1024 * 1024;
    int imageAllocationLimitMiB = 64;
};

// What the picture store answered to an upload.
struct PictureUploadReply {
    bool success = false;
    QString url;      // the stored picture's address
    QString message;  // why it was refused
    bool placeholderTracked = false;
    QString trackingFile;
};

// The readers of the two services' replies; both throw std::exception when
// the body is not JSON or nests past the cap.
PictureUploadReply readPictureUploadReply(const QByteArray& body);
// The picture links of an image search, in the order found.
QStringList readPictureSearchLinks(const QByteArray& body);

class CardPictureCache {
public:
    explicit CardPictureCache(CardPictureServices services);

    static QString normalisedBase(const QString& base);

    QCoro::Task<std::optional<QString>> getCachedImage(QString word);
    QCoro::Task<std::optional<QString>> uploadImageToCache(QString word);

    // The picture address of a word under the base, the word percent-encoded.
    static QUrl pictureUrl(const QString& base, const QString& word, const QString& extension);
    // A word that may name a file in the server's folder.
    static bool isSafeFileWord(const QString& word);
    static bool isLikelyImageBytes(const QByteArray& bytes);
    static std::optional<QByteArray> generatePlaceholderImage(const QString& word);
    // Any decodable picture as baseline JPEG at quality 90; none when it does not decode.
    static std::optional<QByteArray> convertToJpeg(const QByteArray& bytes, int allocationLimitMiB = 64);
    // A JPEG whose structure is whole (FF D8 FF ... FF D9).
    static bool isWholeJpeg(const QByteArray& bytes);

private:
    struct Upload {
        enum class Outcome { stored, refused, failed } outcome = Outcome::failed;
        QString url;
    };
    QCoro::Task<Upload> upload(const CardPictureConfig& cfg, const QString& word, const QByteArray& jpeg,
                               bool placeholder);
    QCoro::Task<std::optional<QByteArray>> download(const QUrl& link);
    bool underPictureFolder(const QString& base, const QString& url) const;

    CardPictureServices s_;
};

}  // namespace quillon
