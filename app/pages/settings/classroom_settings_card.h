#pragma once
// The settings screen's way into the classroom: the "Classroom" heading, a
// status line that follows the room client's server status, and one row per
// classroom entry ("Teach a class" opens the lead's room dashboard, "Join a
// class" the pupil's room screen). When
// the deployment settings name no relay the status line says so and the
// rows open nothing.

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;

namespace quillon {

class SharedSettingsItemRow;

class ClassroomSettingsCard : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        QString icon;
        QString title;
        QString subtitle;
        std::function<void()> open;
    };
    // Texts come already in the screen's language (`text` picks English or Chinese).
    ClassroomSettingsCard(bool relaySetUp, bool serverActive, std::vector<Entry> entries,
                          std::function<QString(const char* en, const char* zh)> text, QWidget* parent = nullptr);

    QString statusText() const;
    bool relaySetUp() const { return relaySetUp_; }
    QList<SharedSettingsItemRow*> rows() const;

private:
    bool relaySetUp_;
    QLabel* status_ = nullptr;
};

}  // namespace quillon
