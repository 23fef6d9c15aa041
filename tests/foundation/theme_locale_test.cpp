/*
 * Checks colour palettes, typography overrides, stored theme and locale choices, and translated
 * text lookup. The palette and lookup tests mostly work on plain values, while the store tests
 * share process-wide state in Preferences, LoomworkTheme and LWLocalizations, and so run under a
 * fixture that points the store at a temporary folder. Those tests save a value, simulate an
 * application restart and read the value back. Widget tests mark a parent and look the setting up
 * from its child.
 */
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/localization/translations_map.h"
#include "app/loomwork/prefs/preferences.h"
#include "tests/support/log_capture.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quillon;

namespace {

// GoogleTest builds a new fixture object for each test, so each gets its own dir_. The static
// state outlives the object and has to be reset on both sides of the test. SetUp leaves the store
// unopened; a test that needs it open calls restart() first.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::resetDefaultInstance();
        Preferences::setDefaultFolder(dir_.path());
        LoomworkTheme::resetForTests();
        LWLocalizations::resetForTests();
    }
    void TearDown() override {
        LoomworkTheme::resetForTests();
        LWLocalizations::resetForTests();
        Preferences::resetDefaultInstance();
        Preferences::setDefaultFolder({});
    }
    // Drops the in-memory state but keeps the folder, then initializes both classes again, so a
    // value read afterwards has to come from what was stored rather than from a leftover static.
    void restart() {
        LoomworkTheme::resetForTests();
        LWLocalizations::resetForTests();
        Preferences::resetDefaultInstance();
        QCoro::waitFor(LoomworkTheme::initialize());
        QCoro::waitFor(LWLocalizations::initialize());
    }
    QTemporaryDir dir_;
};

TEST(Palettes, ColoursOfBothBrightnesses) {
    const LightModeTheme light;
    const DarkModeTheme dark;
    EXPECT_EQ(dark.secondaryBackground(), light.primaryText());
    EXPECT_EQ(dark.secondaryBackground().rgba(), 0xFF14181Bu);
    EXPECT_EQ(dark.primaryText().rgba(), 0xFFFFFFFFu);
    // The packed form is 0xAARRGGBB, so 0x4C is an alpha of 76 out of 255, about 30%. Comparing
    // rgba() therefore checks transparency along with the colour.
    EXPECT_EQ(light.accent1().rgba(), 0x4C4B39EFu);
    EXPECT_EQ(dark.accent1().rgba(), 0x4C4B39EFu);
    EXPECT_EQ(light.accent4().rgba(), 0xCCFFFFFFu);
    EXPECT_EQ(dark.accent4().rgba(), 0xB2262D34u);
    EXPECT_EQ(light.alternate().rgba(), 0xFFE0E3E7u);
    EXPECT_EQ(dark.primaryBackground().rgba(), 0xFF1D2428u);
    EXPECT_EQ(light.error().rgba(), 0xFFFF5963u);
}

TEST(Palettes, TypographyAndOverride) {
    const DarkModeTheme dark;
    const TextStyle h = dark.headlineLarge();
    EXPECT_EQ(h.fontFamily, QStringLiteral("Inter Tight"));
    EXPECT_EQ(h.fontSize, 32.0);
    EXPECT_EQ(h.fontWeight, 600);
    EXPECT_EQ(h.color, dark.primaryText());
    EXPECT_EQ(dark.labelSmall().color, dark.secondaryText());
    EXPECT_EQ(dark.bodyMedium().fontFamily, QStringLiteral("Inter"));

    // Fields left out keep the receiver's value, so the size stays 32. Designated initializers
    // must follow the declaration order of the fields.
    const TextStyle adjusted = h.override({.fontFamily = QStringLiteral("Readex Pro"), .letterSpacing = 0.0});
    EXPECT_EQ(adjusted.fontFamily, QStringLiteral("Readex Pro"));
    EXPECT_EQ(adjusted.letterSpacing, 0.0);
    EXPECT_EQ(adjusted.fontSize, 32.0);

    TextStyle provided;
    provided.fontFamily = QStringLiteral("Inter");
    provided.letterSpacing = 1.5;
    // Three sources meet here: the explicit argument gives size 10, the provided font gives family
    // and spacing, and h fills in the weight that neither sets.
    const TextStyle withFont = h.override({.font = provided, .fontSize = 10.0});
    EXPECT_EQ(withFont.fontFamily, QStringLiteral("Inter"));
    EXPECT_EQ(withFont.fontSize, 10.0);
    EXPECT_EQ(withFont.fontWeight, 600);     // from the receiving style
    EXPECT_EQ(withFont.letterSpacing, 1.5);  // the provided font keeps its own
}

TEST(Palettes, OfFollowsTheShellMark) {
    QWidget shell;
    auto* child = new QWidget(&shell);
    LoomworkTheme::markBrightness(&shell, true);
    EXPECT_TRUE(LoomworkTheme::of(child).isDark());
    LoomworkTheme::markBrightness(&shell, false);
    EXPECT_FALSE(LoomworkTheme::of(child).isDark());
}

TEST_F(StoreTest, ThemeModeIsStoredAsABoolOrNothing) {
    EXPECT_EQ(LoomworkTheme::themeMode(), ThemeMode::system);       // store never opened
    QCoro::waitFor(LoomworkTheme::saveThemeMode(ThemeMode::dark));  // does nothing then
    restart();
    EXPECT_EQ(LoomworkTheme::themeMode(), ThemeMode::system);
    QCoro::waitFor(LoomworkTheme::saveThemeMode(ThemeMode::dark));
    restart();
    EXPECT_EQ(LoomworkTheme::themeMode(), ThemeMode::dark);
    QCoro::waitFor(LoomworkTheme::saveThemeMode(ThemeMode::light));
    restart();
    EXPECT_EQ(LoomworkTheme::themeMode(), ThemeMode::light);
    // Light is stored as false, so it differs from system, for which the key is absent altogether.
    EXPECT_EQ(Preferences::openDefault()->getBool("__theme_mode__"), false);
    QCoro::waitFor(LoomworkTheme::saveThemeMode(ThemeMode::system));
    restart();
    EXPECT_EQ(LoomworkTheme::themeMode(), ThemeMode::system);
    EXPECT_FALSE(Preferences::openDefault()->containsKey("__theme_mode__"));
    // A value of another type reads as no choice.
    Preferences::openDefault()->setString("__theme_mode__", "dark");
    EXPECT_EQ(LoomworkTheme::themeMode(), ThemeMode::system);
}

TEST_F(StoreTest, StoredLocaleSurvivesARestart) {
    restart();
    EXPECT_FALSE(LWLocalizations::getStoredLocale().has_value());
    QCoro::waitFor(LWLocalizations::storeLocale("zh_Hans"));
    restart();
    // ASSERT stops the test here, because the next line dereferences the optional.
    ASSERT_TRUE(LWLocalizations::getStoredLocale().has_value());
    EXPECT_EQ(LWLocalizations::getStoredLocale()->toString(), QStringLiteral("zh_Hans"));
    QCoro::waitFor(LWLocalizations::storeLocale(""));
    restart();
    EXPECT_FALSE(LWLocalizations::getStoredLocale().has_value());  // empty counts as nothing stored
}

TEST_F(StoreTest, AnUnopenableStoreLogsAndKeepsNoHandle) {
    // A regular file takes the place of a parent directory, so the folder "blocker/sub" cannot be
    // created beneath it.
    QFile blocker(dir_.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Preferences::resetDefaultInstance();
    Preferences::setDefaultFolder(dir_.filePath("blocker/sub"));
    QStringList lines;
    {
        test::LogCapture log;
        QCoro::waitFor(LWLocalizations::initialize());
        lines = log.lines();
    }
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("LWLocalizations.init failed: "));
    // With no store open, saving a locale is dropped quietly instead of throwing.
    QCoro::waitFor(LWLocalizations::storeLocale("zh_Hans"));
    EXPECT_FALSE(LWLocalizations::getStoredLocale().has_value());
    // (QCoro's waitFor does not return from a task that throws, so the error is caught inside.)
    bool raised = false;
    // Unlike LWLocalizations, the theme's initialize() lets PreferencesError reach its caller. The
    // lambda object lives until the end of this full expression, so its reference captures stay
    // valid while waitFor runs the task.
    QCoro::waitFor([&]() -> QCoro::Task<void> {
        try {
            co_await LoomworkTheme::initialize();
        } catch (const PreferencesError&) {
            raised = true;
        }
    }());
    EXPECT_TRUE(raised);
}

TEST(Locales, CreateAndSupport) {
    // The extra parentheses keep the commas inside the braces from splitting the macro arguments.
    EXPECT_EQ(createLocale("en"), (LWLocale{"en", std::nullopt, std::nullopt}));
    EXPECT_EQ(createLocale("zh_Hans"), (LWLocale{"zh", QStringLiteral("Hans"), std::nullopt}));
    // Only the first and last parts survive: "zh_Hant_TW" gives "zh" and "TW", and "Hant" is
    // dropped.
    EXPECT_EQ(createLocale("zh_Hant_TW"), (LWLocale{"zh", QStringLiteral("TW"), std::nullopt}));
    EXPECT_TRUE(isSupportedLocale(createLocale("en")));
    EXPECT_TRUE(isSupportedLocale(createLocale("zh_Hans")));
    EXPECT_TRUE(isSupportedLocale(createLocale("en_")));
    EXPECT_FALSE(isSupportedLocale(createLocale("zh")));
    EXPECT_FALSE(isSupportedLocale(createLocale("fr")));
}

TEST(Locales, TextsOfBothLanguages) {
    const LWLocalizations en(createLocale("en")), zh(createLocale("zh_Hans")), fr(createLocale("fr"));
    EXPECT_EQ(zh.getVariableText(QStringLiteral("Hello"), QStringLiteral("你好")), QStringLiteral("你好"));
    EXPECT_EQ(en.getVariableText(QStringLiteral("Hello"), QStringLiteral("你好")), QStringLiteral("Hello"));
    EXPECT_EQ(fr.getVariableText(QStringLiteral("Hello"), QStringLiteral("你好")), QStringLiteral("Hello"));
    // A missing Chinese text yields an empty string and does not fall back to English, whereas an
    // unsupported locale such as fr does get the English text.
    EXPECT_EQ(zh.getVariableText(QStringLiteral("Hello"), std::nullopt), QString());
    EXPECT_EQ(zh.getText("iwhl37l9"), QString());
    EXPECT_EQ(en.getText("iwhl37l9"), QStringLiteral("Test Oral Answer"));
    EXPECT_EQ(en.getText("jux2iif0"), QStringLiteral(" Privacy Statement"));
    EXPECT_EQ(zh.getText("mcqiumsn"), QStringLiteral("小学一年级"));
    EXPECT_EQ(en.getText("nope1234"), QString());
    EXPECT_EQ(zh.getText("nope1234"), QString());
    // The count and the first and last keys pin the table's size and order, so adding or moving
    // entries means updating these lines.
    EXPECT_EQ(kTranslationsMap().size(), 90);
    EXPECT_EQ(translationKeys().first(), QStringLiteral("nkrym98x"));
    EXPECT_EQ(translationKeys().last(), QStringLiteral("cgmc3n1e"));
}

TEST(Locales, OfNeedsAScope) {
    QWidget shell;
    auto* child = new QWidget(&shell);
    EXPECT_THROW(LWLocalizations::of(child), std::logic_error);
    LWLocalizations::markScope(&shell, createLocale("zh_Hans"));
    EXPECT_EQ(LWLocalizations::of(child).languageIndex(), 1);
    // No fixture cleans up after this test, so it clears the localization state itself.
    LWLocalizations::resetForTests();
}

}  // namespace
