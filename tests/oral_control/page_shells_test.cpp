/*
 * Checks that the oral and composition pages pass their back callback and their size on to the
 * control they host. The first test clicks the home button of pages built with a callback and
 * looks for its absence on pages built without one. The second resizes shown pages and reads the
 * result from the control. The pages here all share the one LWAppState instance.
 */
#include "app/app_state/lw_app_state.h"
#include "app/custom_code/widgets/comp_control/comp_control.h"
#include "app/custom_code/widgets/oral_control/oral_control.h"
#include "app/pages/quill/composition/composition_widget.h"
#include "app/pages/quill/oral/oral_widget.h"

#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace quillon {
namespace {

bool hasHomeButton(const QWidget& page) {
    return page.findChild<QPushButton*>(QStringLiteral("homeButton")) != nullptr;
}

TEST(PageShells, HomeButtonOnlyWhenThePageCanGoBack) {
    int backs = 0;
    OralWidget pushed(LWAppState::instance(), {}, [&] { ++backs; });
    EXPECT_TRUE(hasHomeButton(pushed));
    pushed.findChild<QPushButton*>(QStringLiteral("homeButton"))->click();
    EXPECT_EQ(backs, 1);
    OralWidget embedded(LWAppState::instance(), {});
    EXPECT_FALSE(hasHomeButton(embedded));

    CompositionWidget pushedComposition(LWAppState::instance(), [&] { ++backs; });
    // ASSERT stops the test on null, because the lines below dereference these pointers.
    ASSERT_NE(pushedComposition.control(), nullptr);
    ASSERT_NE(pushedComposition.control()->homeButton(), nullptr);
    pushedComposition.control()->homeButton()->click();
    EXPECT_EQ(backs, 2);
    CompositionWidget embeddedComposition(LWAppState::instance());
    EXPECT_EQ(embeddedComposition.control()->homeButton(), nullptr);
}

TEST(PageShells, ResizingThePageResizesTheControl) {
    OralWidget page(LWAppState::instance(), {});
    page.resize(1000, 800);
    // Qt holds back a hidden widget's resize event until it is shown, so the checks come after
    // show().
    page.show();
    EXPECT_TRUE(page.control()->isWideLayout());
    page.resize(500, 700);
    EXPECT_FALSE(page.control()->isWideLayout());

    CompositionWidget composition(LWAppState::instance());
    composition.resize(900, 700);
    composition.show();
    EXPECT_EQ(composition.control()->size(), QSize(900, 700));
    composition.resize(700, 650);
    EXPECT_EQ(composition.control()->size(), QSize(700, 650));
}

}  // namespace
}  // namespace quillon
