/*
 * Cross-fades a field from the option it leaves to the one it takes, and paints options at any
 * strength between the two looks. A choice stores only the old key and the clock's time; shown
 * works out a strength from that record at each paint, and the painting functions take it as
 * chosen. The caller keeps the current key itself and passes it in each time.
 */
#include "app/custom_code/games/frame/flight_setup_chooser.h"

#include "app/custom_code/games/frame/frame_clock.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace quillon {

namespace {

constexpr double kFadeMs = 180;
// A frame's grace past the fade, so that its last step is painted.
constexpr long long kRepaintMs = 200;

}  // namespace

SetupChooser::SetupChooser(const FrameClock* frames, int fields) : frames_(frames), fades_(size_t(std::max(0, fields))) {}

long long SetupChooser::now() const { return frames_ ? frames_->nowMs() : 0; }

bool SetupChooser::choose(int field, const QString& current, const QString& key) {
    if (current == key || field < 0 || size_t(field) >= fades_.size()) return false;
    // Choosing again during a fade starts a new one from current, so an option still fading out
    // from the earlier choice drops to 0 at once.
    fades_[size_t(field)] = {current, now()};
    return true;
}

double SetupChooser::shown(int field, const QString& key, const QString& current) const {
    if (field < 0 || size_t(field) >= fades_.size()) return key == current ? 1 : 0;
    const Fade& f = fades_[size_t(field)];
    // 45 ms after a choice t is 0.25: the new option shows 0.25, the old one 0.75.
    const double t = std::clamp(double(now() - f.atMs) / kFadeMs, 0.0, 1.0);
    if (key == current) return t;
    if (key == f.from) return 1 - t;
    return 0;
}

bool SetupChooser::fading() const {
    const long long at = now();
    return std::any_of(fades_.begin(), fades_.end(), [at](const Fade& f) { return at - f.atMs <= kRepaintMs; });
}

QColor blendColour(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t), float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t), float(a.alphaF() * (1 - t) + b.alphaF() * t));
}

void paintSetupOption(QPainter& p, const QRectF& r, double chosen, double radius, const SetupOptionLook& look) {
    // The pen straddles its path, so the box moves in by half the border: at a width of 2 it is
    // inset by 1 and the border stays within r.
    const double w = 1 + look.borderGrowth * chosen;
    p.setPen(QPen(blendColour(look.border, kSetupGreen, chosen), w));
    p.setBrush(blendColour(look.fill, look.chosenFill, chosen));
    p.drawRoundedRect(r.adjusted(w / 2, w / 2, -w / 2, -w / 2), radius, radius);
}

void paintChosenMark(QPainter& p, QPointF c, double chosen) {
    if (chosen <= 0) return;
    p.setPen(Qt::NoPen);
    // Starts from the same green at zero alpha, so only the opacity changes during the fade.
    p.setBrush(blendColour(QColor(0x4C, 0xAF, 0x50, 0), kSetupGreen, chosen));
    p.drawEllipse(c, 11, 11);
    p.setPen(QPen(blendColour(QColor(255, 255, 255, 0), Qt::white, chosen), 2.2, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.drawPolyline(QPolygonF({c + QPointF(-5, 0), c + QPointF(-1.5, 4), c + QPointF(5.5, -4)}));
}

}  // namespace quillon
