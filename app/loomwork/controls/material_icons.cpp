/*
 * Paints icons by drawing their names as text in an icon font. The family is looked up once, on
 * first need, and shared by the icons made here; qicon() renders the result of icon() into
 * pixmaps.
 */
#include "app/loomwork/controls/material_icons.h"

#include "app/loomwork/util/debug_log.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>

namespace quillon::MaterialIcons {

namespace {

constexpr char kFamily[] = "Material Icons";
// Where the Debian package puts the font, for systems whose font
// configuration has not picked it up.
constexpr char kFontFile[] = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

QString findFamily() {
    const QString wanted = QString::fromLatin1(kFamily);
    // An installed font is preferred; the file is registered only when the family is unknown.
    if (QFontDatabase::families().contains(wanted)) return wanted;
    const QString file = QString::fromLatin1(kFontFile);
    if (QFile::exists(file)) {
        const int id = QFontDatabase::addApplicationFont(file);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // The list is empty when the file could not be loaded, and the search then ends in the log
        // line below.
        if (!families.isEmpty()) return families.first();
    }
    debugLog(QStringLiteral("Material icons: the icon font is not installed; icons are left blank"));
    return {};
}

}  // namespace

QString fontFamily() {
    // A failed search is remembered too, so it is neither repeated nor logged again.
    static const QString family = findFamily();
    return family;
}

bool available() { return !fontFamily().isEmpty(); }

LWIcon icon(const QString& name, const QColor& color, double size) {
    LWIcon result;
    result.color = color;
    result.size = size;
    // The name is captured by value and the family is looked up at paint time, so making an icon
    // doesn't touch the font database.
    result.painter = [name](QPainter& p, const QRectF& box, const QColor& c) {
        const QString family = fontFamily();
        if (family.isEmpty()) return;
        QFont font(family);
        font.setPixelSize(qMax(1, qRound(box.height())));
        font.setHintingPreference(QFont::PreferNoHinting);
        p.save();
        p.setFont(font);
        p.setPen(c);
        p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, name);
        p.restore();
    };
    return result;
}

QIcon qicon(const QString& name, const QColor& color, int size) {
    QIcon result;
    const LWIcon painted = icon(name, color, size);
    // Two pixmaps serve normal and high-density screens: size 24 gives 24 and 48 pixels a side,
    // while the device pixel ratio keeps the drawing coordinates at 0 to 24.
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(size, size) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        painted.painter(p, QRectF(0, 0, size, size), color);
        // Painting must end before the pixmap is copied into the icon.
        p.end();
        result.addPixmap(pixmap);
    }
    return result;
}

}  // namespace quillon::MaterialIcons
