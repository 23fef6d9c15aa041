#pragma once
// The hub's header row: a back arrow while the hub can go back, the title in
// the UI language with the other language's title below it (both on one line
// on landscape phones: "Game Hub  游戏中心" or "游戏中心  Game Hub"), the level chip once the progress has loaded (⚡ Lv n 🪙 coins) and
// the music switch. On landscape phones the lesson chip sits in the middle.

#include <QPointer>
#include <QWidget>

namespace quillon {

class HubLessonControl;

class HubHeader : public QWidget {
    Q_OBJECT
public:
    explicit HubHeader(QWidget* parent = nullptr);

    void setCanGoBack(bool on);
    void setLandscape(bool on);
    void setChinese(bool on);
    // The title as drawn: the UI language's, then the other one.
    QString title() const;
    QString subtitle() const;
    // The chip is hidden until the progress has loaded.
    void setLevelChip(bool shown, int level, int coins);
    void setMusicOn(bool on);
    // Placed in the header's middle (landscape phones); none elsewhere.
    void setMiddle(HubLessonControl* chip);

    bool showsLevelChip() const { return chipShown_; }
    QString levelChipText() const;
    bool musicOn() const { return musicOn_; }
    bool landscape() const { return landscape_; }
    QRectF backRect() const;
    QRectF musicRect() const;
    QRectF levelChipRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void backTapped();
    void musicTapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    qreal titleRight() const;
    void placeMiddle();

    bool canGoBack_ = false;
    bool landscape_ = false;
    bool zh_ = false;
    bool chipShown_ = false;
    int level_ = 1;
    int coins_ = 0;
    bool musicOn_ = true;
    QPointer<HubLessonControl> middle_;
};

}  // namespace quillon
