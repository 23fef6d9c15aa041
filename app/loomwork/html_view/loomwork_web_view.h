#pragma once
// Shows one HTML document of our own (the privacy statement) in an in-app
// view of a set size: a QTextBrowser with an opaque background and no
// horizontal scroll bar. The view is identified by its content and size: any
// change of them replaces it with a fresh one. The view is made when it is
// first needed (the widget is shown, or view() is asked), so that the sizes
// a page passes through before it is shown make no views: reading the
// document into a view costs a start's first frame 2.5 million instructions.
//
// The document is ours, but it is still kept inside the view: it loads no
// outside resources (no files, no network), links within the document scroll
// to their anchor, and a link out is handed to the URL opener only when it is
// an https link.

#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace quillon {

// The in-app view itself: a text browser that never reads resources from outside.
class ContainedTextBrowser : public QTextBrowser {
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override;
};

class LoomworkWebView : public QWidget {
    Q_OBJECT
public:
    using LinkOpener = std::function<void(const QUrl&)>;

    LoomworkWebView(QString content, int width, int height, QWidget* parent = nullptr);

    // Replaces the view when the content or the size differs from the current one.
    void configure(const QString& content, int width, int height);
    // A held view is not made when the widget is shown, only when view() is
    // asked or the hold is released (a page that leaves after one frame).
    void setHeld(bool held);
    bool held() const { return held_; }
    // Where https links go (the system browser when unset).
    void setLinkOpener(LinkOpener opener) { linkOpener_ = std::move(opener); }

    QString content() const { return content_; }
    // The view, made now if it is not made yet.
    QTextBrowser* view() const;
    // How many views were made so far (each change of content or size of a
    // made view makes one).
    int generation() const { return generation_; }

    static constexpr const char* kEncoding = "utf8";
    static constexpr const char* kMimeType = "text/html";

    QSize sizeHint() const override { return {width_, height_}; }

protected:
    bool event(QEvent* event) override;

private:
    void makeView();
    void onAnchor(const QUrl& url);

    QString content_;
    int width_;
    int height_;
    int generation_ = 0;
    QPointer<QTextBrowser> view_;
    bool held_ = false;
    bool made_ = false;  // a view was made (it stays made: later changes replace it at once)
    LinkOpener linkOpener_;
};

}  // namespace quillon
