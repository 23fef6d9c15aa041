// The lesson choice in the real program (start-up, the app root, its router
// and services, the shipped word database): start-up builds the stored
// lesson's cards before any screen asks, a change of the selection builds
// them again, the flash cards, the write pad and the daily challenge open the
// lesson picker at every window size, and the flash cards reload once the
// settings page they opened is gone.

#include "app/app_root/app_startup.h"
#include "app/app_root/my_app.h"
#include "app/app_state/lw_app_state.h"
#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/actions/lessons/book_list.h"
#include "app/custom_code/actions/lessons/lesson_selection_watch.h"
#include "app/custom_code/widgets/daily_challenge_control/daily_challenge_control.h"
#include "app/custom_code/widgets/flip_card_control/flip_card_control.h"
#include "app/custom_code/widgets/write_pad_control/header_icon_button.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_control.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/nav/lw_router.h"
#include "app/loomwork/nav/nav_helpers.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/util/assets.h"
#include "app/pages/card/game/game_hub/lesson_picker_sheet.h"
#include "app/pages/dashboard/home_dashboard_widget.h"
#include "tests/support/test_helpers.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quillon {
namespace {

using test::waitUntil;

QStringList wordsOf(const QList<ZiCardStruct>& cards) {
    QStringList words;
    for (const ZiCardStruct& card : cards) words.append(card.word());
    return words;
}

// Each test runs the program's own start-up against a temporary preferences folder, with a lesson
// already stored, and then drives the widgets that start-up hands over. Cards are built
// asynchronously, so steps wait on conditions such as builtForSelection instead of reading the
// state at once. A fatal failure in SetUp skips the test body, but TearDown still runs.
class LessonProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(prefs_.isValid());
        // The default store is dropped before the folder changes, so the next getInstance opens in
        // this test's folder and not an earlier one.
        Preferences::resetDefaultInstance();
        Preferences::setDefaultFolder(prefs_.path());
        config::DeploymentSettings::instance().clear();
        HomeDashboardWidget::setUpdateCheck([](QWidget*) {});
        const QString assets = QDir(test::binDir()).filePath(QStringLiteral("data/app_assets"));
        setAssetsRoot(assets);
        // A pupil who chose the second lesson of the first book in an earlier session.
        const QList<BookStruct> books = lessonBooksForSyllabus(QStringLiteral("2024"));
        ASSERT_FALSE(books.isEmpty());
        book_ = books.front().book();
        for (const LessonStruct& lesson : books.front().data())
            if (!lesson.lesson().isEmpty()) lessons_.append(lesson.lesson());
        // The tests use indexes 0, 1 and 2: the stored lesson at 1 and the other two to change to.
        ASSERT_GE(lessons_.size(), 3);
        // These values have to be written before runMain, since start-up takes the selection from
        // this store. The level is not stored here.
        auto stored = QCoro::waitFor(Preferences::getInstance());
        stored->setString(LWAppState::storageKey("selectedBookName"), book_);
        stored->setString(LWAppState::storageKey("selectedLesson"), lessons_[1]);

        StartupOptions options;
        options.baseUri = QUrl(QStringLiteral("app:///"));
        options.assetsRoot = assets;
        // Start-up hands over the root widget as a raw pointer; root_ owns it from then on, and
        // TearDown deletes it.
        options.setRoot = [this](QWidget* r) { root_.reset(r); };
        // waitFor runs an event loop until the start-up coroutine ends, so root_ should be set
        // when the next line casts it.
        QCoro::waitFor(runMain(std::move(options)));
        ASSERT_NE(app(), nullptr);
        app()->resize(1280, 800);
        root_->show();
    }
    // The widgets go first, while the settings and the preferences folder are still there, and
    // events left over from their going are handled before the settings are cleared.
    void TearDown() override {
        root_.reset();
        QCoreApplication::processEvents();
        config::DeploymentSettings::instance().clear();
    }
    MyApp* app() const { return qobject_cast<MyApp*>(root_.get()); }
    static LWAppState& state() { return LWAppState::instance(); }
    static LessonSelectionWatch& watch() { return LessonSelectionWatch::instance(); }
    // The cards are built for the selection as it stands, and no build runs.
    static bool builtForSelection() {
        // An empty card list counts as not built, so a test that goes on from here has words to
        // compare.
        return !watch().building() && watch().builtForCurrentSelection() && !state().ziCardList().isEmpty();
    }
    QWidget* topPage() const {
        LWNavigator* nav = appNavigatorKey().currentState();
        return nav && nav->top() ? nav->top()->page : nullptr;
    }
    // The control is looked up afresh on each poll, because the top page is still the old one
    // until the router has moved. The wait's outcome is not returned, so callers check the pointer
    // themselves.
    template <typename Control>
    Control* open(const QString& path) {
        app()->router()->go(path);
        Control* control = nullptr;
        waitUntil([&] {
            control = topPage() ? topPage()->findChild<Control*>() : nullptr;
            return control && control->isVisible();
        });
        return control;
    }
    // A finished sheet may still be a child of the root for a while; skipping it makes null mean
    // that no picker is open.
    LessonPickerSheet* openPicker() const {
        for (LessonPickerSheet* sheet : root_->findChildren<LessonPickerSheet*>())
            if (!sheet->isFinished() && sheet->isVisible()) return sheet;
        return nullptr;
    }

    QTemporaryDir prefs_;
    std::unique_ptr<QWidget> root_;
    QString book_;
    QStringList lessons_;
};

TEST_F(LessonProgramTest, StartUpBuildsTheStoredLessonAndEveryChangeBuildsAgain) {
    // Start-up alone, before any screen is opened.
    ASSERT_EQ(state().selectedLesson(), lessons_[1]);
    ASSERT_TRUE(waitUntil(builtForSelection));
    const QStringList second = wordsOf(state().ziCardList());

    chooseLesson(state(), book_, lessons_[2]);
    // No rebuild is asked for here: the change of selection alone must start it. The words must
    // differ too, so the old cards cannot satisfy the wait.
    ASSERT_TRUE(waitUntil([&] { return builtForSelection() && wordsOf(state().ziCardList()) != second; }));
    EXPECT_EQ(state().selectedLesson(), lessons_[2]);
}

TEST_F(LessonProgramTest, TheFlashCardsTheWritePadAndTheDailyChallengeOpenTheLessonPickerAtEverySize) {
    ASSERT_TRUE(waitUntil(builtForSelection));
    struct Screen {
        const char* path;
        // Run again in every round, since each one navigates anew and a button kept from an
        // earlier page may be gone.
        std::function<QAbstractButton*()> button;
    };
    const QList<Screen> screens{
        {"/flip",
         [&] {
             FlipCardControl* cards = open<FlipCardControl>(QStringLiteral("/flip"));
             return static_cast<QAbstractButton*>(cards ? cards->lessonButton() : nullptr);
         }},
        {"/writePad",
         [&] {
             WritePadControl* pad = open<WritePadControl>(QStringLiteral("/writePad"));
             return static_cast<QAbstractButton*>(pad ? pad->headerButton(QStringLiteral("lessonButton")) : nullptr);
         }},
        {"/dailyChallenge",
         [&] {
             DailyChallengeControl* daily = open<DailyChallengeControl>(QStringLiteral("/dailyChallenge"));
             return static_cast<QAbstractButton*>(daily ? daily->lessonButton() : nullptr);
         }},
    };
    const QList<QSize> sizes{{1280, 800}, {1600, 1000}, {700, 900}, {560, 900}};
    // Counts over all twelve rounds, four sizes by three screens, and wraps at the picker's
    // length: with 5 lessons offered, the sixth round takes 5 % 5, row 0.
    int next = 0;
    for (const QSize& size : sizes) {
        app()->resize(size);
        for (const Screen& screen : screens) {
            SCOPED_TRACE(testing::Message() << screen.path << " at " << size.width() << "x" << size.height());
            QAbstractButton* button = screen.button();
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(waitUntil([&] { return button->isVisible(); }));
            // mapTo gives the button's corner in root coordinates, so the check fails if any part
            // of the button lies outside the window.
            const QRect inWindow(button->mapTo(root_.get(), QPoint(0, 0)), button->size());
            EXPECT_TRUE(root_->rect().contains(inWindow)) << inWindow.x() << "," << inWindow.y();
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return openPicker() != nullptr; }));
            LessonPickerSheet* picker = openPicker();
            // Each pick takes another lesson, which is then built.
            const int row = next++ % int(picker->lessons().size());
            // Copied before the pick, as the sheet may be gone once the wait begins.
            const QString chosen = picker->lessons().at(row);
            picker->chooseRow(row);
            ASSERT_TRUE(waitUntil([&] { return openPicker() == nullptr && state().selectedLesson() == chosen; }))
                << state().selectedLesson().toStdString();
            ASSERT_TRUE(waitUntil(builtForSelection));
        }
    }
}

TEST_F(LessonProgramTest, TheFlashCardsReloadOnceTheSettingsPageTheyOpenedIsGone) {
    ASSERT_TRUE(waitUntil(builtForSelection));
    FlipCardControl* cards = open<FlipCardControl>(QStringLiteral("/flip"));
    ASSERT_NE(cards, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !cards->deck().allCards().isEmpty(); }));
    const QStringList before = wordsOf(cards->deck().allCards());

    // The task runs to its first suspension at once and ends only when the settings page is gone,
    // so the handle is kept and polled below.
    QCoro::Task<void> roundTrip = cards->settingsRoundTrip();
    ASSERT_TRUE(waitUntil([&] { return app()->router()->location() == QStringLiteral("/settings"); }));
    chooseLesson(state(), book_, lessons_[0]);
    app()->router()->pop();
    // The popped page is deleted later, as the program's event loop would.
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return roundTrip.isReady();
    }));
    ASSERT_TRUE(waitUntil(builtForSelection));
    // The deck must match the newly built cards, and the next check rules out that both simply
    // stayed as they were.
    EXPECT_EQ(wordsOf(cards->deck().allCards()), wordsOf(state().ziCardList()));
    EXPECT_NE(wordsOf(cards->deck().allCards()), before);
}

}  // namespace
}  // namespace quillon
