#pragma once
// The platform file picker as file selection uses it. The real one is the
// system file dialog (DialogFilePicker); tests give a fake.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillon {

struct PickedFile {
    QString name;                     // without folders
    QString path;                     // where it was picked (empty when the picker gives none)
    std::optional<QByteArray> bytes;  // none when the content could not be read
};

class FilePicker {
public:
    virtual ~FilePicker() = default;
    // Asks for one file or several; with allowedExtensions (without the dot)
    // only those are offered. Reads each file's content. None when cancelled.
    virtual QCoro::Task<std::optional<QList<PickedFile>>> pickFiles(bool multiple,
                                                                    std::optional<QStringList> allowedExtensions) = 0;
};

}  // namespace quillon
