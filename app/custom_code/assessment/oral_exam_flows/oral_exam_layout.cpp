/*
 * Turns window and tab measurements into sizes by fixed rules and keeps no state, so equal input
 * gives an equal answer. useTwoColumns picks the arrangement; leftColumnWidth serves the one form
 * and stackedVideoHeight the other.
 */
#include "app/custom_code/assessment/oral_exam_flows/oral_exam_layout.h"

#include <algorithm>

namespace quillon::oral_exam {

bool useTwoColumns(QSize window, int bottomInset) {
    return std::min(window.width(), window.height()) >= 600 && bottomInset == 0;
}

double leftColumnWidth(QSizeF tab) { return tab.width() * (tab.width() > tab.height() ? 0.46 : 0.44); }

double stackedVideoHeight(const StackedVideoInput& in) {
    const double h = in.tabHeight;
    if (in.answerCollapsed) return std::clamp(h - 36, 120.0, 4000.0);
    double reserve = 0;
    if (!in.browsingSearchResults)
        reserve = !in.keyboard ? 220 : (in.landscape ? 120 : 160);
    else
        reserve = in.keyboard ? 56 : (in.landscape ? 90 : 120);
    const double minimum = in.keyboard ? 84 : 140;
    // Portrait, no keyboard, no results shown: a height of 600 gives min(380, 330) = 330, 400
    // gives min(180, 220) = 180, and 300 leaves only 80, so 140 is returned.
    if (h - reserve < minimum) return minimum;
    const double fraction =
        in.landscape ? (in.browsingSearchResults ? 0.62 : 0.34) : (in.browsingSearchResults ? 0.70 : 0.55);
    return std::min(h - reserve, h * fraction);
}

bool isSearchTablet(QSize window) { return std::min(window.width(), window.height()) >= 600; }

double searchResultsHeightCap(double windowHeight, bool landscape, bool answerCollapsed, bool browsingSearchResults) {
    double factor = landscape ? 0.18 : 0.28;
    double bound = 220;
    if (answerCollapsed) {
        factor = landscape ? 0.6 : 0.72;
        bound = landscape ? 720 : 980;
    } else if (browsingSearchResults) {
        factor = landscape ? 0.34 : 0.5;
        bound = 420;
    }
    // By default an 800 high portrait window gives 224, cut to 220.
    return std::clamp(windowHeight * factor, 120.0, bound);
}

}  // namespace quillon::oral_exam
