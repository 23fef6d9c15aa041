// Pictures of the write pad's screens at every window size, theme and
// language: the pad over a lesson (a character part-written, with a hint),
// the stroke quiz and the free drawing canvas. Each is kept under the build's
// pictures folder (write_pad/looks) to be looked at, and checked for controls
// outside the window.

#include "app/backend/sqlite/read_queries.h"
#include "app/backend/sqlite/sqlite_database.h"
#include "app/custom_code/widgets/free_hand_drawing_canvas/free_hand_drawing_canvas.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_control.h"
#include "app/custom_code/widgets/writepad_quiz/writepad_quiz_widget.h"
#include "app/custom_code/actions/write_pad/write_pad_session.h"
#include "tests/games/game_env.h"

#include <QDir>

namespace quillon {
namespace {

using test::GameWindow;

// One combination of window size, theme and language. Its tag names the picture files and the
// failure trace, so it must differ for each combination or a later picture overwrites an earlier
// one; 700 by 900, light, English gives "700x900_light_en".
struct Look {
    QSize size;
    bool dark;
    bool chinese;
    QString tag() const {
        return QStringLiteral("%1x%2_%3_%4")
            .arg(size.width())
            .arg(size.height())
            .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
            .arg(chinese ? QStringLiteral("zh") : QStringLiteral("en"));
    }
};

// Builds three one-character cards from the stroke records in the source tree's database, opened
// read-only. The first record found is used, so each character listed here must have one.
QList<ZiCardStruct> lesson() {
    auto db = SqliteDatabase::open(
        QDir(test::sourceDir()).filePath(QStringLiteral("assets/app_assets/assets/sqlite_db_files/vrkword.db")),
        SqliteDatabase::Mode::ReadOnly);
    QList<ZiCardStruct> cards;
    const QStringList pinyin{QStringLiteral("ma3"), QStringLiteral("ren2"), QStringLiteral("da4")};
    // Pairs each character with its pinyin by position, so the two lists must keep the same order
    // and length.
    int i = 0;
    for (const QString& zi : {QStringLiteral("馬"), QStringLiteral("人"), QStringLiteral("大")}) {
        const auto rows = performGetStroke(db.get(), zi);
        cards.append(ZiCardStruct(
            {.word = zi,
             .ziData = QList<ZiDataStruct>{ZiDataStruct({.zi = zi,
                                                         .strokes = rows.at(0).strokes(),
                                                         .medians = rows.at(0).medians().value_or(QString()),
                                                         .pinyin = pinyin[i++]})}}));
    }
    return cards;
}

// Looks at direct children only, because their geometry is in the screen's own coordinates and can
// be held against its rect without mapping. Children that are not visible, and any named
// FloatingNotice, are passed over.
void expectInside(QWidget* screen, const QString& what) {
    for (QWidget* w : screen->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isVisible() || w->objectName() == QStringLiteral("FloatingNotice")) continue;
        EXPECT_TRUE(screen->rect().contains(w->geometry()))
            << what.toStdString() << ": " << w->objectName().toStdString();
    }
}

TEST(WritePadPictures, EveryScreenAtEveryLook) {
    const QString folder = test::picturePath(QStringLiteral("write_pad/looks"));
    QDir().mkpath(folder);
    // Two themes, two languages and four sizes make 16 looks, each with three pictures: pad, quiz
    // and canvas.
    for (const bool dark : {false, true})
        for (const bool chinese : {false, true})
            for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(700, 900), QSize(560, 900)}) {
                const Look look{size, dark, chinese};
                SCOPED_TRACE(look.tag().toStdString());
                const QString language = chinese ? QStringLiteral("zh_Hans") : QStringLiteral("en");
                // Declared, like the cards below, ahead of the window: the pad is given env's
                // context and a lambda that refers to the cards, so both must outlive it.
                test::GameEnv env;
                QList<ZiCardStruct> cards = lesson();
                {
                    GameWindow window(size, dark, language);
                    WritePadContext c;
                    c.game = env.context;
                    c.views.loadGrid = [] { return std::optional<QString>(); };
                    c.cards = [&cards] { return cards; };
                    // A fixed seed keeps the quiz the same from run to run, so its pictures can be
                    // compared.
                    c.quizSeed = 4;
                    auto* pad = window.open(new WritePadControl(std::move(c)));
                    // The first stroke written, the second missed twice: its hint is on show.
                    pad->session().setCurrentStrokePoints({{10, 10}, {400, 400}, {800, 800}});
                    // The points were put into the session directly, not drawn with the mouse, so
                    // this call is what has them judged.
                    pad->session().onStrokeComplete();
                    // Moves the test's delays past the pause after a correct stroke, so that the
                    // next points count for the second stroke.
                    env.delays.advance(WritePadSession::kAdvanceMs);
                    // Three points within two units of each other are far too short for a stroke,
                    // so each round is a miss.
                    for (int miss = 0; miss < 2; ++miss) {
                        pad->session().setCurrentStrokePoints({{5, 5}, {6, 6}, {7, 7}});
                        pad->session().onStrokeComplete();
                    }
                    // Delays and animation frames run on separate test clocks, so both are moved
                    // on before the picture is taken.
                    env.delays.advance(1200);
                    env.frames.advance(600);
                    GameWindow::settle();
                    pad->grab().save(
                        QDir(folder).filePath(QStringLiteral("pad_") + look.tag() + QStringLiteral(".png")));
                    expectInside(pad, QStringLiteral("pad"));
                    pad->startSessionQuiz();
                    GameWindow::settle();
                    // Stops the test here if no quiz opened, since the check below uses the
                    // pointer.
                    ASSERT_NE(pad->quiz(), nullptr);
                    pad->grab().save(
                        QDir(folder).filePath(QStringLiteral("quiz_") + look.tag() + QStringLiteral(".png")));
                    expectInside(pad->quiz(), QStringLiteral("quiz"));
                }
                {
                    GameWindow window(size, dark, language);
                    auto* canvas = window.open(new FreeHandDrawingCanvas);
                    canvas->_onPanStart({40, 40});
                    // Draws a straight line from (40, 40) to (272, 185), as the last i is 29; that
                    // fits even in the 560 pixel wide window.
                    for (int i = 1; i < 30; ++i) canvas->_onPanUpdate({40.0 + 8 * i, 40.0 + 5 * i});
                    canvas->_onPanEnd();
                    GameWindow::settle();
                    canvas->grab().save(
                        QDir(folder).filePath(QStringLiteral("canvas_") + look.tag() + QStringLiteral(".png")));
                    expectInside(canvas, QStringLiteral("canvas"));
                }
                // Runs once both windows of this look have closed and while env still exists,
                // before the next look starts.
                GameWindow::settle();
            }
}

}  // namespace
}  // namespace quillon
