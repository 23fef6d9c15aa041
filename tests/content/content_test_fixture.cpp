/*
 * Sets up and drives one content manager for a test and makes the packs it works on. A typical run
 * goes from lessonPack to servePack, which hands archive and manifest to the fake server, then
 * fetch to read the manifest, and download to start a pack and wait for its state. The manager is
 * built at its first use and borrows the settings, the network and the state store by plain
 * pointer. Whatever replaces one of these must therefore drop the manager first.
 */
#include "tests/content/content_test_fixture.h"

#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace quillon::test {

void ContentTest::SetUp() {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // folder.
    ASSERT_TRUE(dir_.isValid());
    settings_.set(QString::fromLatin1(BookContentManager::kServerSetting), server_.baseUrl());
    // The capture starts last, so lines logged earlier are not counted.
    log_.emplace();
}

void ContentTest::TearDown() {
    // The manager goes while the capture is still there. Left to the destructor, log_ would go
    // first, because it is declared last.
    manager_.reset();
    log_.reset();
}

BookContentManager& ContentTest::manager() {
    // Building it late lets a test change the settings or write files before the manager exists.
    if (!manager_)
        manager_ = std::make_unique<BookContentManager>(
            BookContentManager::Services{&network_, &settings_, clock_, store_.get(), docs(), {}});
    return *manager_;
}

void ContentTest::restart() {
    // The manager holds a plain pointer to the store, so it must be gone before the store is
    // replaced. The documents folder, server, clock and log carry over.
    manager_.reset();
    store_ = std::make_unique<RecordingGradeStore>();
}

QString ContentTest::packFolder(const QString& year, const QString& series, const QString& grade) const {
    return docs() + QStringLiteral("/quill_content/books/") + year + QLatin1Char('/') + series +
           QStringLiteral("/grade") + grade;
}

// Lists names such as ".grade3…" in the series folder. The Hidden filter is needed because names
// with a leading dot are hidden on Unix; the pack folder "grade3" itself has no dot and does not
// match.
QStringList ContentTest::leftoversBeside(const QString& year, const QString& series, const QString& grade) const {
    return QDir(QFileInfo(packFolder(year, series, grade)).path())
        .entryList({QStringLiteral(".grade") + grade + QStringLiteral("*")},
                   QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

void ContentTest::fetch() { QCoro::waitFor(manager().fetchManifest()); }

GradeDownloadStatus ContentTest::download(const QString& year, const QString& series, const QString& lessonCode) {
    // The first character of the code is the grade, so 2024, p and "3A05" give "2024/p/3".
    const QString key = year + QLatin1Char('/') + series + QLatin1Char('/') + lessonCode.left(1);
    manager().ensureGradeForLesson(year, series, lessonCode);
    // Both a finished and a failed download end the wait. If the time runs out, the state held at
    // that moment is answered.
    waitUntil(
        [&] {
            const auto status = store_->statusOf(key);
            return status == GradeDownloadStatus::ready || status == GradeDownloadStatus::notCached;
        },
        15000);
    return store_->statusOf(key);
}

QByteArray ContentTest::manifestOf(const QString& key, const QString& url, const QString& sha256, int version) {
    nlohmann::ordered_json entry{{"url", url.toStdString()}, {"version", version}};
    // A null digest leaves the member out, while an empty but non-null one would be written as "".
    if (!sha256.isNull()) entry["sha256"] = sha256.toStdString();
    nlohmann::ordered_json manifest{{"grades", {{key.toStdString(), entry}}}};
    return QByteArray::fromStdString(manifest.dump());
}

QByteArray ContentTest::lessonPack(const QStringList& codes, const QString& marker) {
    QList<ZipItem> items;
    nlohmann::json segments = nlohmann::json::object();
    for (const QString& code : codes) {
        const QByteArray m = (marker + QLatin1Char(' ') + code).toUtf8();
        items << ZipItem::file(code + QStringLiteral(".txt"), "text " + m)
              << ZipItem::file(code + QStringLiteral(".mp3"), "ID3 " + m)
              << ZipItem::file(code + QStringLiteral("_timing.json"), R"({"timings":[]})")
              << ZipItem::file(QStringLiteral("orig/") + code + QStringLiteral(".txt"), "orig " + m)
              << ZipItem::file(QStringLiteral("orig_audios/") + code + QStringLiteral(".mp3"), "ID3 orig " + m)
              << ZipItem::file(QStringLiteral("orig_timing/") + code + QStringLiteral("_timing.json"),
                               R"({"timings":[]})");
        // The one sentence of each lesson is its marker and code, and index 0 of the character
        // points at it.
        segments[code.toStdString()] = {{"segments", {m.toStdString()}},
                                        {"chars", {{"天", {{"segments", {0}}, {"ciyu", {"天空"}}}}}}};
    }
    // Added after the loop, because this one file covers all the lessons. With no codes the pack
    // holds only this file, with an empty object.
    items.prepend(ZipItem::file(QStringLiteral("segments.json"), QByteArray::fromStdString(segments.dump())));
    return makeZip(items);
}

QString ContentTest::sha256Of(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

void ContentTest::servePack(const QString& key, const QByteArray& zip, int version, bool withDigest) {
    const QStringList parts = key.split(QLatin1Char('/'));
    // The key must have three parts: "2024/p/3" becomes "2024/p/grade3.zip".
    const QString url =
        parts[0] + QLatin1Char('/') + parts[1] + QStringLiteral("/grade") + parts[2] + QStringLiteral(".zip");
    server_.setPack(url, zip);
    server_.setManifest(manifestOf(key, url, withDigest ? sha256Of(zip) : QString(), version));
}

void ContentTest::writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed assertion leaves only this function; the calling test is marked as failed but goes
    // on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

QByteArray ContentTest::readFile(const QString& path) {
    QFile file(path);
    // A missing file and an empty one give the same answer.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int ContentTest::linesStartingWith(const QString& prefix) const { return log_->countStartingWith(prefix); }

}  // namespace quillon::test
