/*
 * Checks how the drop-down keeps a FormFieldController, its options and their labels in step. A
 * choice in the menu or a value set from code goes through the controller, and the control then
 * updates its text and reports the change to the owner's callback. The tests also cover the two
 * menu placements, the painted frame and the end of listening when the control is destroyed.
 */
#include "app/loomwork/controls/drop_down_menu.h"
#include "app/loomwork/controls/loomwork_drop_down.h"
#include "app/loomwork/controls/stock_icons.h"
#include "tests/support/test_helpers.h"

#include <QTest>

#include <gtest/gtest.h>

namespace quillon {
namespace {

// The flag picks the placement: false opens the menu below the control, true lays it over the
// control. The size, border and colours here are the ones the pixel checks rely on.
LoomworkDropDownLook look(bool overButton) {
    LoomworkDropDownLook l;
    l.hintText = QStringLiteral("Select level");
    l.icon = StockIcons::keyboardArrowDown(Qt::black, 24);
    l.width = 220;
    l.height = 44;
    l.fillColor = QColor(0xF1, 0xF4, 0xF8);
    l.textStyle.fontSize = 14;
    l.textStyle.color = QColor(0x14, 0x18, 0x1B);
    l.borderWidth = 2;
    l.borderColor = QColor(0xE0, 0xE3, 0xE7);
    l.margin = QMarginsF(12, 4, 8, 4);
    l.isOverButton = overButton;
    return l;
}

// Keeps the reported values in order, with an empty optional for a cleared value, so tests can
// check both how often and what was reported.
struct Changes {
    QList<std::optional<QString>> values;
    auto callback() {
        // Captures this, so the object must stay in place and outlive any drop-down holding the
        // callback; the tests declare it first.
        return [this](const std::optional<QString>& v) { values << v; };
    }
};

TEST(LoomworkDropDown, AValueOutsideTheOptionsShowsTheHintAndAChoiceReachesTheOwnerOnce) {
    // Not among the options below, so there is no label to show for it.
    FormFieldController<QString> controller(QStringLiteral("Primary 9"));
    Changes changes;
    // Options and labels pair up by position: Primary2 is shown as P2, while the owner and the
    // controller get Primary2.
    const QList<QString> options{QStringLiteral("Primary1"), QStringLiteral("Primary2"), QStringLiteral("Primary3")};
    LoomworkDropDown<QString> dropDown(&controller, options,
                                       QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")},
                                       changes.callback(), look(false));
    dropDown.show();
    EXPECT_TRUE(dropDown.showsHint());
    EXPECT_EQ(dropDown.shownText(), QStringLiteral("Select level"));
    EXPECT_FALSE(dropDown.currentValue());

    QTest::mouseClick(&dropDown, Qt::LeftButton);
    DropDownMenu* menu = dropDown.menu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->labels(), (QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")}));
    // Menu mode: the menu opens below the control, items 48 high.
    EXPECT_GE(menu->geometry().top(), dropDown.mapToGlobal(QPoint(0, dropDown.height())).y());
    EXPECT_EQ(menu->itemRect(1).height(), 48);
    // Item indexes start at 0, so this picks the second option.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->itemRect(1).center());

    // Exactly one report: the choice also changes the controller's value, and reporting both the
    // click and that change would give two.
    ASSERT_EQ(changes.values.size(), 1);
    EXPECT_EQ(changes.values[0], QStringLiteral("Primary2"));
    EXPECT_EQ(controller.value(), QStringLiteral("Primary2"));
    EXPECT_EQ(dropDown.shownText(), QStringLiteral("P2"));
    // The menu may be deleted or merely hidden after a choice, so either counts as closed.
    EXPECT_TRUE(test::waitUntil([&] { return dropDown.menu() == nullptr || !dropDown.menu()->isVisible(); }));
}

TEST(LoomworkDropDown, OptionsBeyondTheLabelsShowTheirOwnTextForm) {
    FormFieldController<int> controller(3);
    LoomworkDropDown<int> dropDown(&controller, {1, 2, 3}, QStringList{QStringLiteral("one")}, {}, look(true));
    // One label for three options: index 0 uses it, and the options 2 and 3 fall back to their
    // numbers as text.
    EXPECT_EQ(dropDown.labels(), (QStringList{QStringLiteral("one"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(dropDown.shownText(), QStringLiteral("3"));
    // Without a label list every option uses its own text. The controller's 3 is not among these
    // options, which does not affect the labels.
    LoomworkDropDown<int> unlabelled(&controller, {7, 8}, std::nullopt, {}, look(true));
    EXPECT_EQ(unlabelled.labels(), (QStringList{QStringLiteral("7"), QStringLiteral("8")}));
}

TEST(LoomworkDropDown, ValuesSetFromCodeAreReportedLikeChoices) {
    FormFieldController<QString> controller;
    Changes changes;
    {
        LoomworkDropDown<QString> dropDown(&controller, {QStringLiteral("en"), QStringLiteral("zh_Hans")},
                                           QStringList{QStringLiteral("English"), QStringLiteral("中文")},
                                           changes.callback(), look(true));
        controller.setValue(QStringLiteral("zh_Hans"));
        EXPECT_EQ(dropDown.shownText(), QStringLiteral("中文"));
        // Clearing is a change too: the hint returns and the owner gets an empty value as the
        // second report.
        controller.setValue(std::nullopt);
        EXPECT_TRUE(dropDown.showsHint());
        ASSERT_EQ(changes.values.size(), 2);
        EXPECT_EQ(changes.values[0], QStringLiteral("zh_Hans"));
        EXPECT_FALSE(changes.values[1]);
        // Counted while the control lives, so that the 0 after the block shows its destructor
        // removed this one listener.
        EXPECT_EQ(controller.listenerCount(), 1);
    }
    // Released: it stops listening.
    EXPECT_EQ(controller.listenerCount(), 0);
    // A listener left behind would call into the destroyed control here, or add a third report.
    controller.setValue(QStringLiteral("en"));
    EXPECT_EQ(changes.values.size(), 2);
}

TEST(LoomworkDropDown, FormFieldModeOpensOverTheControlAndPaintsItsFrame) {
    FormFieldController<QString> controller(QStringLiteral("b"));
    LoomworkDropDown<QString> dropDown(&controller, {QStringLiteral("a"), QStringLiteral("b")}, std::nullopt, {},
                                       look(true));
    dropDown.show();
    EXPECT_FALSE(dropDown.useDropdown2());
    const QImage shot = dropDown.grab().toImage();
    // The control is 220 wide, so x = 110 is mid-edge, away from the corners. y = 1 lies in the
    // border of width 2 and y = 6 beyond it.
    EXPECT_EQ(shot.pixelColor(110, 1), QColor(0xE0, 0xE3, 0xE7));  // outline
    EXPECT_EQ(shot.pixelColor(110, 6), QColor(0xF1, 0xF4, 0xF8));  // fill
    EXPECT_NE(shot.pixelColor(1, 1), QColor(0xE0, 0xE3, 0xE7));    // corner radius 8
    EXPECT_NE(shot.pixelColor(1, 1), QColor(0xF1, 0xF4, 0xF8));

    dropDown.openMenu();
    DropDownMenu* menu = dropDown.menu();
    ASSERT_TRUE(menu);
    // The chosen item lies over the control.
    const QPoint itemCentre = menu->mapToGlobal(menu->itemRect(1).center());
    // Only the height is compared, with 2 pixels allowed for rounding of the two centres.
    EXPECT_LE(std::abs(itemCentre.y() - dropDown.mapToGlobal(dropDown.rect().center()).y()), 2);
    // The menu starts on the chosen item, b at index 1, so one step up reaches a and Return takes
    // it.
    QTest::keyClick(menu, Qt::Key_Up);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(controller.value(), QStringLiteral("a"));
}

}  // namespace
}  // namespace quillon
