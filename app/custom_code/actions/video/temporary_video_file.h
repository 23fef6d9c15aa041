#pragma once
// A downloaded video in the temporary folder, owned by one generation: while
// it lives the file may be sent to the AI (it is in the picked-file registry
// once registered); when it goes, the file leaves the registry and the disk,
// whatever way the owner ends (a result, nothing, or an error).

#include <QString>

#include <utility>

namespace quillon {

class PickedFileRegistry;

class TemporaryVideoFile {
public:
    // `registry` none: the file is never registered (so it never leaves the device).
    TemporaryVideoFile(QString path, PickedFileRegistry* registry) : path_(std::move(path)), registry_(registry) {}
    ~TemporaryVideoFile();
    TemporaryVideoFile(TemporaryVideoFile&& other) noexcept;
    TemporaryVideoFile& operator=(TemporaryVideoFile&&) = delete;
    TemporaryVideoFile(const TemporaryVideoFile&) = delete;
    TemporaryVideoFile& operator=(const TemporaryVideoFile&) = delete;

    const QString& path() const { return path_; }
    // Lets the AI call read the file.
    void registerForUpload();

    // Deletes a file if it exists; never fails.
    static void deleteSafely(const QString& path);

private:
    QString path_;
    PickedFileRegistry* registry_ = nullptr;
    bool registered_ = false;
};

}  // namespace quillon
