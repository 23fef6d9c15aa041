/*
 * Exercises the AI consent check with a fake prompt, then the dialog's texts and layout, then the
 * real dialog prompt with simulated clicks. The fixture gives its tests a fresh preferences folder
 * and an environment wired to the fake, so the stored flag and the fake's counter show whether a
 * question was asked or an earlier agreement was used. Coroutines are run to their end with
 * QCoro::waitFor, whose nested event loop also delivers the queued clicks.
 */
#include "app/custom_code/widgets/ai_consent_dialog/screen_ai_consent.h"
#include "app/custom_code/widgets/ai_consent_dialog/ai_consent_dialog.h"
#include "app/custom_code/widgets/ai_consent_dialog/dialog_ai_consent_prompt.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include "tests/support/test_helpers.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace quillon {
namespace {

// Answers at once with the preset value and records how often it was asked and in which language.
// The default, false, stands for Decline; true is agreement and nullopt a notice closed without an
// answer.
class FakeConsentPrompt : public AiConsentPrompt {
public:
    QCoro::Task<std::optional<bool>> ask(bool chinese) override {
        ++asked;
        lastChinese = chinese;
        co_return answer;
    }
    std::optional<bool> answer = false;
    int asked = 0;
    bool lastChinese = false;
};

class AiConsentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The default instance can outlast a single test, so it is dropped before and after each
        // one; otherwise a flag stored by one test could answer for the next.
        Preferences::resetDefaultInstance();
        prefs = Preferences::open(folder.path());
        environment.preferences = prefs;
        environment.prompt = &prompt;
        // Reads the member at call time, so a test can change language after SetUp.
        environment.languageCode = [this](const QWidget*) { return language; };
    }
    void TearDown() override { Preferences::resetDefaultInstance(); }

    bool ask() { return QCoro::waitFor(ensureAiConsent(&screen, environment)); }

    // Members are destroyed in reverse order, so the environment goes before the prompt it points
    // at, and the folder goes last.
    QTemporaryDir folder;
    std::shared_ptr<Preferences> prefs;
    FakeConsentPrompt prompt;
    AiConsentEnvironment environment;
    QString language = QStringLiteral("en");
    QWidget screen;
};

// The prompt count runs through the test: two refusals make 2, the unanswered notice 3 and the
// agreement 4. Later calls leave it at 4, because the stored flag answers for them. A refusal
// stores no key at all, rather than a false value, so the question comes back.
TEST_F(AiConsentTest, DecliningIsAskedAgainAndAgreeingIsRemembered) {
    EXPECT_FALSE(ask());
    EXPECT_FALSE(ask());
    EXPECT_EQ(prompt.asked, 2);
    EXPECT_FALSE(prefs->containsKey(QStringLiteral("ai_data_consent_accepted_v3")));

    prompt.answer = std::nullopt;  // closed without an answer
    EXPECT_FALSE(ask());
    EXPECT_FALSE(prefs->containsKey(QStringLiteral("ai_data_consent_accepted_v3")));

    prompt.answer = true;
    EXPECT_TRUE(ask());
    EXPECT_EQ(prefs->getBool(QStringLiteral("ai_data_consent_accepted_v3")), true);
    EXPECT_TRUE(ask());
    EXPECT_EQ(prompt.asked, 4);

    // Remembered across a restart of the store.
    Preferences::resetDefaultInstance();
    // The environment still holds the old store, so it has to be given the reopened one; the
    // shared folder is what carries the flag over.
    environment.preferences = Preferences::open(folder.path());
    EXPECT_TRUE(ask());
    EXPECT_EQ(prompt.asked, 4);
    EXPECT_TRUE(QCoro::waitFor(aiConsentAlreadyAccepted(environment.preferences)));
}

// The gate itself needs no screen: it asks the prompt it is given, and reads
// the language only when it asks (a screen outside any localisation scope
// that agreed before must not be asked for one).
TEST_F(AiConsentTest, TheGateReadsTheLanguageOnlyWhenItAsks) {
    int reads = 0;
    const auto languageCode = [&reads] {
        ++reads;
        return QStringLiteral("zh_Hans");
    };
    prompt.answer = true;
    EXPECT_TRUE(QCoro::waitFor(passAiConsentGate(prompt, languageCode, prefs)));
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(prompt.lastChinese);
    // The first call stored the agreement, so this one returns without using the language reader
    // or the prompt, and both counters stay at 1.
    EXPECT_TRUE(QCoro::waitFor(passAiConsentGate(prompt, languageCode, prefs)));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(prompt.asked, 1);
}

TEST_F(AiConsentTest, AGoneCallerGetsNoNotice) {
    EXPECT_FALSE(QCoro::waitFor(ensureAiConsent(nullptr, environment)));
    EXPECT_EQ(prompt.asked, 0);
    // Once agreed, the answer comes at once, caller or not.
    prefs->setBool(QStringLiteral("ai_data_consent_accepted_v3"), true);
    EXPECT_TRUE(QCoro::waitFor(ensureAiConsent(nullptr, environment)));
}

TEST_F(AiConsentTest, TheNoticeFollowsTheLocale) {
    // The prompt keeps its default answer, false, so each pass asks again and sets lastChinese
    // afresh. An agreement would be stored on the first pass and the rest would check a stale
    // value.
    for (const auto& [code, chinese] :
         {std::pair{"zh", true}, std::pair{"zh_Hans", true}, std::pair{"en", false}, std::pair{"en_US", false}}) {
        language = QString::fromLatin1(code);
        ask();
        EXPECT_EQ(prompt.lastChinese, chinese) << code;
    }
}

TEST_F(AiConsentTest, WithoutAReaderTheScopeAroundTheCallerGivesTheLanguage) {
    // With no reader set, the language comes from the scope marked on shell, the parent of page.
    // Marking shell again replaces the locale, and since the fake declined, the second call asks
    // anew.
    environment.languageCode = nullptr;
    QWidget shell;
    auto* page = new QWidget(&shell);
    LWLocalizations::markScope(&shell, createLocale(QStringLiteral("zh_Hans")));
    QCoro::waitFor(ensureAiConsent(page, environment));
    EXPECT_TRUE(prompt.lastChinese);
    LWLocalizations::markScope(&shell, createLocale(QStringLiteral("en")));
    QCoro::waitFor(ensureAiConsent(page, environment));
    EXPECT_FALSE(prompt.lastChinese);
}

TEST(AiConsentDialog, ShowsTheNoticeInEitherLanguage) {
    const AiConsentTexts english = aiConsentTexts(false);
    EXPECT_EQ(english.title, QString::fromUtf8("AI Feature – Data Notice"));
    EXPECT_EQ(english.decline, QStringLiteral("Decline"));
    EXPECT_EQ(english.agree, QStringLiteral("Agree & Continue"));
    const QStringList lines = english.body.split(QLatin1Char('\n'));
    // Stops the test on a wrong count, since at() needs an index within the list; 15 is the last
    // of 16 lines.
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines.at(0), QStringLiteral("To provide AI-assisted assessment and speech recognition, this app sends "
                                          "your data to the following third-party services:"));
    EXPECT_EQ(lines.at(1), QString());
    EXPECT_EQ(lines.at(7), QString::fromUtf8("• DeepSeek AI (China) — answer evaluation & scoring"));
    EXPECT_EQ(lines.at(15), QStringLiteral("Do you agree to send the above data to these third-party services?"));

    const AiConsentTexts chinese = aiConsentTexts(true);
    EXPECT_EQ(chinese.title, QString::fromUtf8("AI 功能数据说明"));
    EXPECT_EQ(chinese.decline, QString::fromUtf8("不同意"));
    EXPECT_EQ(chinese.agree, QString::fromUtf8("同意并继续"));
    const QStringList zh = chinese.body.split(QLatin1Char('\n'));
    ASSERT_EQ(zh.size(), 16);
    EXPECT_EQ(zh.at(4), QString::fromUtf8("• 腾讯云语音识别 (新加坡) — 实时语音转文字"));
    EXPECT_EQ(zh.at(13), QString::fromUtf8(
                             "数据仅用于生成即时反馈，不会被用于训练 AI 模型或长期存储。详情请参阅我们的隐私政策。"));

    AiConsentDialog dialog(true);
    EXPECT_EQ(dialog.bodyLabel()->text(), chinese.body);
    EXPECT_EQ(dialog.bodyLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialog.declineButton()->text(), chinese.decline);
    EXPECT_EQ(dialog.agreeButton()->text(), chinese.agree);
    EXPECT_TRUE(dialog.isModal());
}

// Over a window the notice dims the whole window, reads "Agree & Continue"
// (the "&" shown, no shortcut letter), and has Decline on the left, flat, and
// the agree button on the right, raised, in the window's theme.
TEST(AiConsentDialog, CoversTheWindowWithDeclineLeftAndAgreeRight) {
    for (const bool dark : {false, true}) {
        QWidget window;
        LoomworkTheme::markBrightness(&window, dark);
        window.resize(900, 700);
        auto* page = new QWidget(&window);
        window.show();
        // The dialog is declared after the window so that it is destroyed first; a window that
        // went first would try to delete a child living on the stack. page is on the heap, so the
        // window may delete it.
        AiConsentDialog dialog(false, page);
        dialog.show();
        QCoreApplication::processEvents();
        EXPECT_FALSE(dialog.isWindow());
        EXPECT_EQ(dialog.geometry(), window.rect());
        EXPECT_EQ(AiConsentDialog::shownText(dialog.agreeButton()), QStringLiteral("Agree & Continue"));
        // In button text Qt takes a single & as the mark of a shortcut letter and && as a literal
        // one, so the raw text is checked apart from what is shown.
        EXPECT_TRUE(QKeySequence::mnemonic(dialog.agreeButton()->text()).isEmpty());
        const QPoint decline = dialog.declineButton()->mapTo(&window, QPoint(0, 0));
        const QPoint agree = dialog.agreeButton()->mapTo(&window, QPoint(0, 0));
        EXPECT_LT(decline.x() + dialog.declineButton()->width(), agree.x());
        EXPECT_TRUE(dialog.declineButton()->isFlat());
        EXPECT_FALSE(dialog.agreeButton()->isFlat());

        const QImage shot = window.grab().toImage();
        // The backdrop darkens the window's corner; the card has the theme's surface colour.
        EXPECT_LT(shot.pixelColor(3, 3).lightness(), window.palette().color(QPalette::Window).lightness());
        const QColor card = shot.pixelColor(dialog.card()->mapTo(&window, QPoint(dialog.card()->width() / 2, 6)));
        EXPECT_EQ(card, LoomworkTheme::of(&window).secondaryBackground()) << (dark ? "dark" : "light");

        window.resize(500, 400);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.geometry(), window.rect());
    }
}

// Presses a button of the notice once it is on screen.
void pressWhenShown(const std::function<QPushButton*(AiConsentDialog*)>& button) {
    // The zero timer fires once an event loop runs, so this must be called before the wait that
    // shows the notice. The lambda keeps its own copy of button, because the function has returned
    // by then.
    QTimer::singleShot(0, [button] {
        for (QWidget* w : QApplication::allWidgets()) {
            if (auto* dialog = qobject_cast<AiConsentDialog*>(w); dialog && dialog->isVisible()) {
                button(dialog)->click();
                return;
            }
        }
        ADD_FAILURE() << "no notice on screen";
    });
}

TEST(AiConsentDialog, TheDialogPromptAnswersWithTheButtonPressed) {
    QWidget screen;
    screen.show();
    DialogAiConsentPrompt prompt(&screen);
    pressWhenShown([](AiConsentDialog* d) { return d->agreeButton(); });
    EXPECT_EQ(QCoro::waitFor(prompt.ask(false)), true);
    pressWhenShown([](AiConsentDialog* d) { return d->declineButton(); });
    EXPECT_EQ(QCoro::waitFor(prompt.ask(true)), false);

    // The caller's view going away closes the notice without an answer, and
    // a view already gone gets no notice.
    auto* doomed = new QWidget;
    doomed->show();
    DialogAiConsentPrompt doomedPrompt(doomed);
    // Queued to run inside the first wait, so the view disappears while its notice is open. The
    // second ask then starts with the view already gone.
    QTimer::singleShot(0, [doomed] { delete doomed; });
    EXPECT_EQ(QCoro::waitFor(doomedPrompt.ask(false)), std::nullopt);
    EXPECT_EQ(QCoro::waitFor(doomedPrompt.ask(false)), std::nullopt);
    // Checks that the answered and abandoned notices were deleted and not just hidden, as
    // allWidgets lists hidden ones too.
    for (QWidget* w : QApplication::allWidgets()) EXPECT_EQ(qobject_cast<AiConsentDialog*>(w), nullptr);
}

}  // namespace
}  // namespace quillon
