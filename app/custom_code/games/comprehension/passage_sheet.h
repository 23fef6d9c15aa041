#pragma once
// The passage again, over the questions: a sheet from the bottom of the
// window that opens at 75 % of its height and is dragged by its top between
// 40 % and 95 %, with the title, a close button, the passage (scrolling) and
// "Back to Questions". Both buttons and Escape close it; a press beside it
// does nothing. The game's clock runs on while it is open.

#include "app/custom_code/games/frame/game_overlay.h"

#include <QPointer>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace quillon {

class PassageSheet : public GameOverlay {
    Q_OBJECT
public:
    static constexpr double kOpenShare = 0.75;
    static constexpr double kMinShare = 0.40;
    static constexpr double kMaxShare = 0.95;

    PassageSheet(QWidget* context, const QString& title, const QString& text, const QString& backLabel,
                 bool dark);

    double share() const { return share_; }
    void setShare(double share);
    QRect sheetRect() const;
    QRect handleRect() const;
    QPushButton* backButton() const { return back_; }
    QToolButton* closeButton() const { return close_; }
    QLabel* textLabel() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void place();

    double share_ = kOpenShare;
    bool dark_ = false;
    bool dragging_ = false;
    double dragOffset_ = 0;
    QWidget* panel_ = nullptr;
    QLabel* title_ = nullptr;
    QToolButton* close_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* text_ = nullptr;
    QPushButton* back_ = nullptr;
};

}  // namespace quillon
