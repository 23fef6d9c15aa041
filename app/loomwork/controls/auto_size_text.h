#pragma once
// Self-fitting one-line text: the font shrinks from the style's size in steps
// down to a minimum until the text fits the width; text that still does not
// fit at the minimum is cut with an ellipsis at the end. The text is plain.

#include "app/loomwork/theme/text_style.h"

#include <QColor>
#include <QFont>
#include <QWidget>

namespace quillon {

class AutoSizeText : public QWidget {
    Q_OBJECT
public:
    explicit AutoSizeText(const QString& text = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    // The style's family, size and weight; its colour only when set (otherwise the
    // widget's foreground colour applies).
    void setStyle(const TextStyle& style);
    void setColor(const QColor& color);
    void setMinFontSize(double size);
    void setStepGranularity(double step);
    void setAlignment(Qt::Alignment alignment);

    // The size the text is drawn at for the current width.
    double fittedFontSize() const;
    // The text as drawn (with an ellipsis when cut).
    QString shownText() const;

    // The largest size from maxSize down to minSize in steps of step at which
    // text fits width on one line; minSize when none does.
    static double fitFontSize(const QString& text, const QFont& font, double maxSize, double minSize, double step,
                              double width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont fontAt(double size) const;

    QString text_;
    QFont font_;
    double maxSize_ = 14;
    double minSize_ = 12;
    double step_ = 1;
    QColor color_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};

}  // namespace quillon
