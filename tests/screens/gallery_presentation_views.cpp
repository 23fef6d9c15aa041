/*
 * Takes a pupil's room screen through its presentation states over a real relay, with a scripted
 * add-in at the other end, and has the caller render each state. Every step has the same shape:
 * the add-in sends something, a wait polls until the pupil's screen shows it, and only then is the
 * picture taken. The first room is opened by the add-in itself; the second is made by the
 * teacher's service and the add-in joins it as a display. The steps build on each other, since the
 * activities sent earlier belong to the same room as the later pictures, so their order matters.
 */
#include "tests/screens/gallery_presentation_views.h"

#include "app/backend/config/deployment_settings.h"
#include "app/backend/timers/manual_timer_source.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/nav/page_route.h"
#include "app/pages/classroom/classroom_student_screen.h"
#include "app/pages/classroom/presentation_views.h"
#include "app/pages/classroom/waiting_room_view.h"
#include "tests/support/fakes/fake_presentation_addin.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace quillon::test {

namespace {

using Json = nlohmann::ordered_json;

// Searches from the window, so a dialog parented outside the screen is found too. Hidden dialogs
// are skipped because a closed one can still exist as a child; the size therefore counts what is
// on show.
QList<PresentationActivityDialog*> openDialogs(const QWidget* screen) {
    QList<PresentationActivityDialog*> shown;
    for (auto* d : screen->window()->findChildren<PresentationActivityDialog*>())
        if (d->isVisible()) shown << d;
    return shown;
}

}  // namespace

bool renderPresentationPupilViews(const QString& relayUrl, const PresentationGallerySteps& steps, QString* why) {
    // Reasons must stay Latin-1 text, and `why` may be null.
    auto fail = [&](const char* reason) {
        if (why) *why = QString::fromLatin1(reason);
        return false;
    };
    FakePresentationAddin::Options options;
    options.presentationName = QStringLiteral("Lesson 3: My School");
    options.slideSize = QSize(1280, 720);
    options.totalSlides = 12;
    FakePresentationAddin addin(QUrl(relayUrl), options);
    addin.open();
    // The room code is read just below, so the room has to be open first.
    if (!waitUntil([&] { return addin.isOpen(); })) return fail("the add-in opened no room");

    ClassroomStudentScreen* pupil = steps.join(addin.roomCode());
    if (!pupil) return fail("the pupil did not reach the room screen");
    addin.sendSlide();
    if (!waitUntil([&] { return pupil->slides().current().has_value(); })) return fail("no slide arrived");
    // Three activities of the past, their dialogs closed.
    for (const char* type : {"write_pad", "flip_card", "read_lesson"}) {
        addin.sendActivity(FakePresentationAddin::sampleActivity(QString::fromLatin1(type)), 2);
        // Exactly one, so that front() below is the dialog of this activity.
        if (!waitUntil([&] { return openDialogs(pupil).size() == 1; })) return fail("an activity's dialog did not open");
        steps.render(QStringLiteral("room_pupil_activity_") + QString::fromLatin1(type), true);
        openDialogs(pupil).front()->reject();
        // Without this wait the old dialog could satisfy the next round's count of one, and the
        // picture would show the wrong activity.
        if (!waitUntil([&] { return openDialogs(pupil).isEmpty(); })) return fail("a dialog did not close");
    }
    addin.sendActivity(FakePresentationAddin::sampleActivity(QStringLiteral("game_launch")), 3);
    if (!waitUntil([&] { return openDialogs(pupil).size() == 1; })) return fail("the game launch dialog did not open");
    steps.render(QStringLiteral("room_pupil_activity_game_launch"), true);
    openDialogs(pupil).front()->reject();
    waitUntil([&] { return openDialogs(pupil).isEmpty(); });
    steps.render(QStringLiteral("room_pupil_presentation_waiting"), false);

    // The multiple-choice view: as it arrives, with a choice, and submitted.
    addin.sendActivity(FakePresentationAddin::sampleActivity(QStringLiteral("multiple_choice")), 4);
    // A multiple-choice question opens as a view within the page, not as a dialog, so the wait
    // looks at activeMcq() and the pictures have no dialog layer.
    if (!waitUntil([&] { return pupil->activeMcq().has_value(); })) return fail("the multiple-choice view did not open");
    steps.render(QStringLiteral("room_pupil_mcq"), false);
    PresentationMcqView* view = pupil->mcqView();
    // The click below takes index 1, which needs at least two tiles.
    if (view->optionTiles().size() < 2) return fail("the multiple-choice view shows no options");
    QTest::mouseClick(view->optionTiles()[1], Qt::LeftButton);
    steps.render(QStringLiteral("room_pupil_mcq_chosen"), false);
    view->submitButton()->click();
    // Counted on the add-in's side, so the answer has crossed the relay before the submitted state
    // is rendered.
    if (!waitUntil([&] { return addin.answers().size() == 1; })) return fail("the answer did not reach the add-in");
    steps.render(QStringLiteral("room_pupil_mcq_submitted"), false);
    Json multi = FakePresentationAddin::sampleActivity(QStringLiteral("multiple_choice"));
    multi["id"] = "q-multi";
    multi["question"] = "哪些字有“氵”？";
    multi["options"] = {"河", "山", "海", "湖", "火", "木"};
    multi["numChoices"] = 6;
    multi["multiSelect"] = true;
    addin.sendActivity(multi, 5);
    // The first question may still be active, so has_value() alone could pass at once; multiSelect
    // tells the new question from it.
    if (!waitUntil([&] { return pupil->activeMcq() && pupil->activeMcq()->activity().multiSelect; }))
        return fail("the multi-select activity did not arrive");
    // Tiles 0 and 2 are 河 and 海. 湖 at index 3 fits the question too but stays unchosen, and
    // nothing is submitted.
    QTest::mouseClick(view->optionTiles()[0], Qt::LeftButton);
    QTest::mouseClick(view->optionTiles()[2], Qt::LeftButton);
    steps.render(QStringLiteral("room_pupil_mcq_multi"), false);
    // The dialog of a multiple-choice entry, as its tile opens it.
    addin.closeActivity();
    if (!waitUntil([&] { return !pupil->activeMcq(); })) return fail("the activity did not close");
    pupil->openPresentationActivity(0);
    // Checked without a wait: the tile's dialog opens within the call, while the earlier ones had
    // to arrive over the relay.
    if (openDialogs(pupil).size() != 1) return fail("the tile's dialog did not open");
    steps.render(QStringLiteral("room_pupil_activity_multiple_choice"), true);
    openDialogs(pupil).front()->reject();
    waitUntil([&] { return openDialogs(pupil).isEmpty(); });

    // The live slide screen.
    pupil->openLiveSlideScreen();
    LWNavigator* nav = navigatorOf(pupil);
    if (!nav || !qobject_cast<LivePresentationSlideScreen*>(nav->top()->page)) return fail("the live slide screen did not open");
    steps.render(QStringLiteral("room_pupil_live_slide"), false);
    nav->pop();
    steps.leave();
    addin.closeRoom();

    // A room the app made, with the add-in bound as its display.
    config::DeploymentSettings deployment;
    deployment.set(QStringLiteral("relayUrl"), relayUrl);
    ManualTimerSource timers;
    ClassroomSessionService teacher(timers, deployment);
    QCoro::Task<RoomResult<CreatedClassroom>> creating =
        teacher.createClassroom(QStringLiteral("Ms Chen"), std::nullopt, false, QStringLiteral("panda"), QStringLiteral("free"));
    if (!waitUntil([&] { return creating.isReady(); })) return fail("the teacher's room was not made");
    // The task is already finished here, so waitFor only hands over its result.
    const RoomResult<CreatedClassroom> created = QCoro::waitFor(creating);
    if (!created.ok()) return fail("the relay refused the teacher's room");
    FakePresentationAddin display(QUrl(relayUrl), options);
    // Binding takes the code and display token of the existing room, in place of open(), which
    // made a new one above.
    display.bindTo(created.value->classroomCode, created.value->displayToken);
    if (!waitUntil([&] { return display.isOpen(); })) return fail("the display did not bind");
    pupil = steps.join(created.value->classroomCode);
    if (!pupil) return fail("the pupil did not reach the app-made room");
    display.sendSlide();
    if (!waitUntil([&] { return pupil->slides().current().has_value(); })) return fail("no slide reached the app-made room");
    display.sendActivity(FakePresentationAddin::sampleActivity(QStringLiteral("flip_card")), 1);
    if (!waitUntil([&] { return openDialogs(pupil).size() == 1; })) {
        // The counts tell two failures apart: 0 activities kept means the card never arrived,
        // while 0 dialogs with 1 kept means it arrived but did not open.
        if (why) *why = QStringLiteral("the flip card's dialog did not open: %1 dialogs, %2 activities kept")
                            .arg(openDialogs(pupil).size()).arg(pupil->activityHistory().entries().size());
        return false;
    }
    openDialogs(pupil).front()->reject();
    waitUntil([&] { return openDialogs(pupil).isEmpty(); });
    steps.render(QStringLiteral("room_pupil_app_room_live_card"), false);
    // The pupil leaves before the teacher closes the room, as in the first room.
    steps.leave();
    teacher.closeClassroom();
    teacher.disconnect();
    return true;
}

}  // namespace quillon::test
