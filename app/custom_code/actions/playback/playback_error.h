#pragma once
// The one error the playback layer raises inside itself: a missing or
// unreadable asset, a player or speech engine that failed. The public
// playback operations catch it, log it and go on; it never reaches a screen.

#include <QString>

#include <stdexcept>

namespace quillon {

class PlaybackError : public std::runtime_error {
public:
    explicit PlaybackError(const QString& message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromStdString(what()); }
};

}  // namespace quillon
