#include "app/custom_code/widgets/batch_oral/batch_student.h"

namespace quillon::batch_oral {

QString displayNameOf(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A final "." followed by at least one character that is not a ".".
    if (dot < 0 || dot == fileName.size() - 1) return fileName;
    const QString base = fileName.left(dot);
    return base.isEmpty() ? fileName : base;
}

QString BatchStudent::displayName() const { return displayNameOf(fileName); }

}  // namespace quillon::batch_oral
