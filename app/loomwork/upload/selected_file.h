#pragma once
// One file the user picked: a unique upload name, its whole content and its
// name as picked (without folders).

#include <QByteArray>
#include <QString>

namespace quillon {

struct SelectedFile {
    QString storagePath;
    QByteArray bytes;
    QString originalFilename;
};

}  // namespace quillon
