/*
 * Checks how the shared app state is loaded from and written to the preferences store, when it
 * tells its listeners about changes, and how the page background follows from it. Tests reach a
 * loaded state through a restart, which drops the state and the default store and loads again from
 * a temporary folder, so values set before it can only come back through the store. The background
 * tests set a mode on the state and a brightness on a widget, then inspect or paint the resulting
 * decoration. State and store are shared by the whole process, so the fixture resets them before
 * and after each test.
 */
#include "app/app_state/lw_app_state.h"
#include "app/components/page_background/page_background.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/util/random_source.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quillon;

namespace {

class AppStateTest : public ::testing::Test {
protected:
    // The default store is dropped along with setting the folder, so that the next open uses this
    // test's own empty folder and not a store left by an earlier test.
    void SetUp() override {
        Preferences::resetDefaultInstance();
        Preferences::setDefaultFolder(dir_.path());
        LWAppState::resetForTests();
    }
    // Runs before the members are destroyed, so state and store let go of the temporary folder
    // while it still exists.
    void TearDown() override {
        LWAppState::resetForTests();
        Preferences::resetDefaultInstance();
        Preferences::setDefaultFolder({});
    }
    // A new process: a new state loaded from the same store.
    LWAppState& restart() {
        // Both go, since a state or store kept in memory could return a value that was never
        // written. Use the reference this returns, not one from an earlier restart.
        LWAppState::resetForTests();
        Preferences::resetDefaultInstance();
        LWAppState& s = LWAppState::instance();
        QCoro::waitFor(s.initializePersistedState());
        return s;
    }
    // The same store the state loads from, so a test can plant raw values before a load or look at
    // what the setters wrote.
    std::shared_ptr<Preferences> store() { return Preferences::openDefault(); }
    QTemporaryDir dir_;
};

TEST_F(AppStateTest, AFreshInstallationStartsWithTheDefaults) {
    LWAppState& s = restart();
    EXPECT_EQ(s.student(), StudentLevel::Primary3);
    EXPECT_EQ(s.language(), QStringLiteral("English"));
    EXPECT_EQ(s.selectedSyllabus(), QStringLiteral("2024"));
    EXPECT_EQ(s.backgroundMode(), BackgroundMode::randomColor);
    EXPECT_FALSE(s.isPrivacyAccepted());
    EXPECT_EQ(s.ttsEngine(), STTEngine::Tencent);
    EXPECT_EQ(s.softwareName(), QStringLiteral("Pellora"));
    EXPECT_EQ(s.appType(), QStringLiteral("quill"));
    // Stops the test here if the list is empty, as the next lines index into it.
    ASSERT_EQ(s.oralQuestionList().size(), 1);
    EXPECT_EQ(s.oralQuestionList()[0].question(), QStringLiteral("What is this?"));
    EXPECT_EQ(s.oralQuestionList()[0].answer(), QString());
    EXPECT_TRUE(s.gradeDownloadStates().isEmpty());
}

TEST_F(AppStateTest, PersistedFieldsSurviveARestartInTheirStoredForms) {
    LWAppState& s = restart();
    s.setLanguage(QStringLiteral("中文"));
    s.setStudent(StudentLevel::Primary5);
    s.setSelectedBookName("Book");
    s.setSelectedLesson("3A05");
    s.setSelectedLevel("3A");
    s.setSelectedSyllabus("2015");
    s.setIsPrivacyAccepted(true);
    s.setCurrentVideoUrl("https://v");
    s.setBackgroundMode(BackgroundMode::plain);
    s.setDevGameAdjustModeEnabled(true);
    s.setIsCiMode(true);  // in memory only
    // Read before the restart and without any save call: the setters themselves have written to
    // the store.
    auto p = store();
    // The two enums are stored differently: the level by its bare name, the background mode by its
    // index, so plain is 2. Reordering the modes would change the meaning of stored values.
    EXPECT_EQ(p->getString("lw_student"), QStringLiteral("Primary5"));
    EXPECT_EQ(p->getInt("lw_backgroundMode"), 2);
    EXPECT_EQ(p->getBool("lw_isPrivacyAccepted"), true);

    LWAppState& t = restart();
    EXPECT_EQ(t.language(), QStringLiteral("中文"));
    EXPECT_EQ(t.student(), StudentLevel::Primary5);
    EXPECT_EQ(t.selectedBookName(), QStringLiteral("Book"));
    EXPECT_EQ(t.selectedLesson(), QStringLiteral("3A05"));
    EXPECT_EQ(t.selectedLevel(), QStringLiteral("3A"));
    EXPECT_EQ(t.selectedSyllabus(), QStringLiteral("2015"));
    EXPECT_TRUE(t.isPrivacyAccepted());
    EXPECT_EQ(t.currentVideoUrl(), QStringLiteral("https://v"));
    EXPECT_EQ(t.backgroundMode(), BackgroundMode::plain);
    EXPECT_TRUE(t.devGameAdjustModeEnabled());
    // Back to false, because this flag was set above but is not stored.
    EXPECT_FALSE(t.isCiMode());
}

TEST_F(AppStateTest, BadStoredValuesKeepTheirDefaults) {
    // One stored value and its effect: write plants raw entries in an empty store, check looks at
    // the state loaded from them.
    struct Case {
        const char* what;
        std::function<void(Preferences&)> write;
        std::function<void(LWAppState&)> check;
    };
    // Two outcomes to keep apart. A value of the wrong type, or an index out of range such as 3,
    // leaves the default in place. A text that names no member, such as "Primary9" or "Whisper",
    // loads as no value at all, so the default Primary3 or Tencent is lost.
    const Case cases[] = {
        {"background index 3", [](Preferences& p) { p.setInt("lw_backgroundMode", 3); },
         [](LWAppState& s) { EXPECT_EQ(s.backgroundMode(), BackgroundMode::randomColor); }},
        {"background as text", [](Preferences& p) { p.setString("lw_backgroundMode", "1"); },
         [](LWAppState& s) { EXPECT_EQ(s.backgroundMode(), BackgroundMode::randomColor); }},
        {"background index 1", [](Preferences& p) { p.setInt("lw_backgroundMode", 1); },
         [](LWAppState& s) { EXPECT_EQ(s.backgroundMode(), BackgroundMode::cartoonImage); }},
        {"unknown level", [](Preferences& p) { p.setString("lw_student", "Primary9"); },
         [](LWAppState& s) { EXPECT_FALSE(s.student().has_value()); }},
        {"level as int", [](Preferences& p) { p.setInt("lw_student", 5); },
         [](LWAppState& s) { EXPECT_EQ(s.student(), StudentLevel::Primary3); }},
        {"engine of an earlier installation", [](Preferences& p) { p.setString("lw_ttsEngine", "AliCloud"); },
         [](LWAppState& s) { EXPECT_EQ(s.ttsEngine(), STTEngine::AliCloud); }},
        {"unknown engine", [](Preferences& p) { p.setString("lw_ttsEngine", "Whisper"); },
         [](LWAppState& s) { EXPECT_FALSE(s.ttsEngine().has_value()); }},
        {"language as bool, later fields still load",
         [](Preferences& p) {
             // A mistyped field must not end the load: the language stays English, yet the lesson
             // stored beside it still arrives.
             p.setBool("lw_language", true);
             p.setString("lw_selectedLesson", "1A01");
         },
         [](LWAppState& s) {
             EXPECT_EQ(s.language(), QStringLiteral("English"));
             EXPECT_EQ(s.selectedLesson(), QStringLiteral("1A01"));
         }},
        {"privacy as text", [](Preferences& p) { p.setString("lw_isPrivacyAccepted", "true"); },
         [](LWAppState& s) { EXPECT_FALSE(s.isPrivacyAccepted()); }},
        {"flip face kept", [](Preferences& p) { p.setBool("lw_persistFlipCardFace", true); },
         [](LWAppState& s) { EXPECT_TRUE(s.persistFlipCardFace()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder, so entries of the previous case are cleared first. The
        // values are written before the restart, because the state reads the store only while it
        // loads.
        store()->clear();
        c.write(*store());
        c.check(restart());
    }
}

TEST_F(AppStateTest, AnUnopenableStoreFailsTheLoad) {
    // A plain file takes the name where a folder would be needed. Nothing can be created below a
    // file, so opening a store in blocker/x has to fail.
    QFile blocker(dir_.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Preferences::resetDefaultInstance();
    Preferences::setDefaultFolder(dir_.filePath("blocker/x"));
    bool raised = false;
    // The lambda captures by reference and is called at once. Its temporary object lives until the
    // whole statement ends, which is after waitFor returns, so the captures stay valid while the
    // coroutine is suspended.
    QCoro::waitFor([&]() -> QCoro::Task<void> {
        try {
            // The failure comes out of the co_await as an exception. One of another type would
            // pass this handler and fail the test.
            co_await LWAppState::instance().initializePersistedState();
        } catch (const PreferencesError&) {
            raised = true;
        }
    }());
    EXPECT_TRUE(raised);
}

TEST_F(AppStateTest, SettersDoNotNotifyUpdateDoes) {
    LWAppState& s = restart();
    int notified = 0;
    s.addListener([&] { ++notified; });
    // Two setters, no notification: a caller can change several fields and then announce them
    // together with one update.
    s.setLanguage("中文");
    s.setWordList({"a"});
    EXPECT_EQ(notified, 0);
    s.update();
    EXPECT_EQ(notified, 1);
    // Unlike the setters above, this one notifies by itself, so the count goes from 1 to 2 without
    // an update.
    s.setGradeDownloadState("2024/p/3", {GradeDownloadStatus::downloading, 0.5});
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(s.gradeDownloadStates().value("2024/p/3").toString(),
              QStringLiteral("GradeDownloadState(GradeDownloadStatus.downloading, progress=0.5)"));
}

TEST_F(AppStateTest, QuestionListEdits) {
    LWAppState& s = restart();
    const QuestionItemStruct q({.question = QStringLiteral("Q"), .answer = QStringLiteral("A")});
    // The first and last items are equal to q in value but are separate objects. Removal takes out
    // just the first match, which leaves "other" at index 0 and the second Q at index 1.
    s.oralQuestionList() = {QuestionItemStruct({.question = QStringLiteral("Q"), .answer = QStringLiteral("A")}),
                            QuestionItemStruct({.question = QStringLiteral("other"), .answer = QString()}),
                            QuestionItemStruct({.question = QStringLiteral("Q"), .answer = QStringLiteral("A")})};
    s.removeFromOralQuestionList(q);
    ASSERT_EQ(s.oralQuestionList().size(), 2);
    EXPECT_EQ(s.oralQuestionList()[0].question(), QStringLiteral("other"));
    // Two items are left, so index 2 is one past the end and must throw.
    EXPECT_THROW(s.updateOralQuestionListAtIndex(2, [](QuestionItemStruct i) { return i; }), std::out_of_range);
    // The callback gets the item by value, so its change counts only because it returns the item,
    // which then replaces the one in the list.
    s.updateOralQuestionListAtIndex(1, [](QuestionItemStruct i) {
        i.setAnswer("changed");
        return i;
    });
    EXPECT_EQ(s.oralQuestionList()[1].answer(), QStringLiteral("changed"));
    // The video list is empty here, so even index 0 is out of range.
    EXPECT_THROW(s.updateVideoQuestionListAtIndex(0, [](VideoQuestionStruct v) { return v; }), std::out_of_range);
}

TEST_F(AppStateTest, PlainModeTextColour) {
    LWAppState& s = restart();
    QWidget shell;
    // The brightness is marked on the shell but asked for through this child, so the lookup has to
    // find it on an ancestor. The shell owns the page and deletes it.
    auto* page = new QWidget(&shell);
    for (BackgroundMode mode : enumValues<BackgroundMode>())
        for (bool dark : {false, true}) {
            s.setBackgroundMode(mode);
            LoomworkTheme::markBrightness(&shell, dark);
            // White is right for the plain mode in the dark alone. The other modes keep black text
            // in either brightness.
            const QColor expected = mode == BackgroundMode::plain && dark ? QColor(Qt::white) : QColor(Qt::black);
            EXPECT_EQ(PageBackground::plainModeTextColor(s, page), expected) << enumText(mode).toStdString() << dark;
        }
}

TEST_F(AppStateTest, BackgroundsOfEachModeAndBrightness) {
    LWAppState& s = restart();
    QWidget shell;
    LoomworkTheme::markBrightness(&shell, true);
    s.setBackgroundMode(BackgroundMode::plain);
    EXPECT_EQ(PageBackground::decorationAt(s, &shell).color, QColor(Qt::black));
    s.setBackgroundMode(BackgroundMode::randomColor);
    EXPECT_EQ(PageBackground::decorationAt(s, &shell).gradient.first(), QColor(7, 26, 62));
    s.setBackgroundMode(BackgroundMode::cartoonImage);
    BackgroundDecoration d = PageBackground::decorationAt(s, &shell);
    EXPECT_EQ(d.imageAsset, QStringLiteral("bg/images1.jpeg"));  // the first asset until the first draw
    // In the dark the picture is faint, at 0.08, over a dark underlay. In the light it is drawn at
    // 0.2 with no underlay.
    EXPECT_DOUBLE_EQ(d.imageOpacity, 0.08);
    EXPECT_EQ(d.underlay, QColor(13, 27, 42));
    LoomworkTheme::markBrightness(&shell, false);
    d = PageBackground::decorationAt(s, &shell);
    EXPECT_DOUBLE_EQ(d.imageOpacity, 0.2);
    EXPECT_FALSE(d.underlay.has_value());
    s.setBackgroundMode(BackgroundMode::randomColor);
    EXPECT_EQ(PageBackground::decorationAt(s, &shell).gradient.last(), QColor(240, 246, 255));
    // Painting into an image never fails, even without the picture files.
    QImage img(20, 20, QImage::Format_ARGB32);
    // Declared after the image and so destroyed before it, as a painter must not outlive the
    // device it paints on.
    QPainter p(&img);
    PageBackground::decorationAt(s, &shell).paint(p, QRectF(0, 0, 20, 20));
}

// Without the picture files the cartoon background is a pattern drawn in
// code: many colours, unlike a plain fill, and another picture name gives
// another pattern; in the dark theme it stays dark.
TEST_F(AppStateTest, TheCartoonBackgroundShowsAPatternWithoutPictureFiles) {
    LWAppState& s = restart();
    s.setBackgroundMode(BackgroundMode::cartoonImage);
    const auto render = [](const BackgroundDecoration& d) {
        QImage img(400, 300, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        d.paint(p, QRectF(0, 0, 400, 300));
        return img;
    };
    // Collects the distinct colours of every fourth pixel in both directions, which is 100 by 75
    // samples for the image rendered here.
    const auto colours = [](const QImage& img) {
        QSet<QRgb> seen;
        for (int y = 0; y < img.height(); y += 4)
            for (int x = 0; x < img.width(); x += 4) seen.insert(img.pixel(x, y));
        return seen;
    };
    for (const bool dark : {false, true}) {
        QWidget shell;
        LoomworkTheme::markBrightness(&shell, dark);
        BackgroundDecoration d = PageBackground::decorationAt(s, &shell);
        const QImage first = render(d);
        // A plain fill would give a single colour.
        EXPECT_GT(colours(first).size(), 20) << dark;
        // The image starts out transparent, so full alpha at its centre means the background
        // really covered it.
        EXPECT_EQ(qAlpha(first.pixel(200, 150)), 255) << dark;
        double lightness = 0;
        for (int y = 0; y < 300; y += 10)
            for (int x = 0; x < 400; x += 10) lightness += first.pixelColor(x, y).lightnessF();
        // One sample every 10 pixels gives 40 columns and 30 rows, so the sum is divided by 1200
        // to get the mean.
        lightness /= 40 * 30;
        if (dark)
            EXPECT_LT(lightness, 0.3);
        else
            EXPECT_GT(lightness, 0.75);
        // Only the name changes while opacity and underlay stay, so a different image can come
        // only from the name.
        d.imageAsset = QStringLiteral("bg/image8.jpg");
        EXPECT_NE(render(d), first) << dark;
    }
}

TEST_F(AppStateTest, CartoonDrawsNeverRepeatAndOnlyRunInCartoonMode) {
    LWAppState& s = restart();
    // A generator that keeps proposing the same index shows the redraw.
    class Stubborn : public RandomSource {
    public:
        // The first five calls give 4 and later ones give 2, whatever range is asked for.
        int nextInt(int, int) override { return calls++ < 5 ? 4 : 2; }
        int calls = 0;
    };
    int notified = 0;
    s.addListener([&] { ++notified; });
    s.changeCartoonBackgroundForCard();  // randomColor mode: nothing
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(LWAppState::getCurrentCartoonBackground(), QStringLiteral("bg/images1.jpeg"));

    s.setBackgroundMode(BackgroundMode::cartoonImage);
    // A fixed seed makes the 300 draws the same on every run.
    LWAppState::setCartoonRandom(std::make_shared<SeededRandomSource>(3));
    QString last = LWAppState::getCurrentCartoonBackground();
    for (int i = 0; i < 300; ++i) {
        s.changeCartoonBackgroundForCard();
        const QString now = LWAppState::getCurrentCartoonBackground();
        // The first draw is not compared, since the picture shown until then is the starting one
        // and was never drawn.
        if (i > 0) {
            EXPECT_NE(now, last);
        }
        last = now;
    }
    // One notification for each change; switching the mode above added none.
    EXPECT_EQ(notified, 300);

    auto stubborn = std::make_shared<Stubborn>();
    LWAppState::setCartoonRandom(stubborn);
    // The first result takes the proposed 4. The second call is offered 4 again, has to refuse it
    // as a repeat and goes on drawing until 2 comes.
    EXPECT_EQ(LWAppState::getNewCartoonBackground(), LWAppState::cartoonBackgrounds()[4]);
    EXPECT_EQ(LWAppState::getNewCartoonBackground(), LWAppState::cartoonBackgrounds()[2]);
}

TEST(AppEnums, NamesAndLookups) {
    // The display text carries the type's name, while the lookups below take the bare member name.
    EXPECT_EQ(enumText(StudentLevel::Primary3), QStringLiteral("StudentLevel.Primary3"));
    EXPECT_EQ(deserializeEnum<StudentLevel>(QStringLiteral("Primary5")), StudentLevel::Primary5);
    EXPECT_FALSE(deserializeEnum<StudentLevel>(std::nullopt).has_value());
    EXPECT_EQ(deserializeEnum<STTEngine>(QStringLiteral("iFly")), STTEngine::iFly);
    // The name is a real mode, but this lookup does not find it; the lookup over the list of
    // values does. That fits the mode being stored by index.
    EXPECT_FALSE(deserializeEnum<BackgroundMode>(QStringLiteral("plain")).has_value());
    EXPECT_EQ(LWEnumListExtensions::deserialize(enumValues<BackgroundMode>(), QStringLiteral("plain")),
              BackgroundMode::plain);
}

}  // namespace
