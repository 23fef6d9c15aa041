#pragma once
// The page a room quiz screen stands on: a title bar in the room screen's
// colour, with a back arrow that closes the page, over the quiz screen.

#include "app/pages/shells/page_frame.h"

#include <QColor>
#include <QString>

class QLabel;
class QToolButton;

namespace quillon {

class RoomQuizPage : public PageFrame {
    Q_OBJECT
public:
    // The page owns `body`.
    RoomQuizPage(const QString& title, const QColor& bar, QWidget* body, QWidget* parent = nullptr);

    QWidget* body() const { return body_; }
    QString titleText() const;
    QToolButton* backButton() const { return back_; }

private:
    QWidget* body_;
    QLabel* title_ = nullptr;
    QToolButton* back_ = nullptr;
};

}  // namespace quillon
