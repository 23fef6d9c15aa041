/*
 * Paints a push button as a raised coloured tile whose glyph and label form one centred group.
 * paintEvent draws shadow, tile, glyph and text itself, without calling the base class, and asks
 * labelLines for the line breaks so that it can measure the widest line before placing the group.
 * The pressed and disabled looks come from the button's own state at paint time.
 */
#include "app/custom_code/widgets/oral_control/oral_action_chip.h"

#include "app/loomwork/controls/material_icons.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace quillon::oral {

namespace {

// The label broken into at most two lines of `width`, the second cut with an ellipsis.
QStringList labelLines(const QString& text, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The second line takes all the text from its start, not only what fits, so elidedText can
        // end it with an ellipsis; the loop then stops, whatever remains.
        if (lines.size() == 1) {
            lines.append(metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

}  // namespace

OralActionChip::OralActionChip(QString glyph, QColor colour, QWidget* parent)
    : QPushButton(parent), glyph_(std::move(glyph)), colour_(colour) {
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(kHeight);
}

void OralActionChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.4);
    // One pixel is kept free on three sides and three below, which leaves room for the shadow
    // drawn 2 lower.
    const QRectF tile = QRectF(rect()).adjusted(1, 1, -1, -3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));  // the raised tile's shadow
    p.drawRoundedRect(tile.translated(0, 2), 10, 10);
    p.setBrush(isDown() ? colour_.darker(115) : colour_);
    p.drawRoundedRect(tile, 10, 10);

    constexpr int kGlyph = 16;
    QFont labelFont = font();
    labelFont.setPixelSize(13);
    labelFont.setWeight(QFont::DemiBold);
    const int glyphWidth = glyph_.isEmpty() ? 0 : kGlyph;
    const int gap = glyph_.isEmpty() ? 0 : 6;
    // On a 160 wide chip with a glyph the tile is 158, so room = 158 - 16 - 16 - 6 = 120. At least
    // 10 is kept, so a tiny chip still has a positive width to wrap in.
    const int room = std::max(10, int(tile.width()) - 16 - glyphWidth - gap);
    const QStringList lines = labelLines(text(), labelFont, room);
    const QFontMetrics metrics(labelFont);
    int labelWidth = 0;
    for (const QString& line : lines) labelWidth = std::max(labelWidth, metrics.horizontalAdvance(line));
    const int left = int(tile.center().x()) - (glyphWidth + gap + labelWidth) / 2;

    p.setPen(Qt::white);
    if (!glyph_.isEmpty())
        MaterialIcons::icon(glyph_).painter(p, QRectF(left, tile.center().y() - kGlyph / 2.0, kGlyph, kGlyph),
                                            Qt::white);
    p.setFont(labelFont);
    const int lineHeight = metrics.height();
    int y = int(tile.center().y()) - lineHeight * int(lines.size()) / 2;
    for (const QString& line : lines) {
        p.drawText(QRect(left + glyphWidth + gap, y, labelWidth, lineHeight), Qt::AlignCenter, line);
        y += lineHeight;
    }
}

}  // namespace quillon::oral
