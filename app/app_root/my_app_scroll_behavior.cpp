/*
 * Marks a page with a dynamic property and gives its scroll areas a left-button drag gesture:
 * those present now directly, and later ones through a single application-wide event filter that
 * looks for the mark. Both ways end in the same grab, which leaves out text that can be selected
 * or edited.
 */
#include "app/app_root/my_app_scroll_behavior.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QScroller>
#include <QTextEdit>

namespace quillon {

namespace {

constexpr const char* kPageMark = "quillonDragScrollPage";

bool insideMarkedPage(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (w->property(kPageMark).toBool()) return true;
    return false;
}

void grab(QAbstractScrollArea* area) {
    if (!MyAppScrollBehavior::scrollsByDrag(area)) return;
    QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
}

// Grabs the drag for scroll areas made inside a marked page after it was wrapped.
class LateAreas : public QObject {
public:
    static void installOnce() {
        // One filter serves all pages and belongs to the application. Before an application exists
        // nothing is created, and a later call tries again.
        static LateAreas* filter = nullptr;
        if (filter || !qApp) return;
        filter = new LateAreas(qApp);
        qApp->installEventFilter(filter);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt polishes a widget before it is first shown, when it normally already sits under its
        // page.
        if (event->type() == QEvent::Polish)
            if (auto* area = qobject_cast<QAbstractScrollArea*>(watched); area && insideMarkedPage(area)) grab(area);
        return false;
    }

private:
    using QObject::QObject;
};

}  // namespace

bool MyAppScrollBehavior::scrollsByDrag(const QAbstractScrollArea* area) {
    // Either flag is enough, so read-only text that can be selected by mouse keeps its drags.
    if (const auto* edit = qobject_cast<const QTextEdit*>(area))
        return !(edit->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextEditable));
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(area))
        return !(edit->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextEditable));
    return true;
}

void MyAppScrollBehavior::apply(QWidget* page) {
    if (!page) return;
    page->setProperty(kPageMark, true);
    LateAreas::installOnce();
    for (auto* area : page->findChildren<QAbstractScrollArea*>()) grab(area);
}

}  // namespace quillon
