#pragma once
// The lesson picker: a modal sheet rising from the window's bottom, at most
// 60 % of its height, with a drag handle, the header "📖 Select Lesson" and
// the level code in a tag, and one row per lesson of the level (its number,
// its text, "Lesson n", a check mark on the current lesson). A tap on a row
// ends the sheet with the row's index; a tap outside, Escape or dragging
// the sheet down ends it with -1 and changes nothing.

#include "app/custom_code/games/frame/game_overlay.h"

#include <QStringList>

class QScrollArea;

namespace quillon {

class LessonPickerSheet : public GameOverlay {
    Q_OBJECT
public:
    LessonPickerSheet(QWidget* context, QStringList lessons, QString current, QString level);

    const QStringList& lessons() const { return lessons_; }
    // The sheet panel and row i's place in the sheet's own coordinates (for taps).
    QRect panelRect() const;
    QRect rowRect(int i) const;
    void chooseRow(int i);

    static constexpr int kRowHeight = 64;

protected:
    void dismiss() override { finish(-1); }
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QStringList lessons_;
    QString current_;
    QString level_;
    QScrollArea* scroll_ = nullptr;
    QWidget* list_ = nullptr;
    qreal dragStart_ = -1;
    qreal dragOffset_ = 0;
};

}  // namespace quillon
