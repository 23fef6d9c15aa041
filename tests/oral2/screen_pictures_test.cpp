// The speech and scoring screens as a user meets them on a computer where
// no online service is set up, and once scored: the oral screen, the
// composition screen, the Composition2 and Oral2 pages and the oral answer
// board, at four window sizes, in both themes and both languages. Every
// rendering is kept under the build folder ("pictures/speech") to be looked
// at; the checks are that the message says the service is not set up (in
// the window's language) and that the text showing it lies inside the
// window.

#include "app/app_state/lw_app_state.h"
#include "app/backend/config/deployment_settings.h"
#include "app/backend/config/online_service_text.h"
#include "app/backend/gemini/gemini_environment.h"
#include "app/components/oral_answer/oral_answer_widget.h"
#include "app/components/oral_answer_board/oral_answer_board_widget.h"
#include "app/custom_code/actions/ai/ai_consent.h"
#include "app/custom_code/actions/speech/speech_to_text_service.h"
#include "app/custom_code/widgets/comp_control/comp_control.h"
#include "app/custom_code/widgets/oral_control/oral_control.h"
#include "app/custom_code/widgets/oral_control/oral_network_services.h"
#include "app/loomwork/controls/delayed_calls.h"
#include "app/loomwork/controls/flip_card.h"
#include "app/loomwork/controls/qt_delay_scheduler.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/upload_widgets/upload_message.h"
#include "app/loomwork/widget_util/message_bar.h"
#include "app/pages/quill/composition2/composition2_widget.h"
#include "app/pages/quill/oral2/oral2_widget.h"
#include "app/pages/quill/oral_answer_test2/oral_answer_test2_widget.h"
#include "tests/support/fakes/fake_deepseek_server.h"
#include "tests/support/test_helpers.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::waitUntil;

// One combination of window size, theme and language to be pictured. Any language other than "en"
// counts as Chinese, and tag() turns the combination into a file name part: 1280 by 800, dark and
// "zh_Hans" gives "1280x800_dark_zh".
struct Look {
    QSize size;
    bool dark;
    QString language;  // "en" or "zh_Hans"
    bool chinese() const { return language != QStringLiteral("en"); }
    QString tag() const {
        return QStringLiteral("%1x%2_%3_%4")
            .arg(size.width())
            .arg(size.height())
            .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
            .arg(chinese() ? QStringLiteral("zh") : QStringLiteral("en"));
    }
};

// Four sizes, two themes and two languages make 16 looks, and their tags all differ, so the
// pictures of one test do not overwrite each other.
QList<Look> looks() {
    QList<Look> all;
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(700, 900), QSize(560, 900)})
        for (const bool dark : {false, true})
            for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_Hans")})
                all.append({size, dark, language});
    return all;
}

// A window as the app root makes it: its locale, its brightness and a message area.
class Window : public QWidget {
public:
    explicit Window(const Look& look) {
        LWLocalizations::markScope(this, createLocale(look.language));
        LoomworkTheme::markBrightness(this, look.dark);
        // The saved theme mode is written as well as the mark on the window, and waited for, so
        // both agree before a screen is added.
        QCoro::waitFor(LoomworkTheme::saveThemeMode(look.dark ? ThemeMode::dark : ThemeMode::light));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        resize(look.size);
        // The host is a child of the window but is not put in the layout, so it lies over the
        // screen instead of taking space from it.
        host = new MessageBarHost(this);
    }
    void put(QWidget* screen) {
        layout()->addWidget(screen);
        show();
        // A widget added later is stacked above its older siblings. Without this the screen would
        // cover the message bar.
        host->raise();
        QCoreApplication::processEvents();
    }
    // The window as it looks, with an open alert drawn over its middle.
    QImage picture() {
        // Pending layout and paint events are run first, so the picture shows the state the test
        // has just reached.
        QCoreApplication::processEvents();
        QImage image = grab().toImage();
        // An alert is a window of its own, so grabbing this window leaves it out. Each visible one
        // is grabbed separately and drawn centred over a dimmed image: a 400 pixel wide alert in a
        // 1280 pixel window starts at x = 440. A box that was closed but still exists as a child
        // is skipped.
        for (QMessageBox* box : findChildren<QMessageBox*>()) {
            if (!box->isVisible()) continue;
            const QImage shot = box->grab().toImage();
            QPainter p(&image);
            p.fillRect(image.rect(), QColor(0, 0, 0, 90));
            p.drawImage((image.width() - shot.width()) / 2, (image.height() - shot.height()) / 2, shot);
        }
        return image;
    }
    MessageBarHost* host = nullptr;
};

class ScreenPictures : public ::testing::Test {
protected:
    // The preferences are moved to the temporary folder before anything else runs, so later steps
    // do not touch the user's own. Clearing the deployment settings gives the state with no online
    // service. Consent is accepted in advance, because the flows would otherwise stop at that
    // question before they reach the message under test.
    void SetUp() override {
        Preferences::resetDefaultInstance();
        Preferences::setDefaultFolder(prefs.path());
        LWAppState::resetForTests();
        config::DeploymentSettings::instance().clear();
        // The reader looks into the fixture's keys at each call, so a key added in the middle of a
        // test takes effect at once.
        setDefaultConfigReader([this](const QString& key) { return keys.value(key); });
        QCoro::waitFor(setAiConsentAccepted());
    }
    void TearDown() override {
        // The windows marked their locale and theme as the app's own: the next test starts afresh.
        LWLocalizations::resetForTests();
        LoomworkTheme::resetForTests();
        config::DeploymentSettings::instance().clear();
        // The reader set in SetUp holds this fixture's pointer and has to be replaced before the
        // fixture is destroyed.
        setDefaultConfigReader({});
        LWAppState::resetForTests();
        // The temporary folder is deleted with the fixture after this method, so the preferences
        // must let go of it here.
        Preferences::resetDefaultInstance();
        Preferences::setDefaultFolder({});
    }
    // The oral pages on the program's state, the test's delayed calls and the shared speech session.
    OralAnswerEnvironment oralEnvironment() {
        // The alert, consent and service settings keep the environment's defaults, which is why
        // the tests look for a real QMessageBox in the window.
        OralAnswerEnvironment env;
        env.appState = &LWAppState::instance();
        env.delayedCalls = &delayed;
        env.speech = []() -> speech::SpeechToTextService& { return speech::SpeechToTextService::instance(); };
        return env;
    }
    void save(Window& window, const QString& name, const Look& look) {
        const QImage image = window.picture();
        // The sizes match when the device pixel ratio is 1; a scaled display would give a larger
        // image. A failed ASSERT returns from save() alone, so the picture is not written but the
        // calling test goes on.
        ASSERT_EQ(image.size(), look.size);
        image.save(test::picturePath(QStringLiteral("speech/") + name + QLatin1Char('_') + look.tag() +
                                     QStringLiteral(".png")));
    }
    // A scoring service on 127.0.0.1 that answers on the rubric's scale.
    void setUpScoring() {
        // Host and key are both needed, and the tests that call this clear both at the end of each
        // look. The overall score of 13 is the sum of the two item scores, 6 and 7, and is the
        // value the oral test checks.
        config::DeploymentSettings::instance().set(QStringLiteral("deepseekHost"), deepseek.baseUrl());
        keys.insert(QStringLiteral("DeepSeekAPIKEY"), QStringLiteral("ds-key"));
        deepseek.setReplyContent(QStringLiteral(
            "{\"score-content\": 6, \"score-expression\": 7, \"score-overall\": 13, \"corrected_text\": "
            "\"我的好朋友。\","
            " \"remarks\": \"Clear and well ordered.\", \"remarks-Chinese\": \"内容清楚，条理分明。\"}"));
    }
    // Expected texts come from the same source as the app's own, so a change of wording does not
    // break the tests, while a message in the wrong language does.
    static QString notSetUp(config::OnlineService service, const Look& look) {
        return config::notSetUpText(service).pick(look.chinese());
    }
    // The label on show that holds the text, wholly inside the window.
    static bool shownInside(const QWidget& window, const QString& text) {
        // The search covers nested labels and needs the exact text. The label's rectangle is moved
        // into window coordinates before the comparison: at x = 20 and 600 pixels wide it ends at
        // 620 and fails in a 560 pixel window. One label that fits is enough, even if another with
        // the same text sticks out.
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text() != text) continue;
            const QRect r(label->mapTo(&window, QPoint(0, 0)), label->size());
            if (window.rect().contains(r)) return true;
        }
        return false;
    }

    QTemporaryDir prefs;
    QHash<QString, QString> keys;
    DelayedCalls delayed{std::make_shared<QtDelayScheduler>()};
    test::FakeDeepseekServer deepseek;
};

// Each look takes one control through three states: recording refused, scoring refused, then
// scored after the service is set up. The order matters, since the first two checks need the
// settings still empty.
TEST_F(ScreenPictures, OralScreen) {
    for (const Look& look : looks()) {
        SCOPED_TRACE(look.tag().toStdString());
        Window window(look);
        const OralControl::ServicesFor app = [](QWidget* screen) {
            return std::make_shared<oral::OralNetworkServices>(
                screen, LWAppState::instance(),
                []() -> speech::SpeechToTextService& { return speech::SpeechToTextService::instance(); });
        };
        auto* control =
            new OralControl(look.size.width(), look.size.height(), {}, app, LWAppState::instance(), &window);
        window.put(control);
        QCoro::waitFor(control->toggleRecording());
        // The message bar may come up after the task has finished, so it is waited for rather than
        // checked at once.
        ASSERT_TRUE(waitUntil([&] { return window.host->isShowing(); }));
        EXPECT_EQ(window.host->currentMessage(), notSetUp(config::OnlineService::SpeechRecognition, look));
        EXPECT_FALSE(control->isRecording());
        save(window, QStringLiteral("oral_record_not_set_up"), look);

        control->inputField()->setPlainText(QStringLiteral("我的好朋友是小明。他很喜欢画画。"));
        QCoro::waitFor(control->evaluateManual());
        EXPECT_EQ(control->statusMessage(), notSetUp(config::OnlineService::AiScoring, look));
        EXPECT_TRUE(shownInside(window, control->statusMessage()));
        save(window, QStringLiteral("oral_evaluate_not_set_up"), look);
        // The status line under the snack bar, once the bar has gone.
        window.host->hideCurrentMessageBar();
        save(window, QStringLiteral("oral_evaluate_not_set_up_status"), look);

        setUpScoring();
        // The same text is sent again without being retyped, which also shows that the refused
        // attempt did not stick as its result.
        QCoro::waitFor(control->evaluateManual());
        EXPECT_EQ(control->result().scoreOverall(), 13.0);
        save(window, QStringLiteral("oral_scored"), look);
        // Without this clean-up the next look would start with scoring set up and its checks for
        // the refusal would fail.
        keys.clear();
        config::DeploymentSettings::instance().clear();
    }
}

TEST_F(ScreenPictures, CompositionScreen) {
    for (const Look& look : looks()) {
        SCOPED_TRACE(look.tag().toStdString());
        Window window(look);
        CompControlServices services;
        services.appState = &LWAppState::instance();
        // The short side is taken from the look and not from the real display: 1280 by 800 gives
        // 800, and 560 by 900 gives 560. The look is captured by value, so the function does not
        // depend on the loop variable.
        services.screenShortSide = [look] { return std::min(look.size.width(), look.size.height()); };
        services.languageCode = [look] { return look.language; };
        auto* control = new CompControl(look.size.width(), look.size.height(), {}, services, &window);
        window.put(control);
        control->compositionField()->setPlainText(QStringLiteral("我的好朋友是小明。他很喜欢画画，也喜欢帮助别人。"));
        QCoro::waitFor(control->evaluateComposition());
        EXPECT_EQ(control->statusMessage(), notSetUp(config::OnlineService::AiScoring, look));
        EXPECT_TRUE(shownInside(window, control->statusMessage()));
        save(window, QStringLiteral("composition_not_set_up"), look);
        window.host->hideCurrentMessageBar();
        save(window, QStringLiteral("composition_not_set_up_status"), look);

        setUpScoring();
        QCoro::waitFor(control->evaluateComposition());
        EXPECT_TRUE(control->hasResults());
        // A layout without a flip card returns null here. Where there is one, the picture must
        // wait for the turn to end or it would show the card halfway.
        if (control->flipCard()) {
            ASSERT_TRUE(waitUntil([&] { return !control->flipCard()->isTurning(); }));
        }
        save(window, QStringLiteral("composition_scored"), look);
        keys.clear();
        config::DeploymentSettings::instance().clear();
    }
}

// Here the refusal is read from the message bar, not from a status line. Scoring is not set up in
// this test, so there is nothing to clear between looks.
TEST_F(ScreenPictures, Composition2Page) {
    for (const Look& look : looks()) {
        SCOPED_TRACE(look.tag().toStdString());
        Window window(look);
        CompControlServices services;
        services.appState = &LWAppState::instance();
        services.languageCode = [look] { return look.language; };
        services.screenShortSide = [look] { return std::min(look.size.width(), look.size.height()); };
        auto* page = new Composition2Widget(services, &window);
        window.put(page);
        page->compositionField()->setPlainText(QStringLiteral("我的好朋友是小明。"));
        QCoro::waitFor(page->evaluate());
        ASSERT_TRUE(waitUntil([&] { return window.host->isShowing(); }));
        EXPECT_EQ(window.host->currentMessage(), notSetUp(config::OnlineService::AiScoring, look));
        save(window, QStringLiteral("composition2_not_set_up"), look);
    }
}

TEST_F(ScreenPictures, Oral2Page) {
    for (const Look& look : looks()) {
        SCOPED_TRACE(look.tag().toStdString());
        Window window(look);
        // The page's notices as the app shows them, and kept to be checked.
        QStringList notices;
        Oral2Environment env;
        env.oral = oralEnvironment();
        // This replaces the notice function with one that still shows the message but also keeps
        // it, so that the test can tell an alert from a notice.
        env.oral.notice = [&notices](QWidget* context, const QString& text, bool loading) {
            notices.append(text);
            showUploadMessage(context, text, loading);
        };
        auto* page = new Oral2Widget(env, &window);
        window.put(page);
        QCoro::waitFor(page->toggleRecording());
        QMessageBox* alert = nullptr;
        // The condition stores the box it finds, so alert is valid once the wait succeeds.
        // Visibility is checked as well because a box that was dismissed can still be a child of
        // the window.
        ASSERT_TRUE(waitUntil([&] { return (alert = window.findChild<QMessageBox*>()) && alert->isVisible(); }));
        EXPECT_EQ(alert->text(), notSetUp(config::OnlineService::SpeechRecognition, look));
        save(window, QStringLiteral("oral2_record_not_set_up"), look);
        // The first alert has to be closed before evaluating, or the next wait would find it again
        // and compare the wrong text.
        alert->accept();

        page->answerField()->setPlainText(QStringLiteral("我喜欢学习中文。"));
        QCoro::waitFor(page->evaluate());
        ASSERT_TRUE(waitUntil([&] { return (alert = window.findChild<QMessageBox*>()) && alert->isVisible(); }));
        EXPECT_EQ(alert->text(), notSetUp(config::OnlineService::AiScoring, look));
        // The list has not been cleared since the page was made, so this covers both attempts:
        // each refusal was told by its alert and not a second time by a notice.
        EXPECT_TRUE(notices.isEmpty());
        save(window, QStringLiteral("oral2_evaluate_not_set_up"), look);
        alert->accept();
    }
}

TEST_F(ScreenPictures, OralAnswerBoard) {
    for (const Look& look : looks()) {
        SCOPED_TRACE(look.tag().toStdString());
        Window window(look);
        auto* page = new OralAnswerTest2Widget(oralEnvironment(), &window);
        window.put(page);
        page->board()->addCard();
        // An ASSERT rather than an EXPECT, because first() on an empty list is not allowed.
        ASSERT_FALSE(page->board()->cards().isEmpty());
        OralAnswerWidget* card = page->board()->cards().first();
        card->setExpanded(true);
        QCoro::waitFor(card->toggleRecording());
        QMessageBox* alert = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (alert = window.findChild<QMessageBox*>()) && alert->isVisible(); }));
        EXPECT_EQ(alert->text(), notSetUp(config::OnlineService::SpeechRecognition, look));
        // The refusal must also leave the card's model idle; a flag left set would make the next
        // press act as a stop.
        EXPECT_FALSE(card->model()->isRecording);
        save(window, QStringLiteral("oral_board_record_not_set_up"), look);
        alert->accept();
    }
}

}  // namespace
}  // namespace quillon
