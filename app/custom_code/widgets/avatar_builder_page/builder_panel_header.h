#pragma once
// The head of the builder's option panel: a card with rounded top corners,
// a grab handle, an arrow (up while the panel is folded, down while open)
// and, while open, the tab bar. A tap on the header outside the tabs folds
// or opens the panel; a vertical drag that ends moving down folds it, one
// that ends moving up opens it, and one that ends at rest changes nothing.

#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace quillon {

class BuilderTabBar : public QWidget {
public:
    struct Tab {
        QString icon;  // rounded Material name
        QString text;
    };
    BuilderTabBar(bool dark, bool compact, QWidget* parent);

    void setTabs(QList<Tab> tabs, int selected);
    void setSelected(int index);
    int selected() const { return selected_; }
    int count() const { return int(tabs_.size()); }
    QRect tabRect(int index) const;
    std::function<void(int)> onSelect;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double tabWidth(int index) const;
    double totalWidth() const;
    void clampScroll();

    bool dark_;
    bool compact_;
    QList<Tab> tabs_;
    int selected_ = 0;
    double scroll_ = 0;
    QPointF pressAt_;
    double pressScroll_ = 0;
    bool dragged_ = false;
};

class BuilderPanelHeader : public QWidget {
public:
    BuilderPanelHeader(bool dark, bool compact, QWidget* parent);

    BuilderTabBar* tabBar() const { return tabBar_; }
    void setCollapsed(bool collapsed);
    bool collapsed() const { return collapsed_; }
    // Told the new folded state after a tap or a fling.
    std::function<void(bool collapsed)> onCollapsedChanged;

    // The end of a vertical drag: a velocity below zero (up) opens, above zero
    // (down) folds, none or zero changes nothing.
    void endDrag(std::optional<double> velocity);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void toggle();
    int handleBlock() const;

    bool dark_;
    bool compact_;
    bool collapsed_ = false;
    BuilderTabBar* tabBar_;
    // The drag's last two points with their times (ms), for the velocity at its end.
    QPointF pressAt_;
    bool dragging_ = false;
    QPointF lastAt_;
    qint64 lastTime_ = 0;
    QPointF prevAt_;
    qint64 prevTime_ = 0;
};

}  // namespace quillon
