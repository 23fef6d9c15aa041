/*
 * Paints a picture square near the widget's right edge with an optional speech bubble to its left,
 * and reports left-button releases inside the square. The setters store state and schedule a
 * repaint; paintEvent then works out the layout afresh from pictureRect. The tap test and the
 * built-in picture's size use the same rectangle, so drawing and hit area stay together. The
 * picture falls back from the set pose to the built-in panda and then to an emoji, and
 * pictureSource must test this in the same order as paintEvent.
 */
#include "app/pages/card/game/game_hub/hub_mascot_corner.h"

#include "app/loomwork/theme/loomwork_theme.h"
#include "app/custom_code/games/mascot/panda_pose_pictures.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace quillon {

namespace {

// One flag for every corner in the process. Changing it schedules no repaint, so a corner on
// screen follows at its next paint.
bool builtInAvailable = true;

// The text laid out in at most two lines of the width, the second cut with an ellipsis.
QStringList twoLines(const QString& text, const QFont& font, qreal width) {
    QTextLayout layout(text, font);
    QStringList lines;
    layout.beginLayout();
    int consumed = 0;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // The second line takes all the text from its start to the end, not just what the layout
        // put on it. Only then can elidedText see that something is left over and add the
        // ellipsis.
        if (lines.size() == 1) {
            const QString rest = text.mid(line.textStart()).trimmed();
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
            consumed = int(text.size());
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    Q_UNUSED(consumed);
    return lines;
}

}  // namespace

void HubMascotCorner::setBuiltInPictureAvailable(bool on) { builtInAvailable = on; }

HubMascotCorner::HubMascotCorner(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("mascotCorner")); }

void HubMascotCorner::setLandscape(bool on) {
    if (on == landscape_) return;
    landscape_ = on;
    // sizeHint depends on the orientation, so the parent's layout has to ask for it again.
    updateGeometry();
    update();
}

void HubMascotCorner::setPicture(const QPixmap& pose, const QString& poseName) {
    pose_ = pose;
    poseName_ = poseName;
    update();
}

void HubMascotCorner::setBubble(bool shown, const QString& text) {
    bubble_ = shown;
    text_ = text;
    update();
}

QString HubMascotCorner::pictureKey() const {
    return QStringLiteral("phone-floating-") + (landscape_ ? u'l' : u'p') + u'-' + poseName_;
}

QPixmap HubMascotCorner::builtIn() const {
    if (!builtInAvailable) return {};
    const qreal ratio = devicePixelRatioF();
    const int side = int(pictureRect().width());
    // Rendered again only when the side or the screen's pixel ratio changes. A side of 80 at ratio
    // 2 asks for 160 pixels, and marking the pixmap with ratio 2 makes it draw 80 wide again.
    if (builtIn_.isNull() || builtInSide_ != side || !qFuzzyCompare(builtIn_.devicePixelRatio(), ratio)) {
        builtIn_ = QPixmap::fromImage(pandaPoseImage(PandaPose::neutral, qMax(1, qRound(side * ratio))));
        builtIn_.setDevicePixelRatio(ratio);
        builtInSide_ = side;
    }
    return builtIn_;
}

QString HubMascotCorner::pictureSource() const {
    if (!pose_.isNull()) return QStringLiteral("pose");
    return builtIn().isNull() ? QStringLiteral("emoji") : QStringLiteral("builtIn");
}

QSize HubMascotCorner::sizeHint() const { return landscape_ ? QSize(240, 68) : QSize(280, 92); }

QRectF HubMascotCorner::pictureRect() const {
    // At the hinted portrait size of 280 by 92, the square is 80 wide and starts at x 196, y 6.
    const qreal side = landscape_ ? 58 : 80;
    return QRectF(width() - side - 4, (height() - side) / 2.0, side, side);
}

void HubMascotCorner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pic = pictureRect();
    if (!pose_.isNull()) {
        // A pose may have any size and is scaled into the square; the panda below is already
        // rendered for it and needs only a position.
        p.drawPixmap(pic, pose_, QRectF(pose_.rect()));
    } else if (const QPixmap panda = builtIn(); !panda.isNull()) {
        p.drawPixmap(pic.topLeft(), panda);
    } else {
        QFont f = font();
        f.setPixelSize(int(pic.height() * 0.7));
        p.setFont(f);
        p.drawText(pic, Qt::AlignCenter, QStringLiteral("🐼"));
    }
    if (!bubble_ || text_.isEmpty()) return;
    const bool dark = LoomworkTheme::isDarkAt(this);
    QFont f = font();
    f.setPixelSize(landscape_ ? 12 : 13);
    // With the picture at x 196 the bubble may be 178 wide and its text 158. The floor of 40 still
    // leaves the text 20 in a very narrow corner.
    const qreal maxWidth = qMax(40.0, pic.left() - 18);
    const QStringList lines = twoLines(text_, f, maxWidth - 20);
    const QFontMetricsF fm(f);
    qreal textWidth = 0;
    for (const QString& l : lines) textWidth = qMax(textWidth, fm.horizontalAdvance(l));
    const qreal h = lines.size() * fm.lineSpacing() + 14;
    const QRectF bubble(pic.left() - 10 - (textWidth + 20), pic.center().y() - h / 2, textWidth + 20, h);
    QPainterPath path;
    path.addRoundedRect(bubble, 12, 12);
    QPainterPath tail;
    // The tail starts 1 inside the bubble so that the two shapes overlap and united gives a single
    // outline with no line between them.
    tail.moveTo(bubble.right() - 1, bubble.center().y() - 6);
    tail.lineTo(bubble.right() + 9, bubble.center().y());
    tail.lineTo(bubble.right() - 1, bubble.center().y() + 6);
    tail.closeSubpath();
    path = path.united(tail);
    p.setPen(QPen(dark ? QColor(96, 125, 139) : QColor(207, 216, 220), 1));
    p.setBrush(dark ? QColor(55, 71, 79) : QColor(255, 255, 255));
    p.drawPath(path);
    p.setFont(f);
    p.setPen(dark ? QColor(236, 239, 241) : QColor(38, 50, 56));
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QRectF(bubble.left() + 10, bubble.top() + 7 + i * fm.lineSpacing(), textWidth + 2, fm.lineSpacing()),
                   Qt::AlignLeft | Qt::AlignVCenter, lines.at(i));
}

void HubMascotCorner::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && pictureRect().contains(event->position())) emit pictureTapped();
}

}  // namespace quillon

#include "moc_hub_mascot_corner.cpp"
