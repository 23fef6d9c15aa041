/*
 * Works out where the parts of the exit question go, paints them, and turns clicks and keys into
 * an answer. The layout is computed afresh from the window size and the texts for each paint and
 * mouse event, so what is drawn and what can be hit agree after a resize. Input ends in finish()
 * with 0 for stay or 1 for confirm. The coroutines at the end open the dialog, wait for that
 * number and hand it to the caller as a bool, true only for 1.
 */
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"

#include "app/custom_code/games/frame/box_decoration.h"
#include "app/custom_code/games/frame/game_exit_texts.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/frame/pausable_game_time.h"
#include "app/custom_code/games/frame/zi_decorations.h"
#include "app/loomwork/localization/lw_localizations.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>

namespace quillon {

namespace {

constexpr double kPad = 24;
constexpr double kCircle = 84;
constexpr double kButtonHeight = 48;
const QColor kAmber = QColor::fromRgba(0xFFFFC107);

// The size is in pixels, not points, so it is in the same unit as the layout constants; a fraction
// is cut off by the int conversion.
QFont font(double px, bool bold) {
    QFont f;
    f.setPixelSize(int(px));
    f.setBold(bold);
    return f;
}
QFont titleFont() { return font(26, true); }
QFont messageFont() { return font(16, false); }
QFont buttonFont() { return font(16, true); }

// Measures with the same wrapping and alignment flags that paintExitDialog draws with, so the
// measured height fits the painted lines. The height of 10000 only leaves room for wrapping; the
// width is what limits the text.
double textHeight(const QFont& f, const QString& text, double width) {
    return QFontMetricsF(f)
        .boundingRect(QRectF(0, 0, width, 10000), Qt::AlignHCenter | Qt::TextWordWrap, text)
        .height();
}

}  // namespace

// Stacks circle, title, message and buttons downwards from the card's top, with y as the running
// edge. The gaps added to y must match those summed in cardHeight, or the bottom padding changes.
// Apart from the two text heights the card takes 24 + 84 + 16 + 10 + 24 + 48 + 24 = 230 pixels.
ExitDialogLayout exitDialogLayout(QSize window, const ExitDialogContent& c) {
    const double w = window.width(), h = window.height();
    const bool wide = w > 1.2 * h;
    // A 1000 x 600 window is wide (1000 > 720), so the card is 400 across; a 390 x 800 one is not,
    // and gets min(460, 350) = 350. The 240 floor wins once the window is narrower than 280.
    const double cardWidth = std::max(240.0, std::min(wide ? 400.0 : 460.0, w - 40));
    const double inner = cardWidth - 2 * kPad;
    const double titleH = textHeight(titleFont(), c.title, inner);
    const double messageH = textHeight(messageFont(), c.message, inner);
    const double cardHeight = kPad + kCircle + 16 + titleH + 10 + messageH + 24 + kButtonHeight + kPad;
    ExitDialogLayout l;
    // The card is centred, but its top never goes above 8, so the title end stays in view when the
    // card is taller than the window.
    l.card = QRectF((w - cardWidth) / 2, std::max(8.0, (h - cardHeight) / 2), cardWidth, cardHeight);
    double y = l.card.top() + kPad;
    l.circle = QRectF(l.card.center().x() - kCircle / 2, y, kCircle, kCircle);
    y += kCircle + 16;
    l.title = QRectF(l.card.left() + kPad, y, inner, titleH);
    y += titleH + 10;
    l.message = QRectF(l.card.left() + kPad, y, inner, messageH);
    y += messageH + 24;
    // Two equal buttons share the inner width with 12 between them: a 400 card has 352 inside, so
    // each button gets 170.
    const double half = (inner - 12) / 2;
    l.stayButton = QRectF(l.card.left() + kPad, y, half, kButtonHeight);
    l.confirmButton = QRectF(l.stayButton.right() + 12, y, half, kButtonHeight);
    return l;
}

// Draws from the back to the front: dim layer, card, circle, texts, buttons. It takes the layout
// as given and measures only the button labels. The save and restore pair gives the caller its
// painter back unchanged.
void paintExitDialog(QPainter& p, QSize window, const ExitDialogLayout& l, const ExitDialogContent& c, int focused) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(QRect(QPoint(0, 0), window), QColor(0, 0, 0, 138));
    paintBoxDecoration(p, l.card, ZiDecorations::celebrationDialog());

    QLinearGradient circle(l.circle.topLeft(), l.circle.bottomRight());
    circle.setColorAt(0, c.accentColor);
    circle.setColorAt(1, kAmber);
    p.setPen(QPen(QColor(255, 255, 255, 120), 3));
    p.setBrush(circle);
    // The inset of 1.5 is half the pen width, which keeps the 3-pixel ring inside the circle's
    // rectangle.
    p.drawEllipse(l.circle.adjusted(1.5, 1.5, -1.5, -1.5));
    p.setFont(font(40, false));
    p.setPen(Qt::white);
    p.drawText(l.circle, Qt::AlignCenter, c.emoji);

    p.setFont(titleFont());
    p.drawText(l.title, Qt::AlignHCenter | Qt::TextWordWrap, c.title);
    p.setFont(messageFont());
    p.setPen(QColor(255, 255, 255, 230));
    p.drawText(l.message, Qt::AlignHCenter | Qt::TextWordWrap, c.message);

    p.setFont(buttonFont());
    const double r = kButtonHeight / 2;
    // Stay: outlined; confirm: filled with the accent colour.
    p.setPen(QPen(Qt::white, focused == 0 ? 3 : 2));
    p.setBrush(QColor(255, 255, 255, focused == 0 ? 40 : 20));
    p.drawRoundedRect(l.stayButton.adjusted(1, 1, -1, -1), r, r);
    // Unlike the title and message, a label does not wrap: it is shortened with an ellipsis to
    // leave 8 pixels at each side, so a 170 button gives it 154.
    p.drawText(l.stayButton, Qt::AlignCenter,
               QFontMetricsF(p.font()).elidedText(c.stayLabel, Qt::ElideRight, l.stayButton.width() - 16));
    p.setPen(focused == 1 ? QPen(Qt::white, 3) : Qt::NoPen);
    p.setBrush(c.accentColor);
    p.drawRoundedRect(l.confirmButton.adjusted(1, 1, -1, -1), r, r);
    // The pen may be NoPen at this point, and text is not drawn with that, so the label needs its
    // own.
    p.setPen(Qt::white);
    p.drawText(l.confirmButton, Qt::AlignCenter,
               QFontMetricsF(p.font()).elidedText(c.confirmLabel, Qt::ElideRight, l.confirmButton.width() - 16));
    p.restore();
}

GameExitDialog::GameExitDialog(QWidget* context, ExitDialogContent content)
    : GameOverlay(context), content_(std::move(content)) {
    setObjectName(QStringLiteral("GameExitDialog"));
    update();
}

// Without keyboard focus -1 is passed and neither button is highlighted, though focused_ keeps its
// choice for later.
void GameExitDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintExitDialog(p, size(), currentLayout(), content_, hasFocus() ? focused_ : -1);
}

// Only remembers which button was hit, -1 for neither. The event is accepted wherever it lands, so
// a press on the dimmed area does not travel on to a parent widget.
void GameExitDialog::mousePressEvent(QMouseEvent* event) {
    const ExitDialogLayout l = currentLayout();
    const QPointF at = event->position();
    pressed_ = l.stayButton.contains(at) ? 0 : l.confirmButton.contains(at) ? 1 : -1;
    event->accept();
}

// Answers only when press and release hit the same button: pressing stay (0) and releasing over
// confirm (1) does nothing. The over >= 0 test is needed because a press and release both outside
// the buttons match as -1. pressed_ is cleared first, so no member is touched after finish().
void GameExitDialog::mouseReleaseEvent(QMouseEvent* event) {
    const ExitDialogLayout l = currentLayout();
    const QPointF at = event->position();
    const int over = l.stayButton.contains(at) ? 0 : l.confirmButton.contains(at) ? 1 : -1;
    const int pressed = pressed_;
    pressed_ = -1;
    event->accept();
    if (over >= 0 && over == pressed) finish(over == 1 ? 1 : 0);
}

// Enter and Space answer with the highlighted button, which is stay until the pupil moves it. Left
// and Right do the same thing, since with two buttons either direction leads to the other one.
void GameExitDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: finish(focused_ == 1 ? 1 : 0); return;
    case Qt::Key_Left:
    case Qt::Key_Right: focusNextPrevChild(true); return;
    default: GameOverlay::keyPressEvent(event);
    }
}

// Qt calls this for Tab and Shift+Tab. Returning true tells it the move was handled, so focus does
// not leave the dialog; focused_ swaps between 0 and 1.
bool GameExitDialog::focusNextPrevChild(bool) {
    focused_ = 1 - focused_;
    update();
    return true;
}

// The texts are taken by value so that they live in the coroutine's frame. The hold lives there
// too, and ends when the coroutine returns with the answer. A null context answers false, which
// means stay.
QCoro::Task<bool> showKidGameExitDialog(QWidget* context, QColor accentColor, QString emoji, QString confirmLabel,
                                        QString message, QString stayLabel, QString title) {
    if (!context) co_return false;
    // A solo game stands still under the question: its clock, its timers and its steps.
    const GameTimeHold hold(context);
    auto* dialog = new GameExitDialog(context, {std::move(accentColor), std::move(emoji), std::move(confirmLabel),
                                                std::move(message), std::move(stayLabel), std::move(title)});
    const int result = co_await waitForOverlay(dialog);
    co_return result == 1;
}

// Picks each text in the language at context, then delegates. Everything needed from t is read
// before the wait, and nothing after it touches t or context.
QCoro::Task<bool> askGameExit(QWidget* context, const GameExitTexts& t) {
    if (!context) co_return false;
    const LWLocalizations loc = localizationsAt(context);
    const auto pick = [&](const QString& en, const QString& zh) { return loc.getVariableText(en, zh); };
    QString confirm = pick(t.confirmEn, t.confirmZh), message = pick(t.messageEn, t.messageZh),
            stay = pick(t.stayEn, t.stayZh), title = pick(t.titleEn, t.titleZh);
    // Named values only: no temporaries live across the await.
    const bool leave = co_await showKidGameExitDialog(context, t.accent, t.emoji, std::move(confirm),
                                                      std::move(message), std::move(stay), std::move(title));
    co_return leave;
}

}  // namespace quillon

#include "moc_game_exit_dialog.cpp"
