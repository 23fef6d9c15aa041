#pragma once
// The accessory pictures' disk cache: one folder holding the last manifest
// read whole ("manifest.json") and every downloaded picture under its
// relative path. Nothing in it expires. Files are written whole or not at
// all, so a cut-off write never leaves half a picture behind.

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillon {

class AccessoryImageCache {
public:
    // An empty folder: "accessory_images" in the app's cache folder.
    explicit AccessoryImageCache(QString folder = {}) : folder_(std::move(folder)) {}

    // Makes sure the folder exists (with any missing parents); false when it cannot be made.
    bool initCache();
    const QString& folder() const { return folder_; }

    std::optional<QString> readString() const;
    bool writeString(const QString& text);
    // For a clean relative path (see cleanRelativePath); none when the file does not exist.
    std::optional<QByteArray> readBytes(const QString& cleanPath) const;
    // Creates missing parent folders.
    bool writeBytes(const QString& cleanPath, const QByteArray& bytes);

private:
    QString folder_;
    bool ready_ = false;
};

}  // namespace quillon
