#pragma once
// One choice of the settings screen's pickers: a leading icon or emoji, a
// title with an optional subtitle under it, and a mark on the chosen line.
// As a card (the voice sheet) the chosen line is tinted with the accent
// colour, framed in it and marked with a check circle; the change of
// highlight animates over 150 ms. The line's text stays set (title and
// subtitle) for accessibility and tests; it is painted by the line itself.

#include "app/loomwork/controls/lw_icon.h"

#include <QPushButton>

class QVariantAnimation;

namespace quillon {

class PickerLine : public QPushButton {
    Q_OBJECT
public:
    struct Look {
        LWIcon icon;    // the leading glyph, or
        QString emoji;  // an emoji in its place
        double emojiPoints = 20;
        bool card = false;
        QColor accent;
        QColor text;
        QColor secondaryText;
        QColor border;      // thin border of an unchosen card
        QColor markedIcon;  // icon colour of the chosen line (plain lines)
        QColor idleIcon;    // and of the others
    };

    PickerLine(Look look, const QString& title, const QString& subtitle, bool marked, QWidget* parent = nullptr);

    bool isMarked() const { return marked_; }
    void setMarked(bool marked);
    QString title() const { return title_; }
    QString subtitle() const { return subtitle_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
    QString title_;
    QString subtitle_;
    bool marked_ = false;
    double highlight_ = 0;  // 0 unchosen .. 1 chosen
    QVariantAnimation* animation_ = nullptr;
};

}  // namespace quillon
