#pragma once
// What the reader tests share: a content-pack manager on a documents folder
// of its own, fed by a fake content server that serves the packs the content
// pack tool made (tests/content/data/packs: 2015/p grade 1, lessons 1A01 and
// 1A02); a small catalogue; a word table; a fake player and manual timers.

#include "app/backend/config/deployment_settings.h"
#include "app/backend/content/book_content_manager.h"
#include "app/backend/timers/manual_timer_source.h"
#include "app/custom_code/actions/reader/reader_lesson_content.h"
#include "app/custom_code/actions/reader/reader_playback.h"
#include "tests/content/manual_content_clock.h"
#include "tests/content/recording_grade_store.h"
#include "tests/reader/fake_lesson_player.h"
#include "tests/support/fakes/fake_content_server.h"
#include "tests/support/log_capture.h"

#include <QHash>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <coroutine>
#include <memory>
#include <optional>

namespace quillon::test {

// A word table; a gated lookup waits until the test opens the gate.
class TableWordLookup : public ReaderWordLookup {
public:
    QCoro::Task<std::optional<ReaderWordEntry>> lookup(QString key) override;
    void openGate();

    QHash<QString, ReaderWordEntry> rows;
    QStringList asked;
    bool gated = false;

private:
    QList<std::coroutine_handle<>> waiting_;
};

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The reader's content and playback on the given catalogue (JSON text).
    void makeReader(const QByteArray& catalogue = catalogue2015());
    // Downloads and installs the tool's pack of 2015/p grade 1.
    void installGrade1();
    // Loads the book data for the selection and lets the start lesson load.
    void open(ReaderSelection selection);
    // Runs events until the current lesson load is done.
    void settle();

    // One book, 小学华文, with 1A01, 1A02 (packed) and 1B01 (not packed).
    static QByteArray catalogue2015();
    QString docs() const { return dir_.filePath(QStringLiteral("docs")); }
    QStringList logLines() const { return log_->lines(); }

    QTemporaryDir dir_;
    FakeContentServer server_;
    config::DeploymentSettings settings_;
    QNetworkAccessManager network_;
    std::shared_ptr<ManualContentClock> clock_ = std::make_shared<ManualContentClock>();
    RecordingGradeStore store_;
    std::unique_ptr<BookContentManager> manager_;
    std::shared_ptr<TableWordLookup> words_ = std::make_shared<TableWordLookup>();
    std::shared_ptr<ManualTimerSource> timers_ = std::make_shared<ManualTimerSource>();
    std::unique_ptr<ReaderLessonContent> content_;
    std::unique_ptr<ReaderPlayback> playback_;
    FakeLessonPlayer* player_ = nullptr;
    int ready_ = 0;

private:
    std::optional<LogCapture> log_;
};

}  // namespace quillon::test
