#pragma once
// A fake of the maker's content server on 127.0.0.1: GET
// /tallowby/books/manifest.json answers the manifest the test set, and GET
// /tallowby/books/<url> a pack ZIP, either one the test put in place (with a
// reply mode: in pieces, stalled, truncated, never answered) or a file of a
// folder made by the content-pack tool (its tallowby/books tree). Card
// pictures: HEAD or GET /tallowby/<name> answers a picture the test put in
// place, and POST /api/upload_image.php stores an upload (recorded with its
// JSON body) and answers the upload reply, by default success with the
// picture's address. Anything else gets 404.
//
// The mascot folder: GET /tallowby/mascots/manifest.json answers the mascot
// manifest the test set (404 until then), and GET /tallowby/mascots/<path> a
// pack file the test put in place; the paths asked for are recorded.
//
// The game-resource folder works the same way (setGameResourceManifest,
// setGameResourceFile, gameResourceRequests).
//
// With serveOralVideos() it also keeps the shared oral-video list: POST
// /api/database.php?endpoint=oral_video_upsert (with the teacher's bearer
// credential, else 401) adds an entry or replaces the one with its "id", GET
// ?endpoint=oral_video_list lists them, and GET
// /tallowby/oral_video/config.json serves them as the topic list.

#include "tests/support/fakes/fake_http_peer.h"

#include <QHash>
#include <QJsonObject>
#include <QList>

#include <optional>

namespace quillon::test {

class FakeContentServer : public FakeHttpPeer {
public:
    static constexpr const char* kManifestPath = "/tallowby/books/manifest.json";
    static constexpr const char* kBooksPath = "/tallowby/books/";

    void setManifest(const QByteArray& body, int status = 200) { manifest_ = FakeReply::json(body, status); }
    void setManifestReply(FakeReply reply) { manifest_ = std::move(reply); }
    // A pack at books/<url>; the reply's body is the ZIP.
    void setPack(const QString& url, FakeReply reply) { packs_.insert(url, std::move(reply)); }
    void setPack(const QString& url, const QByteArray& zip) { setPack(url, FakeReply::bytes(zip)); }
    // Serves the files below <folder>/tallowby/books (the manifest too).
    void serveFolder(const QString& folder) { folder_ = folder; }

    // A card picture at /tallowby/<name> ("猫.jpg").
    void setPicture(const QString& name, FakeReply reply) { pictures_.insert(name, std::move(reply)); }
    // The answer to uploads; unset: success with the uploaded file's address.
    void setUploadReply(FakeReply reply) { uploadReply_ = std::move(reply); }
    // The JSON bodies of the uploads, in order.
    QList<QByteArray> uploads() const;

    static constexpr const char* kDatabasePath = "/api/database.php";
    static constexpr const char* kOralVideoConfigPath = "/tallowby/oral_video/config.json";
    void serveOralVideos(const QString& teacherToken) {
        oralVideos_ = true;
        teacherToken_ = teacherToken;
    }
    const QList<QJsonObject>& oralVideoEntries() const { return oralVideoEntries_; }

    static constexpr const char* kMascotsPath = "/tallowby/mascots/";
    void setMascotManifest(const QByteArray& body, int status = 200) { mascotManifest_ = FakeReply::json(body, status); }
    void setMascotManifestReply(FakeReply reply) { mascotManifest_ = std::move(reply); }
    // A pack file at mascots/<path> ("fox/neutral.png").
    void setMascotFile(const QString& path, FakeReply reply) { mascotFiles_.insert(path, std::move(reply)); }
    void setMascotFile(const QString& path, const QByteArray& bytes) { setMascotFile(path, FakeReply::bytes(bytes)); }
    // The paths below the mascot folder asked for, in order (the manifest too).
    QStringList mascotRequests() const;

    // The game-resource folder: GET /tallowby/game-resource/manifest.json
    // answers the manifest the test set (404 until then), GET
    // /tallowby/game-resource/<path> a picture the test put in place.
    static constexpr const char* kGameResourcePath = "/tallowby/game-resource/";
    void setGameResourceManifest(const QByteArray& body, int status = 200) {
        gameResourceManifest_ = FakeReply::json(body, status);
    }
    void setGameResourceManifestReply(FakeReply reply) { gameResourceManifest_ = std::move(reply); }
    void setGameResourceFile(const QString& path, FakeReply reply) { gameResourceFiles_.insert(path, std::move(reply)); }
    void setGameResourceFile(const QString& path, const QByteArray& bytes) {
        setGameResourceFile(path, FakeReply::bytes(bytes));
    }
    // The paths below the game-resource folder asked for, in order (the manifest too).
    QStringList gameResourceRequests() const;

    // The reading passages, in the game-resource folder: GET
    // /tallowby/game-resource/reading_comprehension/index.json answers the
    // index the test set, and .../reading_comprehension/<path> a passage file
    // (404 until set). The paths below that folder asked for are recorded.
    static constexpr const char* kReadingPath = "/tallowby/game-resource/reading_comprehension/";
    void setReadingIndex(const QByteArray& body, int status = 200) { setReadingFile(QStringLiteral("index.json"), FakeReply::json(body, status)); }
    void setReadingIndexReply(FakeReply reply) { setReadingFile(QStringLiteral("index.json"), std::move(reply)); }
    void setReadingFile(const QString& path, FakeReply reply) {
        setGameResourceFile(QStringLiteral("reading_comprehension/") + path, std::move(reply));
    }
    void setReadingFile(const QString& path, const QByteArray& json) { setReadingFile(path, FakeReply::json(json)); }
    QStringList readingRequests() const;

    int manifestRequests() const;
    // The pack urls asked for, in order.
    QStringList packRequests() const;

protected:
    FakeReply respond(const RecordedRequest& request) override;

private:
    FakeReply manifest_ = FakeReply::json(QByteArrayLiteral(R"({"grades":{}})"));
    QHash<QString, FakeReply> packs_;
    QHash<QString, FakeReply> pictures_;
    std::optional<FakeReply> mascotManifest_;
    QHash<QString, FakeReply> mascotFiles_;
    std::optional<FakeReply> uploadReply_;
    std::optional<FakeReply> gameResourceManifest_;
    QHash<QString, FakeReply> gameResourceFiles_;
    QString folder_;
    FakeReply oralVideoReply(const RecordedRequest& request);
    bool oralVideos_ = false;
    QString teacherToken_;
    QList<QJsonObject> oralVideoEntries_;
    int nextOralVideoId_ = 1;
};

}  // namespace quillon::test
