// Pages scroll by dragging with the mouse (and by touch, which arrives as the
// same drag), also the scroll areas a page makes after it was opened; text
// that can be selected keeps its drags.

#include "app/app_root/my_app_scroll_behavior.h"

#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScroller>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace quillon {
namespace {

QScrollArea* tallArea(QWidget* parent) {
    auto* area = new QScrollArea(parent);
    auto* content = new QWidget;
    content->setFixedSize(200, 3000);
    area->setWidget(content);
    parent->layout()->addWidget(area);
    return area;
}

TEST(MyAppScrollBehavior, MouseDragsScrollAreasMadeBeforeAndAfterThePageOpened) {
    QWidget page;
    page.resize(240, 320);
    new QVBoxLayout(&page);
    QScrollArea* early = tallArea(&page);
    MyAppScrollBehavior::apply(&page);
    QScrollArea* late = tallArea(&page);
    auto* notes = new QPlainTextEdit(&page);
    page.layout()->addWidget(notes);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    // Each area's viewport has its drag scroller; the editable text has none.
    for (QScrollArea* area : {early, late}) EXPECT_TRUE(QScroller::hasScroller(area->viewport()));
    EXPECT_FALSE(MyAppScrollBehavior::scrollsByDrag(notes));
    EXPECT_FALSE(QScroller::hasScroller(notes->viewport()));
}

}  // namespace
}  // namespace quillon
