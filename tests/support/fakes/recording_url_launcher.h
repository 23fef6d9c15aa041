#pragma once
// A link opener that opens nothing: it keeps the links it was asked to open.

#include "app/services/update_check/url_launcher.h"

#include <QStringList>
#include <QUrl>

namespace quillon::test {

class RecordingLauncher : public UrlLauncher {
public:
    bool canLaunch(const QUrl&) const override { return true; }
    bool launch(const QUrl& url) override {
        launched << url.toString();
        return true;
    }
    QStringList launched;
};

}  // namespace quillon::test
