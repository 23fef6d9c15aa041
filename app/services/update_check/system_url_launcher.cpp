/*
 * Hands links to the desktop's URL handler, accepting those that are valid and have a scheme.
 */
#include "app/services/update_check/system_url_launcher.h"

#include <QDesktopServices>

namespace quillon {

bool SystemUrlLauncher::canLaunch(const QUrl& url) const { return url.isValid() && !url.scheme().isEmpty(); }

bool SystemUrlLauncher::launch(const QUrl& url) { return QDesktopServices::openUrl(url); }

}  // namespace quillon
