/*
 * Wraps text to the widget's width and cuts it to a number of lines, eliding the last.
 * visibleLines does the wrapping for both heightForWidth and paintEvent, so the measured height
 * and the drawn lines come from the same rule. Nothing is cached: the lines are worked out again
 * from the current text, font and width on each call.
 */
#include "app/custom_code/widgets/batch_oral/batch_elided_text.h"

#include <QPainter>
#include <QTextLayout>

namespace quillon::batch_oral {

BatchElidedText::BatchElidedText(int maxLines, QWidget* parent) : QWidget(parent), maxLines_(maxLines) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void BatchElidedText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    update();
}

// A colour does not alter the wrapping, so a repaint is enough and the layout is left alone.
void BatchElidedText::setColor(const QColor& color) {
    color_ = color;
    update();
}

// Each paragraph gets its own layout, and the line count runs on across paragraphs. A maxLines_ of
// zero or less means no limit.
QStringList BatchElidedText::visibleLines(int width) const {
    QStringList out;
    if (text_.isEmpty() || width <= 0) return out;
    const QFontMetrics fm = fontMetrics();
    const QStringList paragraphs = text_.split(u'\n');
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        QTextLayout layout(paragraphs[p], font());
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            // The width must be set before textLength is read, because it decides how much text
            // the line takes.
            line.setLineWidth(width);
            const QString lineText = paragraphs[p].mid(line.textStart(), line.textLength());
            // With a limit of 3, this branch runs once two lines are stored and builds the third
            // from everything left in the paragraph.
            if (maxLines_ > 0 && out.size() == maxLines_ - 1) {
                // The last allowed line takes the rest of the text, elided.
                QString rest = paragraphs[p].mid(line.textStart());
                const bool more = p + 1 < paragraphs.size();
                // A remainder that fits and ends the text stays whole. If paragraphs follow, " …"
                // is added first, so the cut shows even when this line is short.
                if (more || fm.horizontalAdvance(rest) > width)
                    rest = fm.elidedText(rest + (more ? QStringLiteral(" …") : QString()), Qt::ElideRight, width);
                out.append(rest);
                layout.endLayout();
                return out;
            }
            out.append(lineText);
        }
        layout.endLayout();
        if (paragraphs[p].isEmpty()) out.append(QString());
    }
    return out;
}

int BatchElidedText::heightForWidth(int width) const {
    // Empty text still claims the height of one line.
    return qMax(1, int(visibleLines(width).size())) * fontMetrics().lineSpacing();
}

QSize BatchElidedText::sizeHint() const {
    // The floor of 160 keeps a widget that is still very narrow from asking for a tall column of
    // short lines.
    const int w = qMax(160, width());
    return {w, heightForWidth(w)};
}

void BatchElidedText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(color_.isValid() ? color_ : palette().color(QPalette::WindowText));
    const QFontMetrics fm = fontMetrics();
    // drawText takes the baseline as y, so the first line starts one ascent down to stay inside
    // the widget.
    int y = fm.ascent();
    for (const QString& line : visibleLines(width())) {
        painter.drawText(0, y, line);
        y += fm.lineSpacing();
    }
}

}  // namespace quillon::batch_oral

#include "moc_batch_elided_text.cpp"
