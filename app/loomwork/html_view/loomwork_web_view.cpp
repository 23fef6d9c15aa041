#include "app/loomwork/html_view/loomwork_web_view.h"

#include <QDesktopServices>
#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quillon {

QVariant ContainedTextBrowser::loadResource(int, const QUrl&) { return {}; }

LoomworkWebView::LoomworkWebView(QString content, int width, int height, QWidget* parent)
    : QWidget(parent), content_(std::move(content)), width_(width), height_(height) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setFixedSize(width_, height_);
}

void LoomworkWebView::configure(const QString& content, int width, int height) {
    if (content == content_ && width == width_ && height == height_ && (view_ || !made_)) return;
    content_ = content;
    width_ = width;
    height_ = height;
    if (made_) makeView();
    setFixedSize(width_, height_);
}

void LoomworkWebView::setHeld(bool held) {
    held_ = held;
    if (!held_ && !made_ && isVisible()) makeView();
}

QTextBrowser* LoomworkWebView::view() const {
    if (!made_) const_cast<LoomworkWebView*>(this)->makeView();
    return view_;
}

bool LoomworkWebView::event(QEvent* event) {
    // Shown: by now the page around it has given it the size it is shown at.
    if (event->type() == QEvent::Show && !made_ && !held_) makeView();
    return QWidget::event(event);
}

void LoomworkWebView::makeView() {
    made_ = true;
    if (view_) {
        layout()->removeWidget(view_);
        delete view_.data();
    }
    auto* view = new ContainedTextBrowser(this);
    view->setObjectName(QStringLiteral("htmlView"));
    view->setOpenLinks(false);
    view->setOpenExternalLinks(false);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFrameShape(QFrame::NoFrame);
    // Opaque: the document's own colours sit on a white page.
    QPalette pal = view->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    view->setPalette(pal);
    view->viewport()->setAutoFillBackground(true);
    view->setHtml(content_);
    connect(view, &QTextBrowser::anchorClicked, this, &LoomworkWebView::onAnchor);
    view_ = view;
    layout()->addWidget(view);
    // On a widget already shown the view is placed and shown now, so that it
    // is in the next frame rather than in one after the layout's next pass.
    if (isVisible()) {
        view->setGeometry(rect());
        view->show();
    }
    ++generation_;
}

void LoomworkWebView::onAnchor(const QUrl& url) {
    if (url.isRelative() && url.hasFragment() && url.path().isEmpty()) {
        view_->scrollToAnchor(url.fragment());
        return;
    }
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || url.host().isEmpty()) return;
    if (linkOpener_) {
        linkOpener_(url);
    } else {
        QDesktopServices::openUrl(url);
    }
}

}  // namespace quillon

#include "moc_loomwork_web_view.cpp"
