#pragma once
// The front of a flash card: each character of the card's word in its own
// square cell with a stroke-order view, the word's tone-marked pinyin with a
// speaker, and the favourite star. While the screen's stroke animation runs
// on the card, the character being written shows its finished strokes and
// the stroke in progress animating alone; characters before it are whole and
// those after it show only their empty cell.
//
// Everything comes in through ZiBoardFaceOptions; setOptions() is a rebuild.
// A press on the star, the pinyin, or (with onCharacterTap) a cell is taken;
// any other press passes to the enclosing card.

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/custom_code/widgets/zi_board_face/card_environment.h"
#include "app/custom_code/widgets/zi_board_face/face_layout.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

namespace quillon {

class HanZiWidget;

struct ZiBoardFaceOptions {
    QList<ZiDataStruct> ziDataList;
    bool showPinyin = false;
    QColor textColor = QColor::fromRgba(0xDD000000);
    bool isFavorite = false;
    std::function<void()> onFavoriteToggle;
    bool isRecordingVideo = false;
    std::function<void(const ZiDataStruct&)> onCharacterTap;
    bool isAnimating = false;
    int animatingCharIndex = -1;
    int animatingStrokeIndex = -1;
    std::function<std::optional<ZiDataStruct>(const ZiDataStruct&, int)> singleStrokeDataBuilder;
    // The stroke in progress has been drawn (the screen moves its animation on).
    std::function<void()> onAnimatedStrokeDone;
};

class ZiBoardWidgetFace : public QWidget {
    Q_OBJECT
public:
    ZiBoardWidgetFace(ZiBoardFaceOptions options, CardEnvironment env, QWidget* parent = nullptr);
    ~ZiBoardWidgetFace() override;

    void setOptions(ZiBoardFaceOptions options);
    const ZiBoardFaceOptions& options() const { return options_; }
    const FaceLayout& faceLayout() const { return layout_; }
    // The pinyin line as shown.
    QString pinyinText() const;
    // The stroke-order views of cell i, bottom first.
    QList<HanZiWidget*> cellViews(int i) const;
    QCoro::Task<void> playPinyin();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Cell;
    enum class Hit { none, star, pinyin, cell };
    Hit hitAt(QPointF p, int* cellIndex) const;
    void rebuildCells();
    void placeCells();
    QString rawPinyin() const;
    bool screenIsWide() const;

    ZiBoardFaceOptions options_;
    CardEnvironment env_;
    FaceLayout layout_;
    QList<Cell*> cells_;
    Hit pressed_ = Hit::none;
    int pressedCell_ = -1;
};

}  // namespace quillon
