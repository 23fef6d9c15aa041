#pragma once
// The avatar's six colour lists, indexed by the configuration's colour
// fields: the builder's colour rows show them in this order, so colour i of
// a row is the entry the painter draws for index i.

#include <QList>
#include <QRgb>

namespace quillon::avatar_palettes {

inline const QList<QRgb>& skin() {
    static const QList<QRgb> c{0xFFFFF3E0, 0xFFFFE0B2, 0xFFFFCC80, 0xFFC8966C, 0xFFA0724A, 0xFF7B5A3E};
    return c;
}
inline const QList<QRgb>& hair() {
    static const QList<QRgb> c{0xFF1A1A2E, 0xFF5C4033, 0xFFA0522D, 0xFFD4A574, 0xFFE74C3C, 0xFF6C5CE7, 0xFF0984E3};
    return c;
}
inline const QList<QRgb>& eye() {
    static const QList<QRgb> c{0xFF2D3436, 0xFF6B4226, 0xFF2E86C1, 0xFF27AE60, 0xFF8E44AD};
    return c;
}
inline const QList<QRgb>& top() {
    static const QList<QRgb> c{0xFFE74C3C, 0xFF3498DB, 0xFF2ECC71, 0xFFF39C12,
                               0xFF9B59B6, 0xFFE91E63, 0xFF1ABC9C, 0xFFF5F5F5};
    return c;
}
inline const QList<QRgb>& bottom() {
    static const QList<QRgb> c{0xFF2C3E50, 0xFF34495E, 0xFF5D6D7E, 0xFF1A5276, 0xFFD4AC6E, 0xFFE91E63};
    return c;
}
inline const QList<QRgb>& shoe() {
    static const QList<QRgb> c{0xFF2C3E50, 0xFFE74C3C, 0xFF3498DB, 0xFFF5F5F5, 0xFFF39C12};
    return c;
}

}  // namespace quillon::avatar_palettes
