#pragma once
// The assessment edition's portrait and landscape homes: a header card with
// the app's icon, welcome, title and a settings button, the grid of the three
// feature cards (Oral Practice, Composition, Oral Test) and the quick tip;
// in landscape the compact header and the tip share a narrow left column
// and the panda banner stands over the grid. The area's shape decides:
// landscape when it is more than 1.2 times as wide as it is high.
//
// It opens nothing by itself: the features, the settings button and the
// banner run the feature keys its host gives it.

#include <QImage>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <functional>

class QScrollArea;

namespace quillon {

class LWAppState;

// One feature card: its title pair, the colour of its shadow, its picture and its feature key.
struct FeatureInfo {
    QString titleEn;
    QString titleZh;
    QColor color;
    QString imageAsset;
    QString featureKey;
};

class HomeHeaderCard : public QWidget {
    Q_OBJECT
public:
    HomeHeaderCard(bool compact, std::function<void()> onSettings, QWidget* parent);
    bool compact() const { return compact_; }
    int cardHeight() const { return compact_ ? 72 : 108; }
    QRectF settingsArea() const;
    QString welcome() const;
    QString subtitle() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool compact_;
    std::function<void()> onSettings_;
    QImage icon_;
};

class HomeQuickTipCard : public QWidget {
    Q_OBJECT
public:
    HomeQuickTipCard(std::function<QString()> tip, QWidget* parent);
    QString tip() const { return tip_ ? tip_() : QString(); }
    QString heading() const;
    int heightFor(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<QString()> tip_;
};

class HomeFeatureCard : public QWidget {
    Q_OBJECT
public:
    HomeFeatureCard(FeatureInfo info, std::function<void()> onTap, QWidget* parent);
    const FeatureInfo& info() const { return info_; }
    QString title() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    FeatureInfo info_;
    std::function<void()> onTap_;
    QImage picture_;
};

class AssessmentHome : public QWidget {
    Q_OBJECT
public:
    struct Host {
        const LWAppState* appState = nullptr;
        // Runs a feature key ("Oral", "Composition", "OralAnswerTest", "Settings", "MyWorld").
        std::function<void(const QString& key)> navigate;
        // The chosen tip's text, in the language of the moment.
        std::function<QString()> tip;
        // The panda banner of the landscape home; empty: none.
        std::function<QWidget*(bool compact, std::function<void()> onTap, QWidget* parent)> makeBanner;
    };

    AssessmentHome(Host host, QWidget* parent = nullptr);

    static QList<FeatureInfo> buildFeatures();
    bool isLandscape() const { return landscape_; }
    // The grid's columns and the width : height of its cards.
    int featureColumns() const { return columns_; }
    double cardRatio() const { return ratio_; }
    bool gridCompact() const { return landscape_; }
    static double cardRatioFor(bool compact, int columns);
    // Landscape when the area is more than 1.2 times as wide as it is high.
    static bool isLandscapeArea(QSize size);
    QList<HomeFeatureCard*> featureCards() const { return cards_; }
    HomeHeaderCard* header() const { return header_.data(); }
    HomeQuickTipCard* quickTip() const { return tip_.data(); }
    QWidget* banner() const { return banner_; }
    QString featuresHeading() const;
    void rebuild();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void build();
    void layoutPortrait();
    void layoutLandscape();
    int gridHeight(int width, int columns, double ratio, int spacing) const;
    void placeGrid(int left, int top, int width, int columns, double ratio, int spacing);

    Host host_;
    bool landscape_ = false;
    bool built_ = false;
    bool builtLandscape_ = false;
    int columns_ = 2;
    double ratio_ = 1.3;
    QPointer<QScrollArea> scroll_;
    QWidget* page_ = nullptr;  // what scrolls (portrait) or the grid's box (landscape)
    // In portrait these lie on the scrolling page and go with it.
    QPointer<QWidget> headingBox_;
    QPointer<HomeHeaderCard> header_;
    QPointer<HomeQuickTipCard> tip_;
    QList<HomeFeatureCard*> cards_;
    QPointer<QWidget> banner_;
};

}  // namespace quillon
