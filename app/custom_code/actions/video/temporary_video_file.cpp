#include "app/custom_code/actions/video/temporary_video_file.h"

#include "app/backend/gemini/picked_file_registry.h"

#include <QFile>

namespace quillon {

TemporaryVideoFile::TemporaryVideoFile(TemporaryVideoFile&& other) noexcept
    : path_(std::move(other.path_)), registry_(other.registry_), registered_(other.registered_) {
    other.path_.clear();
    other.registered_ = false;
}

TemporaryVideoFile::~TemporaryVideoFile() {
    if (path_.isEmpty()) return;
    // The registry knows files by their canonical path, which needs the file:
    // leave the registry first.
    if (registered_) registry_->remove(path_);
    deleteSafely(path_);
}

void TemporaryVideoFile::registerForUpload() { registered_ = registry_ && registry_->add(path_); }

void TemporaryVideoFile::deleteSafely(const QString& path) {
    if (!path.isEmpty() && QFile::exists(path)) QFile::remove(path);
}

}  // namespace quillon
