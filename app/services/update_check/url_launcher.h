#pragma once
// Opens links in an outside application (the browser).

#include <QUrl>

namespace quillon {

class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual bool canLaunch(const QUrl& url) const = 0;
    virtual bool launch(const QUrl& url) = 0;
};

}  // namespace quillon
