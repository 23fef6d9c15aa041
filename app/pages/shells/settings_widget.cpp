/*
 * Hosts the settings screen in a page shell and lays a round back button over it while the page
 * can be popped. PageShell calls decorate() at the end of a rebuild, but during the base
 * constructor that call does not reach this class, so the button comes with a later rebuild, such
 * as the one after the first frame.
 */
#include "app/pages/shells/settings_widget.h"

#include "app/loomwork/controls/material_icons.h"
#include "app/pages/settings/setting_control.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>

namespace quillon {

namespace {
// The 40 x 40 back button: RGB 4B39EF, radius 20, a white back arrow of 24, a soft shadow of its colour.
class RoundBackButton : public QAbstractButton {
public:
    explicit RoundBackButton(QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(48, 48);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c(0x4B, 0x39, 0xEF);
        QColor shadow = c;
        shadow.setAlphaF(0.3);
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        p.drawEllipse(QRectF(4, 7, 40, 40));
        p.setBrush(c);
        p.drawEllipse(QRectF(4, 4, 40, 40));
        MaterialIcons::icon(QStringLiteral("arrow_back")).painter(p, QRectF(12, 12, 24, 24), Qt::white);
    }
};
}  // namespace

SettingsWidget::SettingsWidget(const SettingsServices& services, QWidget* parent)
    : PageShell(
          QStringLiteral("SettingsWidget"), Back::popOne,
          [services](QWidget* p, QSize s, std::function<void()>) {
              // The back action is not passed on, since this page draws the button and calls
              // goBack() itself.
              return new SettingControl(services, double(s.width()), double(s.height()), p);
          },
          parent) {}

void SettingsWidget::decorate(bool canPop) {
    if (!canPop) {
        if (backButton_) backButton_->deleteLater();
        return;
    }
    if (!backButton_) {
        backButton_ = new RoundBackButton(this);
        backButton_->setObjectName(QStringLiteral("settingsBack"));
        connect(backButton_, &QAbstractButton::clicked, this, [this] { goBack(); });
    }
    // The circle starts 4 inside the button, hence the corrections: at a width of 400 the button
    // stands at x 340, its circle spans 344 to 384, and 16 remain to the edge.
    backButton_->move(width() - 16 - 44, 16 - 4);
    // A control made anew in this rebuild would otherwise lie over the button.
    backButton_->raise();
    backButton_->show();
}

void SettingsWidget::resizeEvent(QResizeEvent* event) {
    PageShell::resizeEvent(event);
    if (backButton_) backButton_->move(width() - 16 - 44, 16 - 4);
}

}  // namespace quillon

#include "moc_settings_widget.cpp"
