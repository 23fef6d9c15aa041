#pragma once
// A pill-shaped action of the composition screens: an icon, a white label
// and a colour. A chip without an action is disabled and drawn at 40 %
// opacity; a click on an enabled chip runs its action.

#include <QColor>
#include <QIcon>
#include <QString>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace quillon {

class CompActionChip : public QWidget {
    Q_OBJECT
public:
    CompActionChip(QIcon icon, QColor color, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const { return label_; }
    // No action: disabled.
    void setAction(std::function<void()> action);
    bool hasAction() const { return static_cast<bool>(action_); }
    QColor color() const { return color_; }
    // The background as painted: the colour, or 40 % of it when disabled.
    QColor backgroundColor() const;
    // The background on screen: it follows backgroundColor() over kFadeMs.
    QColor paintedColor() const { return painted_; }

    static constexpr int kFadeMs = 200;

    QSize sizeHint() const override { return {96, 40}; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QIcon icon_;
    QColor color_;
    QString label_;
    std::function<void()> action_;
    QColor painted_;
    QVariantAnimation* fade_ = nullptr;
};

}  // namespace quillon
