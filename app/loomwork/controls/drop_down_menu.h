#pragma once
// The styled menu of the framework drop-down: a popup list of labels, one
// item per row, filled with the drop-down's fill colour. Choosing an item (a
// click or Return) reports its position and closes the menu; Escape or a
// click outside closes it without a choice.

#include "app/loomwork/theme/text_style.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

namespace quillon {

class DropDownMenu : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QColor fillColor = Qt::white;
        TextStyle textStyle;
        double itemHeight = 48;
        double cornerRadius = 4;
        double startInset = 16;
        double endInset = 16;
        int elevation = 8;
    };

    DropDownMenu(const QStringList& labels, int currentIndex, Look look, QWidget* parent = nullptr);

    QStringList labels() const { return labels_; }
    int highlighted() const { return highlighted_; }
    // The rectangle of item i in the menu's own coordinates.
    QRect itemRect(int index) const;
    // Chooses item i as a click would.
    void choose(int index);

signals:
    void picked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int indexAt(const QPoint& pos) const;
    int shadow() const;

    QStringList labels_;
    int highlighted_;
    Look look_;
};

}  // namespace quillon
