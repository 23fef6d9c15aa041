#pragma once
// A small pill with a short text: white or coloured text on a filled or
// tinted rounded background. Painted, so making many is cheap.

#include <QColor>
#include <QWidget>

namespace quillon::batch_oral {

class BatchBadge : public QWidget {
    Q_OBJECT
public:
    explicit BatchBadge(QWidget* parent = nullptr);

    // A filled pill: white text on the colour.
    void setFilled(const QString& text, const QColor& colour);
    // A tinted pill: text in the colour on a light tint of it.
    void setTinted(const QString& text, const QColor& colour);
    QString text() const { return text_; }
    QColor colour() const { return colour_; }
    bool isTinted() const { return tinted_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void set(const QString& text, const QColor& colour, bool tinted);

    QString text_;
    QColor colour_;
    bool tinted_ = false;
};

}  // namespace quillon::batch_oral
