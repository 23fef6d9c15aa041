#pragma once
// What the content-pack tests share: a manager wired to a fake content
// server on 127.0.0.1, a manual clock, a recording state store, a documents
// folder of its own and the log lines; small packs made in memory.

#include "app/backend/config/deployment_settings.h"
#include "app/backend/content/book_content_manager.h"
#include "tests/content/manual_content_clock.h"
#include "tests/content/recording_grade_store.h"
#include "tests/support/fakes/fake_content_server.h"
#include "tests/support/log_capture.h"
#include "tests/support/zip_builder.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace quillon::test {

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    BookContentManager& manager();
    // A new process: a new manager and state store on the same documents folder.
    void restart();

    QString docs() const { return dir_.filePath(QStringLiteral("docs")); }
    QString packFolder(const QString& year, const QString& series, const QString& grade) const;
    // Files beside the pack folder (downloads, half-made folders).
    QStringList leftoversBeside(const QString& year, const QString& series, const QString& grade) const;

    // Fetches the manifest the server holds.
    void fetch();
    // Waits until the key's state is ready or not cached; answers the state.
    GradeDownloadStatus download(const QString& year, const QString& series, const QString& lessonCode);

    // A manifest of one entry.
    static QByteArray manifestOf(const QString& key, const QString& url, const QString& sha256, int version);
    // A pack whose every file of each lesson holds the marker.
    static QByteArray lessonPack(const QStringList& codes, const QString& marker);
    static QString sha256Of(const QByteArray& bytes);
    // Serves the pack under the key's usual url, with a manifest naming it.
    void servePack(const QString& key, const QByteArray& zip, int version = 1, bool withDigest = true);

    static void writeFile(const QString& path, const QByteArray& data);
    static QByteArray readFile(const QString& path);
    // The log lines written since the test set up (or since clearLog).
    QStringList logLines() const { return log_->lines(); }
    void clearLog() { log_->clear(); }
    int linesStartingWith(const QString& prefix) const;

public:  // the table-driven tests reach them from their cases
    QTemporaryDir dir_;
    FakeContentServer server_;
    config::DeploymentSettings settings_;
    QNetworkAccessManager network_;
    std::shared_ptr<ManualContentClock> clock_ = std::make_shared<ManualContentClock>();
    std::unique_ptr<RecordingGradeStore> store_ = std::make_unique<RecordingGradeStore>();
    std::unique_ptr<BookContentManager> manager_;

private:
    std::optional<LogCapture> log_;
};

}  // namespace quillon::test
