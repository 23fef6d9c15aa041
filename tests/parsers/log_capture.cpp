/*
 * Takes over Qt's message handler while a capture lives, collects each message in the current
 * object's list, and puts the earlier handler back at the end.
 */
#include "tests/parsers/log_capture.h"

namespace quillon::test {

LogCapture* LogCapture::current_ = nullptr;

LogCapture::LogCapture() : previous_(qInstallMessageHandler(&LogCapture::handler)) { current_ = this; }

LogCapture::~LogCapture() {
    current_ = nullptr;
    qInstallMessageHandler(previous_);
}

bool LogCapture::hasOneLineStartingWith(const QString& prefix) const {
    return lines_.size() == 1 && lines_.front().startsWith(prefix);
}

// Qt accepts only a plain function here, so the object is reached through the static pointer.
void LogCapture::handler(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (current_) current_->lines_ << message;
}

}  // namespace quillon::test
