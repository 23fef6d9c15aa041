#pragma once
// The floating mascot's place on a screen. Until the mascot's drawing comes,
// this is an empty corner: it keeps the size and margin the screen asks for,
// stands at the bottom-right corner of its parent inset by the margin, tells
// the given mascot service which page it stands on, and lets clicks through so it
// never covers a control. tap() runs the screen's tap callback, as a tap on
// the mascot will.

#include "app/custom_code/games/mascot/mascot_buddy_service.h"

#include <QMargins>
#include <QWidget>

#include <functional>

namespace quillon {

class MascotBuddyWidget : public QWidget {
public:
    // `service` none: no mascot is told the page (the corner stays empty).
    MascotBuddyWidget(int size, QMargins margin, std::function<void()> onTap, PandaPageContext context, QWidget* parent,
                      MascotBuddyService* service);

    int mascotSize() const { return size_; }
    PandaPageContext pageContext() const { return context_; }
    void tap();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void placeInCorner();

    int size_;
    QMargins margin_;
    std::function<void()> onTap_;
    PandaPageContext context_;
    MascotBuddyService* service_;
};

}  // namespace quillon
