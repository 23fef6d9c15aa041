#pragma once
// The update offer, laid over the whole window above a dimming barrier:
// the versions, the release notes when there are any, and the actions
// "Later", ".deb" / ".rpm" when those links exist, and the main download
// ("AppImage" beside a .deb or .rpm link, "Download" otherwise). Every
// action closes the offer; the link actions then open their link. A click on
// the barrier or Escape closes it too. All texts from the manifest are plain.

#include "app/services/update_check/update_manifest.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;

namespace quillon {

class UpdateDialog : public QWidget {
    Q_OBJECT
public:
    using OpenLink = std::function<void(const QString& link)>;

    // host: the window (or page) the offer covers.
    UpdateDialog(QWidget* host, const QString& currentVersion, const UpdateManifestEntry& latest, OpenLink openLink);

    // The action labels, left to right.
    QStringList actionLabels() const;
    QPushButton* action(const QString& label) const;
    QWidget* panel() const { return panel_; }

    // Closes the offer (gone from view at once, deleted a moment later).
    void dismiss();
    bool isDismissed() const { return dismissed_; }

    static constexpr QRgb kBlue = 0xFF2196F3;

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addAction(const QString& label, const QString& link, bool filled);
    void place();

    QWidget* panel_;
    QWidget* actions_;
    QList<QPushButton*> buttons_;
    OpenLink openLink_;
    bool dismissed_ = false;
};

}  // namespace quillon
