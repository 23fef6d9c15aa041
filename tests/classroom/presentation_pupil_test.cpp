// The presentation add-in's slides and activities on the pupil's room screen,
// offscreen: the views alone (the options shown against the choice count,
// tile colours, the dialog's lines, tiles' titles and subtitles, the live
// slide screen's title), then end to end on the project's relay with the
// scripted add-in bound as the display of the fixture's room: slides and
// their numbers, a multiple-choice activity answered with one and with
// several options and the answer reaching the add-in and the host and no
// other pupil, an answer that cannot go out, the dialogs of the other types,
// the history kept per room, activities during a room game ignored, and the
// live slide screen following the slides by itself.

#include "app/loomwork/prefs/preferences.h"
#include "app/pages/classroom/classroom_student_screen.h"
#include "app/pages/classroom/presentation_views.h"
#include "app/pages/classroom/waiting_room_view.h"
#include "tests/classroom/classroom_fixture.h"
#include "tests/support/fakes/fake_presentation_addin.h"

#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace quillon::test {
namespace {

PowerPointActivity activityOf(const Json& map) { return PowerPointActivity::fromMap(map).value(); }

QImage picture(QColor c, QSize size = {640, 360}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

QColor tileColourAt(QWidget* tile) {
    const QImage shot = tile->grab().toImage();
    // The fill a few pixels in from the left edge, below the letter's row.
    return shot.pixelColor(4, shot.height() / 2);
}

TEST(PresentationViewsTest, TheMultipleChoiceViewShowsTheCountedOptionsAndTheDialogAllOfThem) {
    const PowerPointActivity six = activityOf(
        {{"question", "哪个是“山”？"}, {"options", {"山", "水", "火", "木", "土", "石", "金"}}, {"numChoices", 4}});
    PresentationMcq mcq(six, 2);
    PresentationMcqView view;
    view.resize(1200, 700);
    view.showActivity(mcq, QStringLiteral("Ann"));
    view.show();
    EXPECT_TRUE(view.landscape());
    EXPECT_EQ(view.optionTexts(), (QStringList{"A|山", "B|水", "C|火", "D|木"}));
    EXPECT_EQ(view.instructionText(), QStringLiteral("Ann, choose only one answer and click Submit."));
    EXPECT_EQ(view.submitButton()->text(), QStringLiteral("Submit"));
    EXPECT_EQ(view.loadingText(), QStringLiteral("Teacher slide is loading…"));
    // A slide, then the caption by what is known.
    SlideFeed::Slide slide{QByteArray("x"), picture(Qt::blue), std::nullopt, QStringLiteral("Lesson 3")};
    view.showSlide(slide, 2);
    EXPECT_EQ(view.captionText(), QStringLiteral("Slide 2"));
    view.showSlide(slide, std::nullopt);
    EXPECT_EQ(view.captionText(), QStringLiteral("Lesson 3"));
    slide.presentationName.reset();
    view.showSlide(slide, std::nullopt);
    EXPECT_EQ(view.captionText(), QStringLiteral("PowerPoint"));
    EXPECT_TRUE(view.loadingText().isEmpty());
    // The slide panel zooms, never below 1.
    view.slideView()->setZoom(0.5);
    EXPECT_EQ(view.slideView()->zoom(), 1.0);
    view.slideView()->setZoom(2.0);
    EXPECT_EQ(view.slideView()->zoom(), 2.0);

    PresentationActivityDialog dialog(&view, six, 2);
    EXPECT_EQ(dialog.titleText(), QStringLiteral("Multiple Choice"));
    EXPECT_EQ(dialog.headingText(), QStringLiteral("哪个是“山”？"));
    EXPECT_EQ(dialog.lineTexts().size(), 8);
    EXPECT_EQ(dialog.lineTexts()[6], QStringLiteral("G. 金"));

    // Multi-select reads so; portrait stacks the panels; the seventh tile wears the first one's colour.
    Json multi = six.toMap();
    multi["multiSelect"] = true;
    multi["numChoices"] = 7;
    PresentationMcq many(activityOf(multi), std::nullopt);
    view.resize(560, 900);
    view.showActivity(many, QString());
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.landscape());
    EXPECT_EQ(view.instructionText(), QStringLiteral("choose one or more answers and click Submit."));
    ASSERT_EQ(view.optionTiles().size(), 7);
    EXPECT_EQ(presentationOptionColour(6), presentationOptionColour(0));
    EXPECT_EQ(presentationOptionColour(1), QColor(255, 78, 120));
    EXPECT_EQ(tileColourAt(view.optionTiles()[6]), tileColourAt(view.optionTiles()[0]));
    EXPECT_NE(tileColourAt(view.optionTiles()[1]), tileColourAt(view.optionTiles()[0]));
}

TEST(PresentationViewsTest, TilesDialogsAndTheLiveSlideScreenTitles) {
    ReceivedPresentationActivity pad{activityOf({{"type", "write_pad"}, {"template", "田字格"}, {"curriculumLevel", "P3"},
                                                 {"lessonTitle", "<b>上学歌</b>"}}),
                                     4, QDateTime::currentDateTime(), QStringLiteral("k")};
    PresentationActivityTile tile(pad);
    EXPECT_EQ(tile.titleText(), QStringLiteral("Write Pad"));
    EXPECT_EQ(tile.subtitleText(), QStringLiteral("Write Pad • 田字格 • P3 • <b>上学歌</b>"));
    EXPECT_EQ(tile.slideText(), QStringLiteral("Slide 4"));
    int taps = 0;
    QObject::connect(&tile, &PresentationActivityTile::tapped, [&] { ++taps; });
    tile.resize(400, 60);
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(100, 30));
    EXPECT_EQ(taps, 1);

    QWidget window;
    window.resize(700, 900);
    PresentationActivityDialog dialog(&window, pad.activity, std::nullopt);
    EXPECT_EQ(dialog.titleText(), QStringLiteral("Write Pad"));
    EXPECT_EQ(dialog.metaText(), QStringLiteral("P3 • <b>上学歌</b>"));
    EXPECT_EQ(dialog.headingText(), QStringLiteral("Write pad activity"));
    EXPECT_EQ(dialog.lineTexts().value(1), QStringLiteral("Grid template: 田字格"));
    // Texts from the add-in are plain text.
    for (QLabel* l : dialog.findChildren<QLabel*>()) EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->text().toStdString();

    SlideFeed::Slide slide{QByteArray("x"), picture(Qt::red), std::nullopt, QString()};
    EXPECT_EQ(LivePresentationSlideScreen(nullptr, slide).titleText(), QStringLiteral("Live Slide"));
    slide.presentationName = QStringLiteral("Lesson 3");
    EXPECT_EQ(LivePresentationSlideScreen(nullptr, slide).titleText(), QStringLiteral("Lesson 3"));
    slide.slideNumber = 3;
    LivePresentationSlideScreen live(nullptr, slide);
    EXPECT_EQ(live.titleText(), QStringLiteral("Live Slide 3"));
    live.resize(1280, 800);
    live.show();
    EXPECT_EQ(live.slideView()->fit(), SlidePanView::Fit::fullWidth);
    live.slideView()->setZoom(0.1);
    EXPECT_DOUBLE_EQ(live.slideView()->zoom(), 0.8);
    live.resize(560, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(live.slideView()->fit(), SlidePanView::Fit::inside);
}

class PresentationPupilTest : public ClassroomTest {
protected:
    void SetUp() override {
        ClassroomTest::SetUp();
        if (HasFailure()) return;
        addin = std::make_unique<FakePresentationAddin>(QUrl(deployment.value(QStringLiteral("relayUrl"))));
        addin->bindTo(code, displayPin);
        ASSERT_TRUE(waitUntil([&] { return addin->isOpen(); }));
        // The slide it sends on binding has reached the pupils before any screen opens.
        ASSERT_TRUE(waitUntil([&] {
            return gameEventsSeen(ann, "presentation_slide") == 1 && gameEventsSeen(bo, "presentation_slide") == 1;
        }));
    }
    void TearDown() override {
        addin.reset();
        ClassroomTest::TearDown();
    }
    ClassroomStudentScreen* openScreen(GameWindow& window, RoomDevice& device) {
        auto* screen = new ClassroomStudentScreen(pupilServices(device));
        window.navigator->push(QString::fromLatin1(ClassroomStudentScreen::kRouteName), screen);
        GameWindow::settle();
        return screen;
    }
    static bool settledUntil(const std::function<bool()>& done) {
        return waitUntil([&] {
            GameWindow::settle();
            return done();
        });
    }
    static QList<PresentationActivityDialog*> dialogsOn(GameWindow& window) {
        QList<PresentationActivityDialog*> shown;
        for (auto* d : window.findChildren<PresentationActivityDialog*>())
            if (d->isVisible()) shown << d;
        return shown;
    }
    static Json slideData(int n, const Json& number) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        FakePresentationAddin::slidePicture(n, {320, 180}).save(&buffer, "PNG");
        Json data = {{"imageBase64", png.toBase64().toStdString()}};
        if (!number.is_discarded()) data["slideNumber"] = number;
        return data;
    }
    int gameEventsSeen(const RoomDevice& device, const std::string& event) const {
        int n = 0;
        for (const Json& e : device.events) n += e.value("event", std::string()) == event ? 1 : 0;
        return n;
    }
    std::unique_ptr<FakePresentationAddin> addin;
};

TEST_F(PresentationPupilTest, SlidesFollowWithTheirNumbersAndABadPictureChangesNothing) {
    ClassroomStudentScreen* screen = openScreen(annWindow, ann);
    EXPECT_FALSE(screen->liveSlideButton()->isVisible());
    addin->sendSlide();  // the slide it showed when the pupil came in
    ASSERT_TRUE(settledUntil([&] { return screen->slides().current().has_value(); }));
    EXPECT_EQ(screen->slides().current()->slideNumber, 1);
    EXPECT_TRUE(screen->liveSlideButton()->isVisible());
    // An app-made room: the live slide card with its number, and the hourglass.
    WaitingRoomView* room = screen->waitingRoom();
    EXPECT_EQ(room->liveCardCaption(), QStringLiteral("Slide 1"));
    EXPECT_TRUE(room->hourglassShown());
    EXPECT_TRUE(room->slideCaption().isEmpty());

    const qint64 before = screen->slides().current()->picture.cacheKey();
    addin->sendSlideData(slideData(5, "5"));
    ASSERT_TRUE(settledUntil([&] { return screen->slides().current()->picture.cacheKey() != before; }));
    EXPECT_EQ(screen->slides().current()->slideNumber, 5);
    EXPECT_EQ(screen->slides().current()->presentationName, std::nullopt);
    EXPECT_EQ(room->liveCardCaption(), QStringLiteral("Slide 5"));
    // Without a number the number stays; a text that is no number makes it unknown.
    const qint64 fifth = screen->slides().current()->picture.cacheKey();
    Json named = slideData(6, Json(Json::value_t::discarded));
    named["presentationName"] = "Lesson 3";
    addin->sendSlideData(named);
    ASSERT_TRUE(settledUntil([&] { return screen->slides().current()->picture.cacheKey() != fifth; }));
    EXPECT_EQ(screen->slides().current()->slideNumber, 5);
    const qint64 sixth = screen->slides().current()->picture.cacheKey();
    addin->sendSlideData(slideData(7, "seven"));
    ASSERT_TRUE(settledUntil([&] { return screen->slides().current()->picture.cacheKey() != sixth; }));
    EXPECT_EQ(screen->slides().current()->slideNumber, std::nullopt);
    EXPECT_EQ(room->liveCardCaption(), QStringLiteral("Teacher is sharing the current slide"));

    // Base64 that does not decode, or bytes that are no picture: nothing changes.
    const qint64 seventh = screen->slides().current()->picture.cacheKey();
    addin->sendSlideData({{"imageBase64", "@@not base64@@"}, {"slideNumber", 9}});
    addin->sendSlideData({{"imageBase64", QByteArray("not a picture").toBase64().toStdString()}, {"slideNumber", 9}});
    addin->sendSlideData(slideData(8, 8));
    ASSERT_TRUE(settledUntil([&] { return screen->slides().current()->slideNumber == 8; }));
    EXPECT_NE(screen->slides().current()->picture.cacheKey(), seventh);
}

TEST_F(PresentationPupilTest, AMultipleChoiceAnswerReachesTheAddinAndTheHostAndNoOtherPupil) {
    ClassroomStudentScreen* screen = openScreen(annWindow, ann);
    ClassroomStudentScreen* bos = openScreen(boWindow, bo);
    Json question = FakePresentationAddin::sampleActivity(QStringLiteral("multiple_choice"));
    addin->sendActivity(question, 2);
    ASSERT_TRUE(settledUntil([&] { return screen->activeMcq() && bos->activeMcq(); }));
    PresentationMcqView* view = screen->mcqView();
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(screen->waitingRoom()->isVisible());
    EXPECT_EQ(view->optionTexts().size(), 4);
    EXPECT_TRUE(dialogsOn(annWindow).isEmpty());

    // Submit with nothing chosen sends nothing and stays enabled.
    view->submitButton()->click();
    EXPECT_TRUE(view->submitButton()->isEnabled());
    QTest::mouseClick(view->optionTiles()[1], Qt::LeftButton);
    QTest::mouseClick(view->optionTiles()[3], Qt::LeftButton);
    view->submitButton()->click();
    EXPECT_EQ(view->submitButton()->text(), QStringLiteral("Submitted"));
    EXPECT_FALSE(view->submitButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return addin->answers().size() == 1 && gameEventsSeen(lead, "presentation_mcq_answer") == 1; }));
    const Json answer = addin->answers().front()["data"];
    EXPECT_EQ(answer["activityId"], "act-multiple_choice");
    EXPECT_EQ(answer["nickname"], "Ann");
    EXPECT_EQ(answer["slideNumber"], 2);
    EXPECT_EQ(answer["selectedIndex"], 3);
    EXPECT_EQ(answer["selectedIndices"], Json::array({3}));
    EXPECT_EQ(answer["multiSelect"], false);
    EXPECT_TRUE(QDateTime::fromString(QString::fromStdString(answer["submittedAt"].get<std::string>()), Qt::ISODateWithMs).isValid());
    // Taps after submitting change nothing.
    QTest::mouseClick(view->optionTiles()[0], Qt::LeftButton);
    EXPECT_EQ(screen->activeMcq()->chosen(), QList<int>{3});

    // A multi-select activity enables Submit again; its answer carries the sorted set.
    question["id"] = "q2";
    question["multiSelect"] = true;
    addin->sendActivity(question, 3);
    ASSERT_TRUE(settledUntil([&] { return screen->activeMcq() && !screen->activeMcq()->submitted(); }));
    EXPECT_TRUE(view->submitButton()->isEnabled());
    EXPECT_EQ(view->submitButton()->text(), QStringLiteral("Submit"));
    for (int i : {3, 1, 3, 0}) QTest::mouseClick(view->optionTiles()[i], Qt::LeftButton);
    view->submitButton()->click();
    ASSERT_TRUE(waitUntil([&] { return addin->answers().size() == 2 && gameEventsSeen(lead, "presentation_mcq_answer") == 2; }));
    EXPECT_EQ(addin->answers().back()["data"]["selectedIndex"], nullptr);
    EXPECT_EQ(addin->answers().back()["data"]["selectedIndices"], Json::array({0, 1}));

    // The add-in closes it: both pupils are back in the waiting room; Bo never heard Ann's answers.
    addin->closeActivity();
    ASSERT_TRUE(settledUntil([&] { return !screen->activeMcq() && !bos->activeMcq(); }));
    EXPECT_TRUE(screen->waitingRoom()->isVisible());
    EXPECT_EQ(gameEventsSeen(bo, "presentation_mcq_answer"), 0);
    EXPECT_EQ(gameEventsSeen(ann, "presentation_mcq_answer"), 0);
    EXPECT_EQ(screen->activityHistory().entries().size(), 2);
    EXPECT_EQ(screen->waitingRoom()->activityTiles().size(), 2);
}

TEST_F(PresentationPupilTest, AnAnswerThatCannotGoOutIsNotMarkedSubmittedAndKeepsTheChoice) {
    ClassroomStudentScreen* screen = openScreen(annWindow, ann);
    addin->sendActivity(FakePresentationAddin::sampleActivity(QStringLiteral("multiple_choice")), 2);
    ASSERT_TRUE(settledUntil([&] { return screen->activeMcq().has_value(); }));
    PresentationMcqView* view = screen->mcqView();
    QTest::mouseClick(view->optionTiles()[2], Qt::LeftButton);
    ann.room->disconnect();
    view->submitButton()->click();
    EXPECT_FALSE(screen->activeMcq()->submitted());
    EXPECT_EQ(view->problemText(), QStringLiteral("Not connected to the room"));
    EXPECT_TRUE(view->submitButton()->isEnabled());
    EXPECT_EQ(screen->activeMcq()->chosen(), QList<int>{2});
    GameWindow::settle();
    EXPECT_TRUE(addin->answers().empty());
}

TEST_F(PresentationPupilTest, OtherActivitiesOpenTheirDialogsAndTheHistoryIsKeptPerRoom) {
    ClassroomStudentScreen* screen = openScreen(annWindow, ann);
    for (const QString& type : FakePresentationAddin::activityTypeNames())
        if (type != QLatin1String("multiple_choice")) addin->sendActivity(FakePresentationAddin::sampleActivity(type), 4);
    ASSERT_TRUE(settledUntil([&] { return dialogsOn(annWindow).size() == 4; }));
    EXPECT_FALSE(screen->activeMcq());
    QStringList titles;
    for (PresentationActivityDialog* d : dialogsOn(annWindow)) titles << d->titleText();
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"Flip Card", "Game Launch", "Read Lesson", "Write Pad"}));
    // The same event again is taken in once; "Close" closes a dialog.
    addin->sendActivity(FakePresentationAddin::sampleActivity(QStringLiteral("game_launch")), 4);
    for (PresentationActivityDialog* d : dialogsOn(annWindow)) d->closeButton()->click();
    GameWindow::settle();
    EXPECT_TRUE(dialogsOn(annWindow).isEmpty());
    ASSERT_EQ(screen->activityHistory().entries().size(), 4);
    EXPECT_EQ(screen->activityHistory().entries().front().activity.type, QStringLiteral("game_launch"));
    // The waiting room shows the three newest; a tap opens the dialog again.
    WaitingRoomView* room = screen->waitingRoom();
    ASSERT_EQ(room->activityTiles().size(), 3);
    auto* tile = qobject_cast<PresentationActivityTile*>(room->activityTiles()[0]);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->titleText(), QStringLiteral("拼音大挑战"));
    EXPECT_EQ(tile->slideText(), QStringLiteral("Slide 4"));
    emit tile->tapped();
    ASSERT_EQ(dialogsOn(annWindow).size(), 1);
    EXPECT_EQ(dialogsOn(annWindow)[0]->titleText(), QStringLiteral("Game Launch"));
    dialogsOn(annWindow)[0]->reject();

    // Stored under the room's key: a new screen in the room shows it again.
    const std::shared_ptr<Preferences> prefs = Preferences::openDefault();
    const std::optional<QString> stored = prefs->getString(QStringLiteral("classroom_presentation_activity_history_") + code);
    ASSERT_TRUE(stored);
    EXPECT_EQ(Json::parse(stored->toStdString()).size(), 4u);
    ClassroomStudentScreen* again = openScreen(boWindow, bo);
    EXPECT_EQ(again->activityHistory().entries(), screen->activityHistory().entries());
}

TEST_F(PresentationPupilTest, ActivitiesDuringARoomGameAreNeitherShownNorKept) {
    ClassroomStudentScreen* screen = openScreen(annWindow, ann);
    startGame(QStringLiteral("whack_bunny"));
    ASSERT_TRUE(settledUntil([&] { return screen->inGame(); }));
    addin->sendActivity(FakePresentationAddin::sampleActivity(QStringLiteral("flip_card")), 1);
    addin->sendActivity(FakePresentationAddin::sampleActivity(QStringLiteral("multiple_choice")), 1);
    // The slide after them is taken in (under the game page too): by then the activities have been handled.
    addin->sendSlideData(slideData(3, 3));
    ASSERT_TRUE(settledUntil([&] { return screen->slides().current() && screen->slides().current()->slideNumber == 3; }));
    EXPECT_TRUE(screen->activityHistory().entries().isEmpty());
    EXPECT_FALSE(screen->activeMcq());
    EXPECT_TRUE(dialogsOn(annWindow).isEmpty());
}

TEST_F(PresentationPupilTest, TheLiveSlideScreenFollowsTheSlidesByItself) {
    ClassroomStudentScreen* screen = openScreen(annWindow, ann);
    addin->sendSlide();
    ASSERT_TRUE(settledUntil([&] { return screen->slides().current().has_value(); }));
    screen->liveSlideButton()->click();
    GameWindow::settle();
    auto* live = qobject_cast<LivePresentationSlideScreen*>(annWindow.navigator->top()->page);
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->titleText(), QStringLiteral("Live Slide 1"));
    addin->sendSlideData(slideData(3, 3));
    ASSERT_TRUE(settledUntil([&] { return live->titleText() == QStringLiteral("Live Slide 3"); }));
    EXPECT_FALSE(live->slideView()->picture().isNull());
    // The room screen underneath took it in too.
    ASSERT_TRUE(settledUntil([&] { return screen->slides().current()->slideNumber == 3; }));
    // Locking the room pops it.
    ASSERT_TRUE(lead.room->setSyncMode(SyncMode::locked));
    ASSERT_TRUE(settledUntil([&] { return annWindow.navigator->top()->page == screen; }));
}

}  // namespace
}  // namespace quillon::test
