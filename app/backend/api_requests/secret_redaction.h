#pragma once

#include <QString>

namespace quillon {

// The text with every occurrence of the secret (a key or token) and of its
// percent-encoded form masked, for texts that came from elsewhere (a
// service's error message) before they reach a log line or the screen.
QString redactSecret(QString text, const QString& secret);

}  // namespace quillon
