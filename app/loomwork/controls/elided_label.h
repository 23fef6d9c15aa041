#pragma once
// A one-line label that gives way: it asks for the width of its whole text
// but may be made as narrow as an ellipsis, and then shows as much of the
// text as fits, cut with "…", instead of clipping it mid-letter or pushing
// its neighbours out of the window.

#include <QLabel>

namespace quillon {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // The text as it is drawn at the current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillon
