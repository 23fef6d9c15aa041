#pragma once
// One card of the character board: a raised tile holding, from top to
// bottom, the character's tone-marked pinyin, its stroke-order view (grid,
// radical in coral red, animated when the record's switch is on) and a
// speaker button, each in a band of its own so that neither the pinyin nor
// the speaker covers the character. A tap on the tile outside the button,
// and on the view when the view does not take it, reports onTap.

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/components/zi_board/zi_board_environment.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace quillon {

class HanZiWidget;
class LoomworkIconButton;

class ZiBoardCard : public QWidget {
    Q_OBJECT
public:
    ZiBoardCard(ZiDataStruct record, int side, const ZiBoardEnvironment& env, std::function<void()> onTap,
                QWidget* parent = nullptr);

    // Shows another record, or the same one after its switch changed, at a side of s.
    void showRecord(const ZiDataStruct& record, int side);

    const ZiDataStruct& record() const { return record_; }
    HanZiWidget* view() const { return view_; }
    QLabel* pinyinLabel() const { return pinyin_; }
    LoomworkIconButton* speakerButton() const { return speaker_; }

    static constexpr int kPadding = 10;
    static constexpr int kPinyinBand = 28;
    static constexpr int kSpeakerBand = 34;
    static constexpr int kGap = 4;
    static QSize tileSize(int side) {
        return {side + 2 * kPadding, side + 2 * kPadding + kPinyinBand + kSpeakerBand + 2 * kGap};
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    HanZiWidgetOptions viewOptions() const;
    void place();

    ZiDataStruct record_;
    int side_;
    const ZiBoardEnvironment& env_;
    std::function<void()> onTap_;
    HanZiWidget* view_ = nullptr;
    QLabel* pinyin_ = nullptr;
    LoomworkIconButton* speaker_ = nullptr;
    bool pressed_ = false;
};

}  // namespace quillon
