/*
 * Reads a widget tree that is already laid out and reports layout trouble as lines of text,
 * without changing a widget. The checks start from one list of the shown widgets below the root,
 * so the root itself is not judged. Squeezed and cut controls are measured in their parents'
 * coordinates, box by box outwards, while overlapping texts are first brought into the root's
 * coordinates so that they can be compared. The answers hold only for the geometry at the moment
 * of the call.
 */
#include "tests/screens/gallery_checks.h"

#include "app/pages/placeholder/placeholder_page.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextDocument>
#include <QWidget>

namespace quillon::test {

namespace {

bool isScrollViewport(const QWidget* w) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
    return area && area->viewport() == w;
}

bool shownUnder(const QWidget* w, const QWidget* root) { return w->isVisible() && w->isVisibleTo(root); }

QList<const QWidget*> shownWidgets(const QWidget* root) {
    QList<const QWidget*> out;
    for (const QWidget* w : root->findChildren<QWidget*>())
        if (shownUnder(w, root) && !w->isWindow()) out.append(w);
    return out;
}

// What a user reads or operates: buttons, fields, drop-downs and one-line texts.
bool isControl(const QWidget* w) {
    // Scroll bars and the buttons a field draws inside itself belong to their owner.
    if (qobject_cast<const QScrollBar*>(w) || qobject_cast<const QLineEdit*>(w->parentWidget())) return false;
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
        qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    // A label counts only when it has text that cannot wrap; a wrapped or rich text label may be
    // narrower than its text without being squeezed.
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return !label->text().isEmpty() && !label->wordWrap() && label->textFormat() != Qt::RichText;
    return false;
}

// Mark-up is turned into the text a reader sees, so that tags are neither measured by textArea nor
// quoted by describe.
QString plainText(const QLabel* label) {
    const QString t = label->text();
    if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(t))) {
        QTextDocument doc;
        doc.setHtml(t);
        return doc.toPlainText();
    }
    return t;
}

// Where a text widget draws its text, in its own coordinates; empty when it shows none.
QRect textArea(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        const QString text = plainText(label);
        if (text.trimmed().isEmpty()) return {};
        int flags = int(label->alignment());
        if (label->wordWrap()) flags |= Qt::TextWordWrap;
        const QRect box =
            label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        // A text too long for its box gets a rectangle larger than the box, so it is clipped to
        // what the label can paint.
        return QFontMetrics(label->font()).boundingRect(box, flags, text) & label->rect();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        const QString text = button->text();
        if (text.trimmed().isEmpty()) return {};
        const QFontMetrics fm(button->font());
        // A mnemonic's ampersand is not painted, so "&Save" is measured as "Save". The text is
        // taken as centred in the button.
        const QSize s(fm.horizontalAdvance(QString(text).remove(QLatin1Char('&'))), fm.height());
        QRect r(QPoint(0, 0), s);
        r.moveCenter(button->rect().center());
        return r & button->rect();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        if (edit->text().isEmpty() && edit->placeholderText().isEmpty()) return {};
        // The field counts nearly whole, whatever the length of its text: one of 100 x 30 gives an
        // area of 92 x 26.
        return edit->rect().adjusted(4, 2, -4, -2);
    }
    return {};
}

bool related(const QWidget* a, const QWidget* b) { return a->isAncestorOf(b) || b->isAncestorOf(a); }

}  // namespace

QRect shownRect(const QWidget* widget, const QWidget* root) {
    QRect r(widget->mapTo(root, QPoint(0, 0)), widget->size());
    // Clips by each ancestor in turn, the root included; a widget scrolled out of sight ends with
    // an empty rectangle.
    for (const QWidget* p = widget->parentWidget(); p; p = p->parentWidget()) {
        r &= QRect(p->mapTo(root, QPoint(0, 0)), p->size());
        if (p == root) break;
    }
    return r;
}

QStringList placeholderPagesShown(const QWidget* root) {
    QStringList names;
    for (const QWidget* w : shownWidgets(root))
        if (const auto* page = qobject_cast<const PlaceholderPage*>(w)) names << page->pageName();
    return names;
}

QString describe(const QWidget* widget) {
    QString d = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) d += QLatin1Char('#') + widget->objectName();
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) text = plainText(label);
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) text = button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        text = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
    if (!text.isEmpty()) d += QStringLiteral(" \"%1\"").arg(text.left(30).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    return d;
}

QStringList squeezedOrCutControls(const QWidget* root) {
    QStringList findings;
    for (const QWidget* w : shownWidgets(root)) {
        if (!isControl(w)) continue;
        const QSize hint = w->minimumSizeHint();
        const QSizePolicy policy = w->sizePolicy();
        // A minimum set on the widget wins over the size policy, and the policy over the hint. A
        // hint of -1 (none) asks for nothing.
        const int minW = w->minimumWidth() > 0                               ? w->minimumWidth()
                         : policy.horizontalPolicy() == QSizePolicy::Ignored ? 0
                                                                             : hint.width();
        const int minH = w->minimumHeight() > 0                            ? w->minimumHeight()
                         : policy.verticalPolicy() == QSizePolicy::Ignored ? 0
                                                                           : hint.height();
        // One missing pixel is forgiven: with a minimum of 80, a width of 79 passes and 78 is
        // reported.
        if (w->width() + 1 < minW || w->height() + 1 < minH) {
            findings << QStringLiteral("%1 squeezed to %2x%3 (needs %4x%5)")
                            .arg(describe(w))
                            .arg(w->width())
                            .arg(w->height())
                            .arg(minW)
                            .arg(minH);
            continue;
        }
        // Walk out through the boxes that hold it; content that scrolls stops the walk.
        QRect r = w->geometry();
        // At each step r is in the coordinates of p. Moving it by p's position prepares the next
        // box: a control at (10,5) in a box at (100,20) becomes (110,25). The root is still
        // checked before the walk stops.
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            if (isScrollViewport(p)) break;
            if (!p->rect().adjusted(-1, -1, 1, 1).contains(r)) {
                findings << QStringLiteral("%1 at (%2,%3 %4x%5) is cut by %6 (%7x%8)")
                                .arg(describe(w))
                                .arg(r.x())
                                .arg(r.y())
                                .arg(r.width())
                                .arg(r.height())
                                .arg(describe(p))
                                .arg(p->width())
                                .arg(p->height());
                break;
            }
            if (p == root) break;
            r.translate(p->pos());
        }
    }
    return findings;
}

QStringList overlappingTexts(const QWidget* root) {
    struct Text {
        const QWidget* widget;
        QRect area;
    };
    QList<Text> texts;
    for (const QWidget* w : shownWidgets(root)) {
        const QRect own = textArea(w);
        if (own.isEmpty()) continue;
        // Clipping to the shown part keeps a text hidden by scrolling from clashing with what is
        // painted there.
        const QRect area = QRect(w->mapTo(root, own.topLeft()), own.size()) & shownRect(w, root);
        if (area.width() > 2 && area.height() > 2) texts.append({w, area});
    }
    QStringList findings;
    for (int i = 0; i < texts.size(); ++i)
        for (int j = i + 1; j < texts.size(); ++j) {
            // A widget and one nested in it share their space by design, so only unrelated pairs
            // are compared.
            if (related(texts[i].widget, texts[j].widget)) continue;
            const QRect both = texts[i].area & texts[j].area;
            if (both.width() > 2 && both.height() > 2)
                findings << QStringLiteral("%1 overlaps %2").arg(describe(texts[i].widget), describe(texts[j].widget));
        }
    return findings;
}

QStringList classNamePlaceholders(const QWidget* root, const QStringList& notBuiltYet) {
    // The whole text must match: "HomePage" does, while "Page" alone or "Open HomePage" does not.
    static const QRegularExpression className(QStringLiteral("^[A-Z][A-Za-z0-9]*(Widget|Page|Control|Screen|Model)$"));
    QStringList findings;
    for (const QWidget* w : shownWidgets(root)) {
        if (const auto* page = qobject_cast<const PlaceholderPage*>(w)) {
            // The list excuses the page widget alone; labels inside it are visited on their own.
            if (!notBuiltYet.contains(page->pageName()))
                findings << QStringLiteral("placeholder page for %1").arg(page->pageName());
            continue;
        }
        if (const auto* label = qobject_cast<const QLabel*>(w); label && className.match(label->text()).hasMatch())
            findings << QStringLiteral("bare class name %1").arg(describe(w));
    }
    return findings;
}

}  // namespace quillon::test
