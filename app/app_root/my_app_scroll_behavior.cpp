#include "app/app_root/my_app_scroll_behavior.h"

#include <QAbstractItemView>
#include <QScrollArea>
#include <QScroller>

namespace quillon {

void MyAppScrollBehavior::apply(QWidget* page) {
    if (!page) return;
    auto grab = [](QAbstractScrollArea* area) {
        QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
        QScroller::grabGesture(area->viewport(), QScroller::TouchGesture);
    };
    for (auto* view : page->findChildren<QAbstractItemView*>()) grab(view);
    for (auto* area : page->findChildren<QScrollArea*>()) grab(area);
}

}  // namespace quillon
