/*
 * Builds the update offer as a child widget covering its host, with a dimmed background and a
 * centred panel. The constructor fills the panel from the manifest entry, adds the buttons and
 * then places everything; later host resizes arrive through an event filter and place it again.
 * Buttons, Escape and presses outside the panel all end in dismiss(), which acts once and leads to
 * the widget's deletion. A link is passed to the callback only after that.
 */
#include "app/services/update_check/update_dialog.h"

#include "app/loomwork/controls/lw_icon_view.h"
#include "app/loomwork/controls/lw_shape.h"
#include "app/loomwork/controls/stock_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

namespace {

// The dialog's card: a white rounded panel.
class DialogPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintShape(p, QRectF(rect()), LWCornerRadii::all(28), Qt::white, nullptr);
    }
};

// The plain format matters for manifest texts: QLabel's default would render text that looks like
// HTML as rich text.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(0x1D, 0x1B, 0x20));
    label->setPalette(pal);
    return label;
}

// Returns the font with a new weight; a pixel size of 0 keeps the size it had.
QFont weighted(QFont f, QFont::Weight w, int pixelSize = 0) {
    f.setWeight(w);
    if (pixelSize > 0) f.setPixelSize(pixelSize);
    return f;
}

QWidget* versionRow(const QString& caption, const QString& version, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);
    QLabel* c = plainLabel(caption, row);
    c->setFont(weighted(c->font(), QFont::Medium));
    QLabel* v = plainLabel(version, row);
    v->setObjectName(QStringLiteral("versionValue"));
    v->setFont(weighted(v->font(), QFont::Bold));
    QPalette pal = v->palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgba(UpdateDialog::kBlue));
    v->setPalette(pal);
    layout->addWidget(c);
    layout->addWidget(v);
    layout->addStretch(1);
    return row;
}

}  // namespace

UpdateDialog::UpdateDialog(QWidget* host, const QString& currentVersion, const UpdateManifestEntry& latest,
                           OpenLink openLink)
    : QWidget(host), openLink_(std::move(openLink)) {
    setObjectName(QStringLiteral("updateDialog"));
    // Makes close() schedule the deletion of the dialog, so no owner has to delete it after
    // dismiss().
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    panel_ = new DialogPanel(this);
    panel_->setObjectName(QStringLiteral("updateDialogPanel"));
    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(0);

    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(8);
    titleRow->addWidget(new LWIconView(StockIcons::systemUpdate(QColor::fromRgba(kBlue), 24), panel_));
    QLabel* title = plainLabel(QStringLiteral("Update Available"), panel_);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(weighted(title->font(), QFont::Normal, 22));
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    layout->addLayout(titleRow);
    layout->addSpacing(16);

    layout->addWidget(plainLabel(QStringLiteral("A new version is available."), panel_));
    layout->addSpacing(12);
    layout->addWidget(versionRow(QStringLiteral("Current version:"), currentVersion, panel_));
    layout->addWidget(versionRow(QStringLiteral("Latest version:"), latest.version, panel_));
    // Empty notes leave out the heading and its spacing too, not just the text.
    if (!latest.releaseNotes.isEmpty()) {
        layout->addSpacing(12);
        QLabel* heading = plainLabel(QStringLiteral("What's new:"), panel_);
        heading->setFont(weighted(heading->font(), QFont::Bold));
        layout->addWidget(heading);
        layout->addSpacing(4);
        QLabel* notes = plainLabel(latest.releaseNotes, panel_);
        notes->setObjectName(QStringLiteral("releaseNotes"));
        notes->setWordWrap(true);
        notes->setFont(weighted(notes->font(), QFont::Normal, 13));
        QPalette pal = notes->palette();
        pal.setColor(QPalette::WindowText, QColor(0x9E, 0x9E, 0x9E));
        notes->setPalette(pal);
        layout->addWidget(notes);
    }
    layout->addSpacing(24);

    // The row and its layout must exist before the first addAction call, which appends to both.
    // The stretch added first pushes the buttons to the right.
    actions_ = new QWidget(panel_);
    auto* actionRow = new QHBoxLayout(actions_);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(8);
    actionRow->addStretch(1);
    layout->addWidget(actions_);
    addAction(QStringLiteral("Later"), QString(), false);
    // The main download is named by what stands beside it. With only a .deb link the row reads
    // Later, .deb, AppImage; with neither package link it reads Later, Download.
    const bool packages = !latest.debUrl.isEmpty() || !latest.rpmUrl.isEmpty();
    if (!latest.debUrl.isEmpty()) addAction(QStringLiteral(".deb"), latest.debUrl, false);
    if (!latest.rpmUrl.isEmpty()) addAction(QStringLiteral(".rpm"), latest.rpmUrl, false);
    addAction(packages ? QStringLiteral("AppImage") : QStringLiteral("Download"), latest.downloadUrl, true);

    // Qt does not resize a child along with its parent unless a layout does it, so the host's
    // resize events are watched.
    if (host) host->installEventFilter(this);
    // Placed last, because the panel's height depends on the labels and buttons added above.
    place();
}

void UpdateDialog::addAction(const QString& label, const QString& link, bool filled) {
    auto* button = new QPushButton(label, actions_);
    button->setObjectName(label);
    if (filled) {
        button->setDefault(true);
        QPalette pal = button->palette();
        pal.setColor(QPalette::Button, QColor::fromRgba(kBlue));
        pal.setColor(QPalette::ButtonText, Qt::white);
        button->setPalette(pal);
    }
    connect(button, &QPushButton::clicked, this, [this, link] {
        // The callback is copied before dismiss(), which emits closed() and schedules deletion, so
        // the call afterwards does not read the member. An empty link, as "Later" has, only closes
        // the offer.
        const OpenLink open = openLink_;
        dismiss();
        if (!link.isEmpty() && open) open(link);
    });
    actions_->layout()->addWidget(button);
    buttons_ << button;
}

QStringList UpdateDialog::actionLabels() const {
    QStringList labels;
    for (QPushButton* b : buttons_) labels << b->text();
    return labels;
}

// Finds a button by its exact label; null when this offer has no such action, for example ".rpm"
// without an .rpm link.
QPushButton* UpdateDialog::action(const QString& label) const {
    for (QPushButton* b : buttons_)
        if (b->text() == label) return b;
    return nullptr;
}

void UpdateDialog::dismiss() {
    if (dismissed_) return;
    // Set before closed() is emitted, so a slot that calls dismiss() again returns at once and the
    // signal goes out a single time.
    dismissed_ = true;
    emit closed();
    close();
}

void UpdateDialog::place() {
    if (QWidget* host = parentWidget()) setGeometry(host->rect());
    // The panel keeps 24 pixels free on each side, within 200 to 420 wide. A host 400 wide gives
    // 352 at x = 24; one 800 wide gives 420 at x = 190.
    const int w = std::min(420, std::max(200, width() - 48));
    panel_->setFixedWidth(w);
    // The width is fixed first so that the wrapped release notes settle the height. A panel taller
    // than the host starts at the top edge, keeping its title in view.
    panel_->adjustSize();
    panel_->move((width() - panel_->width()) / 2, std::max(0, (height() - panel_->height()) / 2));
}

bool UpdateDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    // Returning false lets the host handle its own event as usual.
    return false;
}

void UpdateDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 138));
}

void UpdateDialog::mousePressEvent(QMouseEvent* event) {
    // Presses on the panel that none of its children take also travel up to this widget, so the
    // position decides whether to close.
    if (!panel_->geometry().contains(event->position().toPoint())) dismiss();
}

void UpdateDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    // Other keys go to the base class, which ignores them so that they can pass on to the parent.
    QWidget::keyPressEvent(event);
}

}  // namespace quillon

#include "moc_update_dialog.cpp"
