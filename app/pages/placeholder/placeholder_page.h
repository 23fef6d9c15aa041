#pragma once
// A plain page standing for a page that is not built yet: it shows the name
// of the route that opened it. pageName() is the page it stands for
// ("PrivacyPageWidget"), so that callers can tell which page a route shows.

#include <QString>
#include <QWidget>

namespace quillon {

class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    PlaceholderPage(const QString& routeName, const QString& pageName, QWidget* parent = nullptr);

    QString routeName() const { return routeName_; }
    QString pageName() const { return pageName_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString routeName_;
    QString pageName_;
};

}  // namespace quillon
