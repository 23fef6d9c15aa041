/*
 * Exercises the settings screen through its public calls and real mouse clicks, then reads the
 * outcome from the rows, the pickers, the preferences store and the progress service. The fixture
 * supplies the services, so pages to open end up in a list and no browser is started. Most tests
 * build a shell, place a SettingControl in it and look up rows by their shown title or dialogs by
 * object name. The later ones go through the router to check resizing, back buttons and the page
 * shells. Changes to the screen that arrive after the call returns are polled for with a time
 * limit.
 */
#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/progress/manual_progress_clock.h"
#include "app/loomwork/widget_util/message_bar.h"
#include "app/pages/settings/setting_control.h"
#include "app/pages/settings/shared_settings_item_row.h"
#include "app/pages/shells/page_shells.h"
#include "app/pages/shells/settings_widget.h"
#include "tests/home/home_shell.h"
#include "tests/support/test_helpers.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillon;
using quillon::test::HomeShell;

namespace {

// The members are shared by everything inside one test, including both passes of the tests that
// loop over a theme or a relay, whereas the shells are locals and go first. GoogleTest builds a
// new fixture for each test.
class SettingsTest : public ::testing::Test {
protected:
    // The screen's services: the test's app state, deployment settings and
    // progress service; web pages are only recorded, never opened.
    SettingsServices services() {
        SettingsServices s{LWAppState::instance(), deployment};
        s.progress = &progress;
        // The lambda holds the fixture's this pointer, so a control built from these services must
        // not open pages after the fixture is gone.
        s.openUrl = [this](const QUrl& u) { opened << u; };
        return s;
    }
    SettingControl* makeSettings(HomeShell& shell) { return makeSettings(shell, services()); }
    SettingControl* makeSettings(HomeShell& shell, SettingsServices given) {
        // The 800 by 900 handed to the control matches the shell's size set below; the pixel
        // checks in the theme test count on it.
        auto* s = new SettingControl(std::move(given), 800.0, 900.0, &shell);
        shell.layout()->addWidget(s);
        shell.resize(800, 900);
        shell.show();
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a pointer. The failure is recorded and the test carries on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&shell));
        return s;
    }
    // The settings page, as the route table builds it.
    HomeShell::Builder settingsPage() {
        // services() runs each time the route builds a page, so every page gets its own
        // SettingsServices over the same deployment settings and progress service.
        return [this](QWidget* parent) { return buildSettingsPage(services(), parent); };
    }
    // The subtitle of the row with this title; empty while there is no such row.
    static QString subtitleOf(SettingControl* s, const char* row) {
        // Callers poll this while the screen is being rebuilt, so a missing row has to give an
        // empty string instead of a null dereference. A row without a subtitle gives the same
        // empty string.
        SharedSettingsItemRow* r = s->row(QString::fromUtf8(row));
        return r ? r->subtitle().value_or(QString()) : QString();
    }
    // Waits until the picker has closed (hidden or gone).
    static bool closed(const QPointer<QDialog>& dialog) {
        // QPointer turns null when the dialog is deleted, so the null test must come first;
        // isVisible() may only be asked of a dialog that still exists.
        return quillon::test::waitUntil([&] { return dialog.isNull() || !dialog->isVisible(); });
    }

    quillon::test::FreshStore fresh;
    config::DeploymentSettings deployment;
    ManualProgressClock clock;
    // Members are initialised in the order they are declared, so clock has to stay above progress,
    // which takes it as an argument. The preferences are passed as a function that opens them, not
    // as an open store.
    GameProgressService progress{[] { return Preferences::openDefault(); }, clock};
    QList<QUrl> opened;
};

TEST_F(SettingsTest, RowsOfTheTableInOrderWithoutDeveloperMode) {
    HomeShell shell;
    SettingControl* s = makeSettings(shell);
    QStringList titles;
    for (auto* r : s->rows()) titles << r->title();
    // Comparing the whole list checks the order and also that no developer row, such as Tool Box,
    // has slipped in.
    EXPECT_EQ(titles, (QStringList{"Dark Mode", "Background", "Language", "Chinese Reading Voice",
                                   "Terms of Use (EULA)", "Privacy Policy", "App Version"}));
    EXPECT_EQ(s->row("Background")->subtitle(), QStringLiteral("Colorful gradient background"));
    EXPECT_FALSE(s->row("Dark Mode")->isTappable());
    EXPECT_TRUE(s->row("Language")->isTappable());
    EXPECT_TRUE(s->versionText().startsWith(QStringLiteral("v ")));
    // The version's trailing widget must itself be the label. If it were a container with a label
    // inside, this gives nullptr and the ASSERT stops the test before text() is called.
    auto* version = s->row("App Version")->trailing()->findChild<QLabel*>()
                        ? nullptr
                        : qobject_cast<QLabel*>(s->row("App Version")->trailing());
    ASSERT_NE(version, nullptr);
    EXPECT_FALSE(version->text().contains(QStringLiteral("🛠")));
}

TEST_F(SettingsTest, DarkModeLanguageBackgroundAndVoiceAreStored) {
    HomeShell shell;
    SettingControl* s = makeSettings(shell);
    int notified = 0;
    // Listening starts before the dark mode toggles, so the single notice expected after the
    // language change also shows that those two toggles added none.
    LWAppState::instance().addListener([&] { ++notified; });

    s->toggleDarkMode(true);
    EXPECT_TRUE(LoomworkTheme::isDarkAt(s));
    EXPECT_EQ(fresh.store()->getBool(QStringLiteral("__theme_mode__")), true);
    s->toggleDarkMode(false);
    EXPECT_EQ(fresh.store()->getBool(QStringLiteral("__theme_mode__")), false);

    s->toggleLanguage();
    EXPECT_EQ(s->languageLabel(), QStringLiteral("中文"));
    EXPECT_EQ(fresh.store()->getString(QStringLiteral("lw_language")), QStringLiteral("中文"));
    EXPECT_EQ(fresh.store()->getString(QStringLiteral("__locale_key__")), QStringLiteral("zh_Hans"));
    EXPECT_EQ(notified, 1);
    EXPECT_NE(s->row(QStringLiteral("语言")), nullptr);
    // Rows are looked up by their shown title, so English has to be back before the test asks for
    // the "Background" row further down.
    s->toggleLanguage();
    EXPECT_EQ(fresh.store()->getString(QStringLiteral("lw_language")), QStringLiteral("English"));
    EXPECT_EQ(fresh.store()->getString(QStringLiteral("__locale_key__")), QStringLiteral("en"));

    s->showBackgroundModeSelector();
    // The call returns while the dialog is still open, so the same test can find it under the
    // shell and click in it. Its buttons carry their number in the object name: background2
    // selects plain, which is stored as 2.
    auto* dialog = shell.findChild<QDialog*>(QStringLiteral("backgroundSelector"));
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton*>(QStringLiteral("background2"))->click();
    EXPECT_EQ(LWAppState::instance().backgroundMode(), BackgroundMode::plain);
    EXPECT_EQ(fresh.store()->getInt(QStringLiteral("lw_backgroundMode")), 2);
    EXPECT_EQ(s->row("Background")->subtitle(), QStringLiteral("Simple solid color"));

    s->showTtsVoicePicker();
    auto* sheet = shell.findChild<QDialog*>(QStringLiteral("voiceSheet"));
    ASSERT_NE(sheet, nullptr);
    sheet->findChild<QPushButton*>(QStringLiteral("voice_device"))->click();
    // The voice is polled for, unlike the background above, because its new code need not be there
    // as soon as click() returns.
    ASSERT_TRUE(quillon::test::waitUntil([&] { return s->voiceCode() == QStringLiteral("device"); }));
    EXPECT_EQ(fresh.store()->getString(QStringLiteral("tts_chinese_voice")), QStringLiteral("device"));
}

TEST_F(SettingsTest, AnUnknownStoredVoiceShowsItsCode) {
    // Written before the control is built, since the test expects the code straight after building
    // and does not wait for a later change.
    fresh.store()->setString(QStringLiteral("tts_chinese_voice"), QStringLiteral("yue-x"));
    HomeShell shell;
    SettingControl* s = makeSettings(shell);
    EXPECT_EQ(s->voiceCode(), QStringLiteral("yue-x"));
    // A code without a name of its own comes back unchanged as its label: yue-x stays yue-x, while
    // zh-HK becomes Cantonese.
    EXPECT_EQ(s->ttsVoiceLabel(s->voiceCode()), QStringLiteral("yue-x"));
    EXPECT_EQ(s->ttsVoiceLabel(QStringLiteral("zh-HK")), QStringLiteral("Cantonese"));
}

TEST_F(SettingsTest, DeveloperModeShowsToolsAndSwitchingItOffClearsGameAdjust) {
    SettingsServices given = services();
    // Replaces the service's tiers with two made-up ones, 1 to 2 and 50 to 999, so that the result
    // of a click is known: tier1 is the second entry and gives level 50.
    given.levelTiers = [] {
        return QList<LevelTier>{{"新手", "Beginner", "🌱", 0xFF66BB6A, 1, 2},
                                {"传奇", "Legend", "🏆", 0xFFFFCA28, 50, 999}};
    };
    // Set after services() was called, so the test also relies on later changes to the deployment
    // settings reaching the control. Both page addresses are built on this link, as the two paths
    // checked below show.
    deployment.set(QStringLiteral("webLink"), QStringLiteral("http://127.0.0.1:9"));
    HomeShell shell;
    SettingControl* s = makeSettings(shell, given);
    s->setDeveloperMode(true);
    // The developer rows are expected at once, with no wait, so setDeveloperMode has to put them
    // in place before it returns.
    EXPECT_NE(s->row("Tool Box"), nullptr);
    EXPECT_NE(s->row("Game Adjust Mode"), nullptr);
    EXPECT_EQ(s->row("Set Test Level")->subtitle(), QStringLiteral("Disabled (real level)"));
    // Both developer rows sit on the Developer Panel's card, under its header.
    QWidget* panel = s->findChild<QWidget*>(QStringLiteral("developerPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("developerPanelHeader"))->text(),
              QStringLiteral("Developer Panel"));
    EXPECT_TRUE(panel->isAncestorOf(s->row("Game Adjust Mode")));
    EXPECT_TRUE(panel->isAncestorOf(s->row("Set Test Level")));
    EXPECT_FALSE(panel->isAncestorOf(s->row("Tool Box")));
    EXPECT_EQ(s->row("Set Test Level")->trailing()->objectName(), QStringLiteral("overrideOff"));
    EXPECT_TRUE(qobject_cast<QLabel*>(s->row("App Version")->trailing())->text().endsWith(QStringLiteral(" 🛠")));

    s->setGameAdjustMode(true);
    EXPECT_EQ(fresh.store()->getBool(QStringLiteral("lw_devGameAdjustModeEnabled")), true);
    s->showLevelOverridePicker();
    shell.findChild<QDialog*>(QStringLiteral("levelPicker"))->findChild<QPushButton*>(QStringLiteral("tier1"))->click();
    EXPECT_EQ(progress.devLevelOverride(), 50);
    // The progress service has the new level immediately, but the row's text may change later, so
    // it is read again on each poll through subtitleOf.
    ASSERT_TRUE(quillon::test::waitUntil([&] { return subtitleOf(s, "Set Test Level") == "Override: Level 50"; }));
    EXPECT_EQ(s->row("Set Test Level")->trailing()->objectName(), QStringLiteral("overrideOn"));

    s->openTerms();
    s->openPrivacy();
    // ASSERT, because the next lines index the list and would read past its end if a page had not
    // been opened.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].path(), QStringLiteral("/apps/quill/eula.htm"));
    EXPECT_EQ(opened[1].path(), QStringLiteral("/apps/quill/privacy.htm"));

    // Leaving developer mode must also turn game adjust off, both in memory and in the store, or
    // the flag would come back at the next start.
    s->setDeveloperMode(false);
    EXPECT_EQ(s->row("Tool Box"), nullptr);
    EXPECT_FALSE(LWAppState::instance().devGameAdjustModeEnabled());
    EXPECT_EQ(fresh.store()->getBool(QStringLiteral("lw_devGameAdjustModeEnabled")), false);
}

// With no address for the maker's pages, a tap on either row says so instead of doing nothing.
TEST_F(SettingsTest, TermsAndPrivacyRowsSayThePageIsNotAvailableWithoutAnAddress) {
    HomeShell shell;
    auto* messages = new MessageBarHost(&shell);
    SettingControl* s = makeSettings(shell);
    const struct {
        const char* row;
        const char* said;
    } cases[] = {{"Terms of Use (EULA)", "The Terms of Use page is not available on this computer."},
                 {"Privacy Policy", "The Privacy Policy page is not available on this computer."}};
    for (const auto& c : cases) {
        SharedSettingsItemRow* row = s->row(c.row);
        ASSERT_NE(row, nullptr) << c.row;
        ASSERT_TRUE(row->isTappable());
        // Clicks the middle of the row itself, so the whole way from the mouse event to the
        // message is covered, not just the handler behind it.
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        EXPECT_EQ(messages->currentMessage(), QString::fromUtf8(c.said));
    }
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(SettingsTest, TestLevelGoesToTheProgressServiceWithItsTenTiers) {
    HomeShell shell;
    SettingControl* s = makeSettings(shell);
    s->setDeveloperMode(true);
    int heard = 0;
    progress.addListener([&] { ++heard; });
    s->showLevelOverridePicker();
    QDialog* picker = shell.findChild<QDialog*>(QStringLiteral("levelPicker"));
    ASSERT_NE(picker, nullptr);
    // No tiers are injected here, so the picker shows the service's own. They are numbered from
    // tier0, which makes tier9 the tenth and last, and tier10 must not exist.
    ASSERT_NE(picker->findChild<QPushButton*>(QStringLiteral("tier9")), nullptr);
    EXPECT_EQ(picker->findChild<QPushButton*>(QStringLiteral("tier10")), nullptr);
    EXPECT_TRUE(picker->findChild<QPushButton*>(QStringLiteral("tier9"))->text().contains(QStringLiteral("50+")));
    picker->findChild<QPushButton*>(QStringLiteral("tier2"))->click();  // Diligent, levels 5 to 7
    // Choosing a tier sets its lowest level: 5 for the tier that runs from 5 to 7. One click must
    // also give exactly one notice.
    EXPECT_EQ(progress.devLevelOverride(), 5);
    EXPECT_EQ(heard, 1);
    ASSERT_TRUE(quillon::test::waitUntil([&] { return subtitleOf(s, "Set Test Level") == "Override: Level 5"; }));

    s->showLevelOverridePicker();
    shell.findChild<QDialog*>(QStringLiteral("levelPicker"))
        ->findChild<QPushButton*>(QStringLiteral("levelOff"))
        ->click();
    // An empty optional means no override at all, which the row words as the real level; it is not
    // the same as an override of 0.
    EXPECT_EQ(progress.devLevelOverride(), std::nullopt);
    ASSERT_TRUE(quillon::test::waitUntil([&] { return subtitleOf(s, "Set Test Level") == "Disabled (real level)"; }));
    s->setDeveloperMode(false);
}

TEST_F(SettingsTest, RendersInBothThemesAndPlainHeadingsFollowTheTheme) {
    for (bool dark : {false, true}) {
        HomeShell shell;
        if (dark) shell.setThemeMode(ThemeMode::dark);
        // The pixel checks need a known colour, and with nothing chosen the mode is randomColor,
        // as the test of taps outside a picker confirms.
        LWAppState::instance().setBackgroundMode(BackgroundMode::plain);
        SettingControl* s = makeSettings(shell);
        // Positions below are pixels of this 800 by 900 picture: (4, 4) is its top left corner,
        // (400, 860) is mid-width and 40 above the bottom. pixelColor counts device pixels, so
        // they fit a display scale of 1.
        const QImage img = s->grab().toImage();
        img.save(test::picturePath(dark ? "settings_dark.png" : "settings_light.png"));
        // The plain background: dark in the dark theme, light in the light one.
        EXPECT_EQ(img.pixelColor(4, 4).lightness() < 128, dark);
        // Inside the rows' column too: below the last row the page background shows, not a grey fill.
        EXPECT_EQ(img.pixelColor(400, 860), dark ? QColor(Qt::black) : QColor(Qt::white));
        QLabel* heading = s->findChild<QLabel*>(QStringLiteral("heading"));
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->palette().color(QPalette::WindowText), dark ? QColor(Qt::white) : QColor(Qt::black));
        // Trailing texts stay readable on the row in either theme.
        auto* trailing = s->row("Language")->trailing()->findChild<QLabel*>(QStringLiteral("trailingText"));
        ASSERT_NE(trailing, nullptr);
        EXPECT_EQ(trailing->text(), QStringLiteral("English"));
        EXPECT_EQ(trailing->palette().color(QPalette::WindowText), LoomworkTheme::of(s).secondaryText());
        s->setDeveloperMode(true);
        s->grab().save(test::picturePath(dark ? "settings_dev_dark.png" : "settings_dev_light.png"));
        s->setDeveloperMode(false);
    }
}

TEST_F(SettingsTest, PickersMarkTheCurrentChoiceAndTheVoiceSheetSitsAtTheBottom) {
    HomeShell shell;
    SettingControl* s = makeSettings(shell);
    LWAppState::instance().setBackgroundMode(BackgroundMode::cartoonImage);
    s->showBackgroundModeSelector();
    auto* selector = shell.findChild<QDialog*>(QStringLiteral("backgroundSelector"));
    ASSERT_NE(selector, nullptr);
    // cartoonImage belongs to button 1, so buttons 0 and 2 must be unmarked: exactly one choice is
    // shown as current.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(selector->findChild<QPushButton*>(QStringLiteral("background%1").arg(i))->property("marked").toBool(),
                  i == 1);
    selector->reject();

    s->showTtsVoicePicker();
    auto* sheet = shell.findChild<QDialog*>(QStringLiteral("voiceSheet"));
    ASSERT_NE(sheet, nullptr);
    QWidget* panel = sheet->findChild<QWidget*>(QStringLiteral("pickerPanel"));
    ASSERT_NE(panel, nullptr);
    auto* mandarin = sheet->findChild<QPushButton*>(QStringLiteral("voice_zh-CN"));
    // The sheet is laid out: its cards have their size.
    ASSERT_TRUE(quillon::test::waitUntil([&] { return mandarin->width() > mandarin->minimumHeight(); }));
    EXPECT_EQ(panel->width(), shell.window()->width());
    // Maps the panel's last pixel row into the window. In a window 900 high both sides are 899, so
    // a gap of even one pixel under the sheet fails.
    EXPECT_EQ(panel->mapTo(shell.window(), QPoint(0, panel->height() - 1)).y(), shell.window()->height() - 1);
    auto* device = sheet->findChild<QPushButton*>(QStringLiteral("voice_device"));
    // Nothing has been stored for the voice, so the marked card is the default, zh-CN.
    EXPECT_TRUE(mandarin->property("marked").toBool());
    EXPECT_FALSE(device->property("marked").toBool());
    const QImage card = mandarin->grab().toImage();
    sheet->grab().save(test::picturePath("settings_voice_sheet.png"));
    // The chosen card's frame is drawn in the accent colour.
    const QColor accent = LoomworkTheme::of(s).primary();
    // Samples the second pixel row at mid-width, where the frame runs. Hues are degrees, and the
    // allowance of 12 lets a slightly blended edge pass while a different colour does not.
    const QColor edge = card.pixelColor(card.width() / 2, 1);
    EXPECT_NEAR(edge.hue(), accent.hue(), 12);
    sheet->reject();
}

TEST_F(SettingsTest, ATapOutsideAPickerClosesItWithoutAChange) {
    for (bool dark : {false, true}) {
        HomeShell shell;
        if (dark) shell.setThemeMode(ThemeMode::dark);
        SettingControl* s = makeSettings(shell);
        s->setDeveloperMode(true);
        // Gives the level picker something to lose: if closing it cleared or replaced the
        // override, the 8 expected after the loop would be gone.
        progress.setDevLevelOverride(8);
        struct Picker {
            const char* name;
            std::function<void()> open;
        };
        const Picker pickers[] = {{"backgroundSelector", [s] { s->showBackgroundModeSelector(); }},
                                  {"voiceSheet", [s] { s->showTtsVoicePicker(); }},
                                  {"levelPicker", [s] { s->showLevelOverridePicker(); }}};
        for (const Picker& picker : pickers) {
            picker.open();
            // A QPointer, because a picker may be deleted when it closes and closed() still has to
            // look at it afterwards.
            QPointer<QDialog> dialog = shell.findChild<QDialog*>(QString::fromLatin1(picker.name));
            ASSERT_TRUE(dialog) << picker.name;
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog)) << picker.name;
            QWidget* panel = dialog->findChild<QWidget*>(QStringLiteral("pickerPanel"));
            // The picker is drawn in the theme's colours: its texts are readable on its own background.
            const QImage shot = dialog->grab(panel->geometry()).toImage();
            // lightness() runs from 0 to 255, so below 128 counts as dark and must agree with the
            // theme. The sample lies 4 pixels above the panel's lower edge.
            EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() - 4).lightness() < 128, dark) << picker.name;
            // A tap on the dimmed window above the picker.
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(dialog->width() / 2, 3));
            ASSERT_TRUE(closed(dialog)) << picker.name;
        }
        EXPECT_EQ(LWAppState::instance().backgroundMode(), BackgroundMode::randomColor);
        EXPECT_EQ(s->voiceCode(), QStringLiteral("zh-CN"));
        // voiceCode() alone cannot show a write, because the default is zh-CN too. The key must
        // still be absent, so a picker that saved the default on closing would fail here.
        EXPECT_FALSE(fresh.store()->getString(QStringLiteral("tts_chinese_voice")).has_value());
        EXPECT_EQ(progress.devLevelOverride(), 8);
        progress.setDevLevelOverride(std::nullopt);
        s->setDeveloperMode(false);
    }
}

TEST_F(SettingsTest, ThePickerMarksTheTierOfTheOverride) {
    HomeShell shell;
    SettingControl* s = makeSettings(shell);
    progress.setDevLevelOverride(8);
    s->showLevelOverridePicker();
    QPointer<QDialog> picker = shell.findChild<QDialog*>(QStringLiteral("levelPicker"));
    ASSERT_NE(picker, nullptr);
    // The tiers count from zero, so the fourth, tier3, covers the 8 and is the only one marked.
    // "Off" must stay unmarked while an override is set.
    for (int i = 0; i < 10; ++i)  // Top Student holds levels 8 to 11
        EXPECT_EQ(picker->findChild<QPushButton*>(QStringLiteral("tier%1").arg(i))->property("marked").toBool(), i == 3)
            << i;
    EXPECT_FALSE(picker->findChild<QPushButton*>(QStringLiteral("levelOff"))->property("marked").toBool());
    picker->findChild<QPushButton*>(QStringLiteral("levelCancel"))->click();
    ASSERT_TRUE(closed(picker));
    EXPECT_EQ(progress.devLevelOverride(), 8);
}

TEST_F(SettingsTest, AResizedSettingsPageKeepsItsScreen) {
    HomeShell shell({{QStringLiteral("Settings"), {QStringLiteral("/settings"), settingsPage()}}},
                    QStringLiteral("/settings"));
    shell.resize(800, 700);
    shell.show();
    SettingsWidget* page = nullptr;
    // The page can be on top before its control exists, so the test waits for both. The cast gives
    // nullptr while another page or none is on top, and the && keeps control() from being called
    // then.
    ASSERT_TRUE(quillon::test::waitUntil([&] {
        page = qobject_cast<SettingsWidget*>(shell.topPage());
        return page && page->control();
    }));
    // If the resize replaced the control, this pointer would turn null or differ from
    // page->control(). The property covers the rest, since a newly built control would not carry
    // it even at the same address.
    QPointer<QWidget> control = page->control();
    control->setProperty("typed", true);  // stands for whatever the user did on it
    shell.resize(1100, 760);
    ASSERT_TRUE(quillon::test::waitUntil([&] { return page->size() == QSize(1100, 760); }));
    ASSERT_EQ(page->control(), control.data());
    EXPECT_TRUE(control->property("typed").toBool());
    EXPECT_EQ(control->size(), page->size());
}

TEST_F(SettingsTest, AChangeKeepsTheScreenWhereItWasScrolledTo) {
    HomeShell shell;
    SettingControl* s = makeSettings(shell);
    s->setDeveloperMode(true);
    // Made low only after makeSettings, which sets the height to 900. The rows then no longer fit,
    // and the scroll bar gets a range to scroll through.
    shell.resize(800, 360);
    auto* bar = s->findChild<QScrollArea*>()->verticalScrollBar();
    ASSERT_TRUE(quillon::test::waitUntil([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    const int bottom = bar->value();
    // Watches the column of rows, not the scroll area: the rebuild deletes it, and the null
    // pointer tells the test that the swap is done.
    QPointer<QWidget> before = s->findChild<QScrollArea*>()->widget();
    s->setGameAdjustMode(true);  // a row near the end rebuilds the screen
    // Once the old column has gone the new one has been laid out in its place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return before.isNull(); }));
    // The scroll area and its bar are looked up again, so the check does not depend on the old
    // ones having survived the rebuild.
    EXPECT_EQ(s->findChild<QScrollArea*>()->verticalScrollBar()->value(), bottom);
    s->setGameAdjustMode(false);
    s->setDeveloperMode(false);
}

TEST_F(SettingsTest, SettingsPageShowsABackButtonOnlyOverAnotherPage) {
    auto other = [](QWidget* p) { return static_cast<QWidget*>(new QLabel(QStringLiteral("first"), p)); };
    HomeShell shell({{QStringLiteral("First"), {QStringLiteral("/first"), other}},
                     {QStringLiteral("Settings"), {QStringLiteral("/settings"), settingsPage()}}},
                    QStringLiteral("/settings"));
    shell.resize(800, 700);
    shell.show();
    SettingsWidget* alone = nullptr;
    ASSERT_TRUE(quillon::test::waitUntil([&] {
        alone = qobject_cast<SettingsWidget*>(shell.topPage());
        return alone && alone->control();
    }));
    EXPECT_EQ(alone->backButton(), nullptr);
    // go() leaves /first as the only page and push() puts the settings on top of it, which makes a
    // depth of 2. The back button must bring that down to 1.
    shell.router->go(QStringLiteral("/first"));
    shell.router->push(QStringLiteral("/settings"));
    SettingsWidget* over = nullptr;
    ASSERT_TRUE(quillon::test::waitUntil([&] {
        over = qobject_cast<SettingsWidget*>(shell.topPage());
        return over && over->backButton() && over->backButton()->isVisible();
    }));
    // QRect::right() is one less than the real edge, hence the + 1. On a page 800 wide the edge
    // must be at 788, which is 12 pixels from the page's right side.
    EXPECT_EQ(over->backButton()->geometry().right() + 1, over->width() - 16 + 4);
    QTest::mouseClick(over->backButton(), Qt::LeftButton);
    EXPECT_TRUE(quillon::test::waitUntil([&] { return shell.router->navigator()->depth() == 1; }));
}

TEST_F(SettingsTest, ShellsHandBackOnlyWhenTheirNavigatorCanPop) {
    int backs = 0;
    int built = 0;
    std::function<void()> last;
    // Takes the place of the real book control and keeps the back callback of the latest build. It
    // refers to the locals above, so it must not stay registered after this test.
    setShellControl(QStringLiteral("BookWidget"), [&](QWidget* p, QSize, std::function<void()> onBack) {
        ++built;
        last = onBack;
        return new QWidget(p);
    });
    auto other = [](QWidget* p) { return static_cast<QWidget*>(new QLabel(QStringLiteral("first"), p)); };
    HomeShell shell({{QStringLiteral("First"), {QStringLiteral("/first"), other}},
                     {QStringLiteral("Card"), {QStringLiteral("/flip"), buildCardPage}},
                     {QStringLiteral("Book"), {QStringLiteral("/book"), buildBookPage}}},
                    QStringLiteral("/book"));
    shell.show();
    ASSERT_TRUE(quillon::test::waitUntil([&] { return built > 0; }));
    EXPECT_FALSE(bool(last));  // the only page
    shell.router->go(QStringLiteral("/first"));
    shell.router->push(QStringLiteral("/flip"));
    // The stack is now first, flip, book. Calling last() has to take its depth from 3 to 1,
    // passing over the card page.
    shell.router->push(QStringLiteral("/book"));
    // The earlier build left last empty, so a callable value can only come from the book page that
    // was just pushed.
    ASSERT_TRUE(quillon::test::waitUntil([&] { return bool(last); }));
    last();
    ++backs;
    // Back to the first page in one step.
    EXPECT_TRUE(quillon::test::waitUntil([&] { return shell.router->navigator()->depth() == 1; }));
    // Unregisters the factory while built and last still exist, so no later page can call into
    // them.
    setShellControl(QStringLiteral("BookWidget"), {});
    EXPECT_EQ(backs, 1);
}

}  // namespace

// The Classroom card: "Teach a class" opens the dashboard and "Join a class"
// the pupil's room screen, each only when a relay is set up.
TEST_F(SettingsTest, TheClassroomCardOpensItsScreensOnlyWithARelay) {
    for (const bool relay : {false, true}) {
        deployment.set(QStringLiteral("relayUrl"), relay ? QStringLiteral("ws://127.0.0.1:9") : QString());
        int teaching = 0, joining = 0;
        SettingsServices given = services();
        // Passing these two functions is what makes the card appear; the end of the test leaves
        // them out and finds no rows. The relay then decides only whether the rows can be tapped.
        given.openRoomDashboard = [&teaching](QWidget*) { ++teaching; };
        given.openRoomJoin = [&joining](QWidget*) { ++joining; };
        HomeShell shell;
        SettingControl* s = makeSettings(shell, given);
        auto* status = s->findChild<QLabel*>(QStringLiteral("classroomStatus"));
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->text(), relay ? QStringLiteral("The classroom server has not answered yet")
                                        : QStringLiteral("The classroom relay is not set up"));
        // Inside this loop opened is a pointer to the counter of the row being tapped, and hides
        // the fixture's list of the same name.
        for (const auto& [title, opened] : {std::pair<const char*, int*>{"Teach a class", &teaching},
                                            std::pair<const char*, int*>{"Join a class", &joining}}) {
            SCOPED_TRACE(std::string(title) + (relay ? " with a relay" : " without"));
            SharedSettingsItemRow* row = s->row(title);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->isTappable(), relay);
            QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
            // A plain copy for the lambda below, since structured bindings cannot be captured by a
            // lambda before C++20.
            int* count = opened;
            // With a relay this returns as soon as the screen opens, within 2 seconds. Without one
            // it always runs the full 100 ms, giving a wrong opening time to show. The result is
            // not needed, as the count is checked next.
            quillon::test::waitUntil([&] { return *count > 0; }, relay ? 2000 : 100);
            EXPECT_EQ(*count, relay ? 1 : 0);
        }
        // Catches a row that opens the other screen as well: if "Join a class" also opened the
        // dashboard, each check above would still pass but the sum would be 3.
        EXPECT_EQ(teaching + joining, relay ? 2 : 0);
    }
    // Without the way in (no room client given) there is no card.
    HomeShell shell;
    // The relay address from the last pass is still set, so the missing rows come from the missing
    // functions and not from a missing relay.
    SettingControl* s = makeSettings(shell);
    EXPECT_EQ(s->row("Teach a class"), nullptr);
    EXPECT_EQ(s->row("Join a class"), nullptr);
}
