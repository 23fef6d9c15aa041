#pragma once
// Plain text wrapped over at most a given number of lines, the rest cut off
// with an ellipsis (0 lines: no limit). Texts from peers are never rich text.

#include <QWidget>

namespace quillon::batch_oral {

class BatchElidedText : public QWidget {
    Q_OBJECT
public:
    explicit BatchElidedText(int maxLines = 0, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    void setColor(const QColor& color);
    // The lines shown at a width, the last one elided when the text is cut.
    QStringList visibleLines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {40, fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
    int maxLines_;
    QColor color_;
};

}  // namespace quillon::batch_oral
