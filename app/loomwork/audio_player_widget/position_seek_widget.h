#pragma once
// The player card's seek bar: a thin slider without a thumb from 0 to the
// duration in milliseconds. While the user drags, the bar shows the dragged
// position and ignores position events; at the end of the drag it seeks once,
// to the dragged position cut down to whole milliseconds.

#include "app/loomwork/audio_player_widget/loomwork_rounded_rect_slider_track_shape.h"

#include <QColor>
#include <QWidget>

#include <functional>

namespace quillon {

class PositionSeekWidget : public QWidget {
    Q_OBJECT
public:
    using SeekTo = std::function<void(qint64 positionMs)>;

    static constexpr double kTrackHeight = 6;
    static constexpr double kOverlayRadius = 12;
    static constexpr QRgb kOverlayColor = 0x2057636C;

    PositionSeekWidget(qint64 positionMs, qint64 durationMs, SeekTo seekTo, const QColor& activeColor,
                       const QColor& inactiveColor, QWidget* parent = nullptr);

    // Rebuilt with new options: the shown position follows unless a drag runs.
    void setPosition(qint64 positionMs);
    void setDuration(qint64 durationMs);
    void setColors(const QColor& active, const QColor& inactive);

    qint64 visibleValue() const { return visibleValue_; }
    bool dragging() const { return dragging_; }
    qint64 durationMs() const { return durationMs_; }
    // The shown position as a share of the duration (0 when the duration is 0).
    double percent() const;
    // The slider's range end and value, in milliseconds.
    double sliderMax() const { return double(durationMs_); }
    double sliderValue() const;

    // The slider's change steps (mouse input runs through these).
    void onChangeStart();
    void onChanged(double value);
    void onChangeEnd();

    // The slider value under x.
    double valueAt(double x) const;
    SliderTrackTheme trackTheme() const;
    double thumbCentreX() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    qint64 positionMs_;
    qint64 durationMs_;
    SeekTo seekTo_;
    QColor active_;
    QColor inactive_;
    qint64 visibleValue_;
    bool dragging_ = false;
};

}  // namespace quillon
