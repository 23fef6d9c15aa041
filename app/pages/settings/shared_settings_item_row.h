#pragma once
// One settings row: an icon, a title with an optional subtitle under it and
// an optional trailing control, on a framed box (secondary background, a thin
// border in the alternate colour at half opacity, corners of radius 12).
// Only a row with an onTap action is tappable.

#include "app/loomwork/controls/lw_icon.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

namespace quillon {

class SharedSettingsItemRow : public QWidget {
    Q_OBJECT
public:
    SharedSettingsItemRow(LWIcon icon, QString title, std::optional<QString> subtitle, QWidget* trailing,
                          std::function<void()> onTap, std::optional<QColor> iconColor, QWidget* parent = nullptr);

    QString title() const { return title_; }
    std::optional<QString> subtitle() const { return subtitle_; }
    QWidget* trailing() const { return trailing_; }
    bool isTappable() const { return bool(onTap_); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    LWIcon icon_;
    QString title_;
    std::optional<QString> subtitle_;
    QWidget* trailing_;
    std::function<void()> onTap_;
    std::optional<QColor> iconColor_;
};

}  // namespace quillon
