#pragma once
// The app's scroll behaviour: lists and pages scroll by touch and by mouse
// drag alike. Applied to every routed page's scroll areas (text editors keep
// mouse drags for selecting text).

class QWidget;

namespace quillon {

class MyAppScrollBehavior {
public:
    static void apply(QWidget* page);
};

}  // namespace quillon
