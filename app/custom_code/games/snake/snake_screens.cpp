// SnakeGameControl's screens as one: which layout and painting the rules'
// phase shows, over the backdrop drawn once per size and palette. Each
// screen lies in its own file (snake_<screen>_screen.cpp); what they draw
// with is in snake_drawing.h.

#include "app/custom_code/games/snake/snake_game_control.h"

#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/snake/snake_drawing.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace quillon {

using namespace snake_draw;

SnakeGameControl::Layout SnakeGameControl::layoutFor(QSizeF size) const {
    const Screen s = screen();
    switch (s) {
    case Screen::setup: return setupLayout(size);
    case Screen::gameOver: return endLayout(size);
    case Screen::spectating: return spectateLayout(size);
    case Screen::playing:
    case Screen::levelUp:
    case Screen::waiting:
    case Screen::countdown: break;
    }
    Layout l = playLayout(size, landscapePhoneNow());
    l.screen = s;
    return l;
}

void SnakeGameControl::paintScreen(QPainter& p) {
    const Layout l = layout();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const SnakePalette& palette = rules_->palette();
    switch (l.screen) {
    case Screen::playing:
        paintBackdrop(p, palette.header, palette.bg1, false, l.board);
        paintPlaying(p, l);
        return;
    case Screen::spectating:
        paintBackdrop(p, palette.header, palette.bg1, false, l.board);
        paintSpectating(p, l);
        return;
    case Screen::setup:
    case Screen::levelUp:
    case Screen::gameOver:
    case Screen::waiting:
    case Screen::countdown: break;
    }
    paintBackdrop(p, palette.bg1, QColor(0xFF24243E), true, QRectF());
    switch (l.screen) {
    case Screen::setup: paintSetup(p, l); break;
    case Screen::levelUp: paintLevelUp(p); break;
    case Screen::gameOver: paintGameOver(p, l); break;
    case Screen::waiting: paintWaiting(p); break;
    case Screen::countdown: paintCountdown(p); break;
    case Screen::playing:
    case Screen::spectating: break;
    }
}

QRegion SnakeGameControl::frameRegion(QSize viewSize) {
    const QRegion all(0, 0, viewSize.width(), viewSize.height());
    const Layout l = layout();
    QString key = QStringList{num(int(l.screen)), num(viewSize.width()), num(viewSize.height()), text(u"en", u"zh")}
                      .join(u';');
    bool moving = false;
    switch (l.screen) {
    case Screen::setup: moving = modeChange_.isAnimating() || difficultyChange_.isAnimating(); break;
    case Screen::levelUp: moving = levelPop_.isAnimating(); break;
    case Screen::gameOver: moving = endTexts().waiting; break;  // the waiting line's spinner
    case Screen::waiting: moving = true; break;                 // the spinner
    case Screen::countdown: break;
    case Screen::playing: moving = true; break;  // the sparkles twinkle all over it
    case Screen::spectating: key += spectateStillKey(l); break;
    }
    // The board's moving items, where they stood at the last frame and where
    // they stand, as one box: a clip of many small boxes costs the raster
    // engine more than it saves (its copies and fills leave their fast paths).
    QRect moved;
    if (SnakeEngine* engine = rules_->engine(); engine && l.screen == Screen::spectating) {
        const QRectF reach = engine->boardRegion().boundingRect();
        moved = reach.translated(l.board.topLeft()).toAlignedRect().adjusted(-1, -1, 1, 1) & l.board.toAlignedRect();
    }
    // The frame after a move settles is painted whole too, so that it shows the end of the move.
    const bool settling = frameMoved_;
    frameMoved_ = moving;
    if (key != frameKey_ || moving || settling) {
        frameKey_ = key;
        return all;
    }
    return QRegion(moved);
}

void SnakeGameControl::paintBackdrop(QPainter& p, const QColor& top, const QColor& bottom, bool diagonal,
                                     const QRectF& board) {
    // Drawn once per size, palette and board, opaque, so each frame copies it.
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(std::max(1, int(std::ceil(width() * dpr))), std::max(1, int(std::ceil(height() * dpr))));
    const QString key = QStringList{num(pixels.width()), num(pixels.height()), QString::number(dpr), top.name(),
                                    bottom.name(),       num(diagonal),        rectKey(board)}
                            .join(u';');
    if (key != backdropKey_) {
        backdropKey_ = key;
        backdrop_ = QImage(pixels, QImage::Format_RGB32);
        backdrop_.setDevicePixelRatio(dpr);
        QPainter b(&backdrop_);
        QLinearGradient bg(0, 0, diagonal ? width() : 0, height());
        bg.setColorAt(0, top);
        if (diagonal) bg.setColorAt(0.5, QColor(0xFF302B63));
        bg.setColorAt(1, bottom);
        b.fillRect(QRectF(0, 0, width(), height()), bg);
        if (!board.isEmpty()) {
            b.setRenderHint(QPainter::Antialiasing);
            QPainterPath frame;
            frame.addRoundedRect(board, 8, 8);
            b.fillPath(frame, QColor(0, 0, 0, 60));
            b.setPen(QPen(QColor(255, 255, 255, 40), 1));
            b.drawPath(frame);
        }
    }
    p.drawImage(QPointF(0, 0), backdrop_);
}

}  // namespace quillon
