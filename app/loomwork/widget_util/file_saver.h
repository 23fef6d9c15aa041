#pragma once
// The platform file saver: a save-as step in which the user picks the place.
// The app's saver is a non-modal save dialog; tests install a saver of their
// own (setFileSaver) so that no dialog opens.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <vector>

namespace quillon {

// One kind of file the saver knows: its name and its MIME type text.
struct FileSaverMimeType {
    QString name;
    QString type;
};

// The saver's MIME-type list, in order; "other" (empty type) stands for every other kind.
const std::vector<FileSaverMimeType>& fileSaverMimeTypes();

struct SaveAsRequest {
    QByteArray bytes;
    QString extension;  // without the dot; may be empty
    FileSaverMimeType mimeType;
    QString baseName;  // the suggested file name without its extension
};

class FileSaver {
public:
    virtual ~FileSaver() = default;
    // Answers the path written, or an empty text when the user cancelled.
    // Throws std::runtime_error when the file cannot be written.
    virtual QCoro::Task<QString> saveAs(SaveAsRequest request) = 0;
};

// The save dialog of the desktop; the file goes to the chosen path atomically.
class DialogFileSaver : public FileSaver {
public:
    QCoro::Task<QString> saveAs(SaveAsRequest request) override;
};

FileSaver& fileSaver();
// Replaces the app's saver (tests); nullptr restores the dialog.
void setFileSaver(std::shared_ptr<FileSaver> saver);

}  // namespace quillon
