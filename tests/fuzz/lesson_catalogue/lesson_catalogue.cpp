// A lesson catalogue as the reader loads it (a pack's or the shipped file):
// a list of books, each with its lessons under "data". The first byte picks
// the selection (book, lesson and level given or left empty); a catalogue
// the reader cannot use leaves an error and no books, never a throw.

#include "app/custom_code/actions/reader/reader_lesson_content.h"
#include "tests/fuzz/fuzz_check.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <stdexcept>

using namespace quillon;

namespace {
// The catalogue as a pack's file gives it. A coroutine of its own: GCC 12
// names a coroutine lambda inside an extern "C" function twice.
QCoro::Task<QByteArray> catalogueOf(QByteArray catalogue) { co_return catalogue; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* const app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    static const auto quiet = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    (void)quiet;
    if (size == 0) return 0;
    const QByteArray catalogue(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    ReaderLessonContent::Services services;
    services.loadCatalogue = [catalogue](QString) { return catalogueOf(catalogue); };
    services.loadPathMap = [](QMap<QString, nlohmann::ordered_json>&) { return true; };
    ReaderLessonContent content(std::move(services));
    ReaderSelection selection;
    selection.syllabus = data[0] & 1 ? QStringLiteral("2015") : QStringLiteral("2024");
    if (data[0] & 2) selection.bookName = QStringLiteral("小学华文");
    if (data[0] & 4) selection.lesson = QStringLiteral("1A01 天地");
    if (data[0] & 8) selection.level = QStringLiteral("1A");
    QCoro::waitFor(content.loadBookData(selection));
    FUZZ_CHECK(content.catalogBooks().empty() || content.errorMessage().isEmpty());
    const nlohmann::ordered_json lessons = content.activeLessons();
    FUZZ_CHECK(lessons.is_array());
    for (const nlohmann::ordered_json& lesson : lessons) {
        try {
            (void)ReaderLessonContent::parseLessonVocab(lesson);
        } catch (const std::runtime_error&) {
            // A lesson whose vocabulary is not text: the reader shows the lesson's error.
        }
        if (lesson.is_object() && lesson.contains("lesson") && lesson["lesson"].is_string())
            (void)ReaderLessonContent::detectThemeAsset(QString::fromStdString(lesson["lesson"].get<std::string>()));
    }
    QCoreApplication::processEvents();
    return 0;
}
