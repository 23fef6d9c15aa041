// The live quiz from every lesson of the shipped catalogues (both syllabuses,
// the lesson's cards built from the shipped word database as the program
// builds them): the host's count choices and summary agree, the lesson's
// own size is a choice, and the quiz the host would start with it is taken
// by the project's relay on 127.0.0.1, long dictionary meanings and all.

#include "app/custom_code/actions/chardata/lesson_catalogues.h"
#include "app/custom_code/games/data/game_data_provider.h"
#include "app/custom_code/games/room/room_text_limits.h"
#include "app/custom_code/widgets/classroom_quiz/quiz_questions.h"
#include "app/custom_code/widgets/classroom_quiz/quiz_rules.h"
#include "tests/support/test_helpers.h"
#include "app/loomwork/custom_functions/text_helpers/code_points.h"
#include "app/loomwork/util/random_source.h"
#include "common/classroom/classroom_limits.h"
#include "relay/server/join_rate_limiter.h"
#include "relay/server/manual_relay_clock.h"
#include "relay/server/quiz_service.h"
#include "relay/server/relay_server.h"
#include "relay/server/room_service.h"
#include "relay/server/secret_source.h"
#include "tests/lessons/lessons_test_fixture.h"
#include "tests/room_quiz/quiz_client_fixture.h"

#include <QCoro/QCoroTask>

namespace quillon::test {
namespace {

class QuizFromEveryLessonTest : public LessonsTest {
protected:
    void SetUp() override {
        LessonsTest::SetUp();
        settings.address = QHostAddress::LocalHost;
        settings.port = 0;
        settings.handshakeTimeoutMs = kTestRelayHandshakeMs;
        settings.joinsPerWindow = 100'000;  // one host starts a quiz per lesson
        server = std::make_unique<relay::RelayServer>(settings, clock);
        limiter = std::make_unique<relay::JoinRateLimiter>(settings.joinsPerWindow, settings.joinWindowMs);
        quizzes = std::make_unique<relay::QuizService>(server->settings(), clock, secrets, *limiter);
        server->addService(*quizzes);
        QString error;
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
        deployment.set(QStringLiteral("relayUrl"), QStringLiteral("ws://127.0.0.1:%1").arg(server->port()));
        host = std::make_unique<QuizDevice>(deployment);
    }
    void TearDown() override {
        host.reset();
        quizzes.reset();
        server.reset();
        LessonsTest::TearDown();
    }

    // The lesson selected as the program selects it, and its cards built.
    QList<ZiDataStruct> lessonCharacters(const QList<BookStruct>& books, const QString& syllabus,
                                         const BookStruct& book, const LessonStruct& lesson) {
        state().setSelectedSyllabus(syllabus);
        state().bookList() = books;
        state().setSelectedBookName(book.book());
        state().setSelectedLevel(lesson.lesson().left(2));
        state().setSelectedLesson(lesson.lesson());
        state().setIsCiMode(false);
        build();
        return GameDataProvider::getCurrentCharacters(state(), true);
    }

    relay::RelaySettings settings;
    relay::ManualRelayClock clock;
    relay::SecretSource secrets;
    std::unique_ptr<relay::RelayServer> server;
    std::unique_ptr<relay::JoinRateLimiter> limiter;
    std::unique_ptr<relay::QuizService> quizzes;
    config::DeploymentSettings deployment;
    std::unique_ptr<QuizDevice> host;
};

TEST_F(QuizFromEveryLessonTest, EveryShippedLessonStartsAQuizOfItsOwnSizeOnTheRelay) {
    const QList<BookStruct> books2015 = QCoro::waitFor(loadBooksFromAsset(catalog::kLessons2015));
    const QList<BookStruct> books2024 =
        merge2024With2015Fallback(QCoro::waitFor(loadBooksFromAsset(catalog::kLessons2024)), books2015);
    SeededRandomSource random(11);
    int lessons = 0, longMeanings = 0;
    for (const auto& [syllabus, books] : {std::pair{QStringLiteral("2015"), books2015},
                                          std::pair{QStringLiteral("2024"), books2024}}) {
        for (const BookStruct& book : books) {
            for (const LessonStruct& lesson : book.data()) {
                const std::string where = (syllabus + u' ' + lesson.lesson()).toStdString();
                SCOPED_TRACE(where);
                const QList<ZiDataStruct> available = lessonCharacters(books, syllabus, book, lesson);
                ASSERT_FALSE(available.isEmpty());
                for (const ZiDataStruct& z : available)
                    longMeanings += codePointCount(z.translation()) >
                                    qsizetype(classroom::kMaxQuizTranslationCodePoints);
                // The lesson's own size is a choice, enabled and the one the summary counts.
                const int size = int(available.size());
                const std::vector<int> choices = questionCountChoices(size);
                const int whole = std::min(size, int(classroom::kMaxQuizQuestions));
                ASSERT_NE(std::find(choices.begin(), choices.end(), whole), choices.end());
                EXPECT_EQ(questionsAsked(whole, size), whole);
                EXPECT_EQ(questionsAsked(10, size), std::min(10, whole));

                const std::vector<ClassroomQuestionPayload> questions = buildRoomQuizQuestions(available, whole, random);
                ASSERT_FALSE(questions.empty());
                QCoro::Task<RoomResult<QString>> creating =
                    host->quiz->createSession(QStringLiteral("Teacher"), questions, QStringLiteral("Room Quiz"));
                const auto created = finishTask(creating);
                ASSERT_TRUE(created) << "no answer";
                ASSERT_TRUE(created->ok()) << created->error.toStdString();
                host->quiz->endSession(*created->value);
                ++lessons;
            }
        }
    }
    // Both syllabuses' catalogues were read whole (120 lessons each).
    EXPECT_EQ(lessons, 240);
    // The shipped data holds meanings past the relay's limit: they were cut, not refused.
    EXPECT_GT(longMeanings, 0);
}

TEST(QuizQuestionLimits, ALongMeaningIsCutBetweenWordsWithinTheRelaysLimit) {
    struct Case {
        QString text;
        qsizetype limit;
        QString cut;
    } cases[] = {
        {QStringLiteral("horse"), 10, QStringLiteral("horse")},
        {QStringLiteral("surname Ma/horse/horse-like"), 27, QStringLiteral("surname Ma/horse/horse-like")},
        {QStringLiteral("surname Ma/horse/horse-like"), 20, QStringLiteral("surname Ma/horse…")},
        {QStringLiteral("to look; to see, to watch"), 16, QStringLiteral("to look; to see…")},
        {QStringLiteral("to look; to see, to watch"), 15, QStringLiteral("to look; to…")},
        {QStringLiteral("to look; to see"), 9, QStringLiteral("to look…")},
        {QStringLiteral("abcdefghijklmnop"), 8, QStringLiteral("abcdefg…")},
        // Characters outside the first plane count as one and are never split.
        {QString::fromUtf8("\U0001F434\U0001F434\U0001F434 horse"), 3, QString::fromUtf8("\U0001F434\U0001F434…")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + std::to_string(c.limit));
        const QString cut = cutAtWordBoundary(c.text, c.limit);
        EXPECT_EQ(cut, c.cut);
        EXPECT_LE(codePointCount(cut), c.limit);
    }
}

}  // namespace
}  // namespace quillon::test
