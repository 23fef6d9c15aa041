#pragma once
// The one question a pupil is asked before leaving a game early. It carries
// no text of its own: the caller gives the title, message, both button
// labels, an emoji and an accent colour. The stay button (and Escape, the
// system back action) answers false, the confirm button true; a press on the
// dimmed area outside the card does nothing.
//
// The card's layout and look are functions of the texts and the window size
// (exitDialogLayout, paintExitDialog), so tests probe them without a window.

#include "app/custom_code/games/frame/game_overlay.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QRectF>
#include <QString>

namespace quillon {

struct GameExitTexts;

struct ExitDialogContent {
    QColor accentColor;
    QString emoji;
    QString confirmLabel;
    QString message;
    QString stayLabel;
    QString title;
};

// Rectangles in window coordinates.
struct ExitDialogLayout {
    QRectF card, circle, title, message, stayButton, confirmButton;
};

ExitDialogLayout exitDialogLayout(QSize window, const ExitDialogContent& content);
// Paints the dim layer and the card; focused is 0 for stay, 1 for confirm, -1 for none.
void paintExitDialog(QPainter& painter, QSize window, const ExitDialogLayout& layout, const ExitDialogContent& content,
                     int focused);

class GameExitDialog : public GameOverlay {
    Q_OBJECT
public:
    GameExitDialog(QWidget* context, ExitDialogContent content);
    const ExitDialogContent& content() const { return content_; }
    ExitDialogLayout currentLayout() const { return exitDialogLayout(size(), content_); }

protected:
    void dismiss() override { finish(0); }
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    ExitDialogContent content_;
    int focused_ = 0;
    int pressed_ = -1;
};

// Shows the question over the window of context and answers whether the
// pupil chose to leave. A solo game's time stands still while it is open.
QCoro::Task<bool> showKidGameExitDialog(QWidget* context, QColor accentColor, QString emoji, QString confirmLabel,
                                        QString message, QString stayLabel, QString title);
// The question with a game's own texts, in the language shown at context.
QCoro::Task<bool> askGameExit(QWidget* context, const GameExitTexts& texts);

}  // namespace quillon
