/*
 * Keeps standard icons in a static map: the first request for a pixmap asks the application style,
 * later ones reuse it.
 */
#include "app/custom_code/widgets/batch_oral/batch_icons.h"

#include <QApplication>
#include <QHash>

namespace quillon::batch_oral {

const QIcon& batchIcon(QStyle::StandardPixmap which) {
    static QHash<int, QIcon> cache;
    auto it = cache.find(int(which));
    if (it == cache.end()) it = cache.insert(int(which), QApplication::style()->standardIcon(which));
    return *it;
}

}  // namespace quillon::batch_oral
