/*
 * Turns a small edit of an avatar configuration into a painted picture and measures single pixels
 * of it. A Change edits a default AvatarConfig in make, paint draws the result over kGround, and
 * checkProbes runs that path afresh for each probe before it compares one pixel with the expected
 * colour. The colour mixers give the expected values for translucent ink, coverage judges pixels
 * that a shape covers in part, and traceOf returns the painter's recorded steps in place of the
 * picture.
 */
#pragma once
// Painting a configuration onto a green ground no drawing uses and probing
// its pixels: the helpers of the avatar painter's tests.

#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"

#include <QImage>
#include <QPainter>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace quillon::avatar_test {

using Change = std::function<void(AvatarConfig&)>;

inline const QColor kGround = QColor::fromRgb(0x10, 0xF0, 0x10);  // a green no drawing uses

inline QColor skin(qint64 i = 1) { return avatarPaletteColour(AvatarPalette::Skin, i); }
inline QColor hair(qint64 i) { return avatarPaletteColour(AvatarPalette::Hair, i); }
inline QColor eye(qint64 i) { return avatarPaletteColour(AvatarPalette::Eye, i); }
inline QColor top(qint64 i) { return avatarPaletteColour(AvatarPalette::Top, i); }
inline QColor bottom(qint64 i) { return avatarPaletteColour(AvatarPalette::Bottom, i); }
inline QColor shoe(qint64 i) { return avatarPaletteColour(AvatarPalette::Shoe, i); }
inline QColor darker(const QColor& c, double t) { return ChibiPainter::_darker(c, t); }
inline QColor lighter(const QColor& c, double t) { return ChibiPainter::_lighter(c, t); }
inline QColor argb(QRgb v) { return QColor::fromRgba(v); }

// src drawn over an opaque dst.
inline QColor over(const QColor& src, const QColor& dst) {
    // The result is built without an alpha and so is opaque. A src alpha of 180 gives a of about
    // 0.706, so roughly 29% of dst shows through.
    const double a = src.alphaF();
    return QColor::fromRgbF(float(src.redF() * a + dst.redF() * (1 - a)), float(src.greenF() * a + dst.greenF() * (1 - a)),
                            float(src.blueF() * a + dst.blueF() * (1 - a)));
}

inline AvatarConfig wearing(AvatarConfig::AccessoryMap accessories, const std::optional<QString>& costume = std::nullopt,
                            const std::optional<QString>& character = std::nullopt) {
    return AvatarConfig(costume, character, std::move(accessories));
}

inline AvatarConfig make(const Change& change) {
    AvatarConfig c;
    // Calling an empty std::function throws, so {} can stand for the default configuration.
    if (change) change(c);
    return c;
}

inline QImage paint(const AvatarConfig& config, QSize size = QSize(200, 280), bool shadow = true,
                    const AccessoryImageSource* images = nullptr) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(kGround);
    QPainter p(&image);
    ChibiPainter(config, shadow, images).paint(p, QSizeF(size));
    return image;
}

inline int distance(const QColor& a, const QColor& b) {
    // The largest channel difference, with alpha left out: (10, 20, 30) against (12, 20, 25) gives
    // 5.
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

inline std::string describe(const QColor& c) { return c.name(QColor::HexArgb).toStdString(); }

struct Probe {
    const char* what;
    Change config;
    int x, y;
    QColor expected;
};

inline void checkProbes(const std::vector<Probe>& probes) {
    for (const Probe& probe : probes) {
        const QImage image = paint(make(probe.config));
        const QColor got = image.pixelColor(probe.x, probe.y);
        // Curved edges leave a level or so of coverage here and there.
        EXPECT_LE(distance(got, probe.expected), 3)
            << probe.what << " at (" << probe.x << ", " << probe.y << "): got " << describe(got) << ", expected "
            << describe(probe.expected);
    }
}

// How far the pixel lies from `from` toward `to` (0 none, 1 all the way).
inline double coverage(const QColor& pixel, const QColor& from, const QColor& to) {
    // The pixel is projected onto the line between the two colours, so channels that differ more
    // weigh more. Going from (0, 0, 0) to (1, 0.5, 0), a pixel of (0.5, 0.25, 0) gives 0.625 /
    // 1.25 = 0.5. The result is not clamped to 0 to 1.
    double num = 0, den = 0;
    for (const auto& [p, f, t] : {std::tuple{pixel.redF(), from.redF(), to.redF()},
                                  std::tuple{pixel.greenF(), from.greenF(), to.greenF()},
                                  std::tuple{pixel.blueF(), from.blueF(), to.blueF()}}) {
        num += (p - f) * (t - f);
        den += (t - f) * (t - f);
    }
    // Equal colours leave no direction to measure along and count as fully covered.
    return den == 0 ? 1 : num / den;
}

inline Change girl(Change more = {}) {
    // The closure outlives this call, so it holds its own copy of more. That runs after the gender
    // is set and can still override it.
    return [more](AvatarConfig& c) {
        c.gender = 1;
        if (more) more(c);
    };
}

inline QStringList traceOf(const AvatarConfig& config, bool shadow = true, const AccessoryImageSource* images = nullptr) {
    QImage image(200, 280, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QStringList trace;
    ChibiPainter(config, shadow, images).paint(p, QSizeF(200, 280), &trace);
    return trace;
}

inline QStringList split(const char* names) { return QString::fromLatin1(names).split(QLatin1Char(' ')); }

}  // namespace quillon::avatar_test
