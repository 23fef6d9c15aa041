/*
 * Puts the level and language drop-downs into a HomeShell and checks their sizes, their starting
 * values and what a choice changes. A choice goes in through a value controller or through
 * onLanguageChosen, and its effects are read back from the notices of LWAppState, the shell's
 * locale and the store held by the fixture. Store keys and values are compared as literal strings,
 * so renaming one breaks these tests.
 */
#include "app/components/level_language/level_language_component_model.h"
#include "app/components/level_language/level_language_component_widget.h"
#include "app/loomwork/controls/loomwork_drop_down.h"
#include "tests/home/home_shell.h"
#include "tests/support/test_helpers.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace quillon;
using quillon::test::HomeShell;

namespace {

class LevelLanguageTest : public ::testing::Test {
protected:
    quillon::test::FreshStore fresh;
};

TEST_F(LevelLanguageTest, FreshInstallShowsPrimary3AndEnglish) {
    HomeShell shell;
    auto* c = new LevelLanguageComponentWidget(
        QStringLiteral("Oral"), []() -> QCoro::Task<void> { co_return; }, LWAppState::instance(), &shell);
    shell.layout()->addWidget(c);
    shell.show();
    ASSERT_TRUE(quillon::test::waitUntil([&] { return c->levelDropDown()->size() == QSize(140, 40); }));
    EXPECT_EQ(c->shownTitle(), QStringLiteral("Oral"));
    EXPECT_EQ(c->levelDropDown()->size(), QSize(140, 40));
    EXPECT_EQ(c->languageDropDown()->size(), QSize(120, 40));
    // Level values count from zero: 2 is Primary 3, and the 4 set in the next test is stored as
    // Primary5.
    EXPECT_EQ(c->model()->levelValueController->value(), 2);
    EXPECT_EQ(c->model()->languageValueController->value(), QStringLiteral("English"));
}

TEST_F(LevelLanguageTest, ChoosingALevelStoresItAndNotifiesOnce) {
    HomeShell shell;
    auto* c = new LevelLanguageComponentWidget(
        QStringLiteral("Comp"), []() -> QCoro::Task<void> { co_return; }, LWAppState::instance(), &shell);
    shell.layout()->addWidget(c);
    shell.show();
    int notified = 0;
    // Registered only after the widget is built and shown, so notices sent while it was being
    // built are not counted.
    LWAppState::instance().addListener([&] { ++notified; });
    c->model()->levelValueController->setValue(4);
    ASSERT_TRUE(quillon::test::waitUntil([&] { return notified > 0; }));
    // Whatever was queued with the first notice has run: no second one.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(fresh.store()->getString(QStringLiteral("lw_student")), QStringLiteral("Primary5"));
    EXPECT_EQ(shell.localeChanges, 0);
}

TEST_F(LevelLanguageTest, ChoosingChineseSwitchesTheLocaleBeforeThePageHears) {
    HomeShell shell;
    QString localeSeen;
    auto* c = new LevelLanguageComponentWidget(
        QStringLiteral("Comp"),
        [&]() -> QCoro::Task<void> {
            // Reads the locale at the moment the page is told. If the callback ran before the
            // switch, it would record the earlier code and the comparison with zh_Hans below would
            // fail.
            localeSeen = LWLocalizations::of(&shell).languageCode();
            co_return;
        },
        LWAppState::instance(), &shell);
    shell.layout()->addWidget(c);
    shell.show();
    QCoro::waitFor(c->onLanguageChosen(QStringLiteral("中文")));
    EXPECT_EQ(localeSeen, QStringLiteral("zh_Hans"));
    EXPECT_EQ(fresh.store()->getString(QStringLiteral("lw_language")), QStringLiteral("中文"));
    EXPECT_EQ(fresh.store()->getString(QStringLiteral("__locale_key__")), QStringLiteral("zh_Hans"));
    // The options still read "English" and "中文" in Chinese; the level labels turn Chinese.
    auto* level = static_cast<LoomworkDropDown<int>*>(c->levelDropDown());
    // The store is already written when waitFor returns, but the labels may follow later, so this
    // one check polls.
    EXPECT_TRUE(quillon::test::waitUntil([&] { return level->labelAt(2) == QStringLiteral("小学三年级"); }))
        << level->labelAt(2).toStdString();
    auto* lang = static_cast<LoomworkDropDown<QString>*>(c->languageDropDown());
    EXPECT_EQ(lang->options(), (QList<QString>{QStringLiteral("English"), QStringLiteral("中文")}));
    QCoro::waitFor(c->onLanguageChosen(QStringLiteral("English")));
    EXPECT_EQ(fresh.store()->getString(QStringLiteral("__locale_key__")), QStringLiteral("en"));
}

}  // namespace
