#pragma once
// The reader's word card: a long press on a character shows, near it, the
// longest known word that starts there (four, three, two characters, else
// the character alone; the translation map decides what is a word), its
// pinyin, its English and a speaker that moves the recording to the pressed
// character. The card floats over the whole window on a transparent layer;
// a press anywhere on the layer closes the card and is taken by it. A card
// closes after five seconds (its own timer never closes a later card), on
// the next long press, or when the reader goes.

#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <memory>

namespace quillon {

class TimerSource;

class WordTooltipCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 220;

    WordTooltipCard(QString word, QString pinyin, QString translation, bool dark, QWidget* parent);
    const QString& word() const { return word_; }
    const QString& pinyin() const { return pinyin_; }
    const QString& translation() const { return translation_; }
    QRectF speakerRect() const;
    // The translation as shown: at most two lines, the second cut with an ellipsis.
    QStringList translationLines() const;

signals:
    void speakerTapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString word_, pinyin_, translation_;
    bool dark_;
};

class WordTooltip : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDismissAfter{5000};

    // host: the widget the card floats over (the reader's window).
    WordTooltip(std::shared_ptr<TimerSource> timers, QObject* parent = nullptr);
    ~WordTooltip() override;

    static QString findCompoundAt(const QString& text, int position, const QHash<QString, QString>& translations);
    // The card's top-left for a cell at `cell` (host coordinates) in a host of the width.
    static QPointF placement(const QRectF& cell, double hostWidth);

    // Shows the card for the character at the text position; false (and any
    // card closed) when there is nothing to show.
    bool show(QWidget* host, const QRectF& cellInHost, int position, const QString& text,
              const QHash<QString, QString>& pinyin, const QHash<QString, QString>& translations, bool dark);
    void dismiss();
    WordTooltipCard* card() const { return card_; }
    QWidget* layer() const { return layer_; }

signals:
    // The speaker of the card for this text position.
    void speakerTapped(int position);

private:
    std::shared_ptr<TimerSource> timers_;
    QPointer<QWidget> layer_;
    QPointer<WordTooltipCard> card_;
    std::unique_ptr<QObject> timer_;
};

}  // namespace quillon
