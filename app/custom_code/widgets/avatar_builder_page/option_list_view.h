#pragma once
// One tab's options, drawn as a column: section labels, colour rows, icon
// tiles, the two big gender choices, shop cards and the shop headers with
// their coin and count badges. The page hands it the entries anew after
// every change; the view lays them out for its width, paints them and calls
// an entry's tap function with the index of the circle, tile or choice hit
// (0 for a card). Every text is painted as plain text.
//
// A tile, circle, choice or card that changes between selected (or worn) and
// not moves to its new look over 150 ms; a change that comes while one is
// under way starts from the look on show.

#include "app/custom_code/widgets/avatar_builder_page/avatar_builder_rules.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

namespace quillon {

struct OptionEntry {
    enum class Kind { label, gap, colours, styles, bigChoices, card, header };
    Kind kind = Kind::gap;
    // The key tests and taps find an entry by ("costume:ninja", "eyeStyle").
    QString key;
    QString text;  // label, header label, card title
    int gap = 0;
    QList<QColor> colours;
    QStringList icons;  // rounded Material names
    QStringList labels;
    int count = 0;
    int selected = -1;
    struct Choice {
        QString emoji;
        QString label;
        bool selected = false;
    };
    QList<Choice> choices;
    // A shop card.
    QString emoji;
    QString subtitle;
    QColor accent;
    int cost = 0;
    CostumeStatus status = CostumeStatus::owned;
    QString badgeEquipped;
    QString badgeEquip;
    // A header's badges.
    int coins = 0;
    std::optional<int> countBadge;
    std::function<void(int index)> onTap;
};

class OptionListView : public QWidget {
public:
    explicit OptionListView(bool dark, QWidget* parent = nullptr);

    void setEntries(QList<OptionEntry> entries);
    const QList<OptionEntry>& entries() const { return entries_; }
    const OptionEntry* entry(const QString& key) const;
    // Where the entry's item `index` is drawn (its card, circle, tile or choice); empty when not shown.
    QRect itemRect(const QString& key, int index = 0) const;
    // Runs the tap of an item as a click on it would.
    bool tapItem(const QString& key, int index = 0);

    static constexpr int kTransitionMs = 150;
    // How far an item shows its selected or worn look as painted now: 0 not, 1 fully.
    double selectionShown(const QString& key, int index = 0) const;
    bool isTransitioning() const { return transition_.state() == QAbstractAnimation::Running; }
    // Takes on the looks a view of the same options shows now, so that a
    // column made anew (a new set of tabs) goes on from them with its next entries.
    void continueFrom(const OptionListView& old);
    // The move to the new looks; tests step it by its current time.
    QVariantAnimation& transition() { return transition_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Placed {
        QRectF box;
        QList<QRectF> items;
    };
    QList<Placed> layoutFor(int width) const;
    void relayout();
    QColor accent() const;
    void paintEntry(QPainter& p, const OptionEntry& e, const Placed& at) const;
    void paintCard(QPainter& p, const OptionEntry& e, const QRectF& box) const;
    void paintHeader(QPainter& p, const OptionEntry& e, const QRectF& box) const;
    // 0 or 1: whether item `item` of an entry is selected (a card: worn).
    static double selectedTarget(const OptionEntry& e, int item);
    static int itemCount(const OptionEntry& e);
    double shown(const OptionEntry& e, int item) const;
    void startTransitions(const QList<OptionEntry>& before);
    void updateTransitioning();

    bool dark_;
    QList<OptionEntry> entries_;
    QList<Placed> placed_;
    int pressedEntry_ = -1;
    int pressedItem_ = -1;
    QPointF pressAt_;
    // Items on their way to a new look, by key and index, with the look they start from.
    QHash<QString, double> from_;
    double progress_ = 1;
    bool continued_ = false;
    QVariantAnimation transition_;
};

}  // namespace quillon
