#pragma once
// The system's handler for links (QDesktopServices).

#include "app/services/update_check/url_launcher.h"

namespace quillon {

class SystemUrlLauncher : public UrlLauncher {
public:
    bool canLaunch(const QUrl& url) const override;
    bool launch(const QUrl& url) override;
};

}  // namespace quillon
