#pragma once
// The exam screen's layout rules by window size, as pure functions: the
// two-column layout on a window whose shorter side is 600 or more while no
// on-screen keyboard is up, else the stacked layout with the video section's
// height reserved for the answer area.

#include <QSize>

namespace quillon::oral_exam {

// The window's shortest side and its bottom inset (an on-screen keyboard) decide.
bool useTwoColumns(QSize window, int bottomInset);

// The left column's width in the two-column layout: 0.46 of the tab's width
// in landscape, 0.44 in portrait.
double leftColumnWidth(QSizeF tab);

struct StackedVideoInput {
    double tabHeight = 0;
    bool landscape = false;  // of the tab: wider than high
    bool keyboard = false;
    bool answerCollapsed = false;
    bool browsingSearchResults = false;
};
// The video section's height in the stacked layout (when it has a fixed one:
// collapsed or in setup).
double stackedVideoHeight(const StackedVideoInput& in);

// The search view's tablet form: the window's shorter side is 600 or more.
bool isSearchTablet(QSize window);
// The most height the phone's video list of the search results takes, from
// the window height: a factor by case and orientation, at least 120 and at
// most the case's upper bound.
double searchResultsHeightCap(double windowHeight, bool landscape, bool answerCollapsed, bool browsingSearchResults);
// The phone's related list of a channel.
inline constexpr double kRelatedListHeightCap = 280;

}  // namespace quillon::oral_exam
