#pragma once
// The app's message area (the scaffold messenger): one message bar at a time
// along the bottom of the shell. A new message hides the current bar first.
// A bar shows its text soft-wrapped on at most four lines (the last one
// ends in an ellipsis when cut) for four seconds, or for the time it is
// given; a text on two lines or more stays at least six seconds. Texts are
// plain, never rich.

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QTimer;

namespace quillon {

class MessageBar;

class MessageBarHost : public QWidget {
    Q_OBJECT
public:
    // Lays itself over the bottom of `shell`, which owns it.
    explicit MessageBarHost(QWidget* shell);

    // The message area of the shell above (or at) the widget; throws
    // std::logic_error when there is none.
    static MessageBarHost* of(const QWidget* context);
    static MessageBarHost* maybeOf(const QWidget* context);

    void hideCurrentMessageBar();
    // background: the bar's colour; the default bar is dark grey.
    void showMessageBar(const QString& message, std::optional<QColor> background = std::nullopt,
                        int durationMs = kDefaultDurationMs);

    // The text of the bar on screen, empty when none shows.
    QString currentMessage() const;
    bool isShowing() const { return !bar_.isNull(); }
    // How long the bar on screen stays, from when it showed.
    int shownForMs() const { return isShowing() ? shownForMs_ : 0; }

    static constexpr int kDefaultDurationMs = 4000;
    static constexpr int kLongMessageMinMs = 6000;
    static constexpr int kMaxLines = 4;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    QPointer<MessageBar> bar_;
    int shownForMs_ = 0;
};

// Hides the current message bar of the nearest message area and shows one with the message.
void showSnackbar(const QWidget* context, const QString& message);

}  // namespace quillon
