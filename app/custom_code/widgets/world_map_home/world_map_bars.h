#pragma once
// The world map's still parts around the map: the top bar (the XP pill with
// its bar and coins, the streak pill with the settings icon), the brand
// title, and the daily challenge as a bar across the bottom (portrait
// screens) or a narrow card at the right (landscape screens). They paint
// the values they are given and repaint only when those change.

#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>

namespace quillon {

// What the bars show; the values before the first progress load.
struct WorldMapValues {
    int xpInCurrentLevel = 0;
    int xpForNextLevel = 50;
    int coins = 0;
    int streak = 0;
    int dailyDone = 0;  // 0 to 3
    bool operator==(const WorldMapValues&) const = default;
};

// A font of a pixel size and weight.
QFont worldMapFont(double size, int weight = QFont::Normal);

// The English or Chinese text of a pair, by the language shown at `at`.
QString worldMapText(const QWidget* at, const char16_t* en, const char16_t* zh);

class WorldMapTopBar : public QWidget {
    Q_OBJECT
public:
    WorldMapTopBar(std::function<void()> onOpenSettings, QWidget* parent);

    void setValues(const WorldMapValues& values);
    void setCompact(bool compact);
    const WorldMapValues& values() const { return values_; }
    int pillHeight() const { return compact_ ? 34 : 40; }
    double xpFraction() const;
    QString coinsText() const { return QString::number(values_.coins); }
    QString streakText() const { return QString::number(values_.streak); }
    // The two pills and the settings icon's tap area, in the bar's coordinates.
    QRectF xpPill() const;
    QRectF streakPill() const;
    QRectF settingsArea() const;
    QRectF xpBarTrack() const;
    int barHeight() const { return pillHeight() + 2 * kMargin; }
    static constexpr int kMargin = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<void()> onOpenSettings_;
    WorldMapValues values_;
    bool compact_ = false;
};

class WorldMapBrandTitle : public QWidget {
    Q_OBJECT
public:
    explicit WorldMapBrandTitle(QWidget* parent);
    void setCompact(bool compact);
    static QString text() { return QStringLiteral("marnik"); }
    int titleHeight() const { return compact_ ? 36 : 48; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool compact_ = false;
};

class DailyChallengeCard : public QWidget {
    Q_OBJECT
public:
    enum class Shape { bottomBar, sideCard };

    DailyChallengeCard(Shape shape, std::function<void()> onOpen, QWidget* parent);

    Shape shape() const { return shape_; }
    void setDone(int done);
    void setCompact(bool compact);
    int done() const { return done_; }
    bool isComplete() const { return done_ > 2; }
    // The texts shown, in the language at the card.
    QString emoji() const;
    QString title() const;
    QString subtitle() const;
    QString countText() const;
    double progress() const;
    QSize cardSize(int availableWidth) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void paintBottomBar(QPainter& p);
    void paintSideCard(QPainter& p);

    Shape shape_;
    std::function<void()> onOpen_;
    int done_ = 0;
    bool compact_ = false;
};

}  // namespace quillon
