#pragma once
// The app's scroll behaviour: lists and pages scroll by touch and by mouse
// drag alike. Applied to every routed page: its scroll areas now and the ones
// it makes later (a home entry's page, a list filled in afterwards). Text
// that can be selected or edited keeps mouse drags for selecting.
//
// One drag gesture serves both: a touch that no widget takes arrives as the
// same left-button drag (grabbing the touch gesture as well would replace the
// mouse one, since a viewport has one scroll gesture).

class QAbstractScrollArea;
class QWidget;

namespace quillon {

class MyAppScrollBehavior {
public:
    static void apply(QWidget* page);
    // Whether the area scrolls by dragging (it does unless it holds selectable text).
    static bool scrollsByDrag(const QAbstractScrollArea* area);
};

}  // namespace quillon
