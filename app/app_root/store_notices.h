#pragma once
// What start-up tells the pupil about the preferences store, the one file
// that keeps their progress: that it was found damaged (what could be kept,
// and where the damaged file's copy lies), once, over the window as it
// opens; and, when the store cannot be used at all, a message naming the file
// before the program ends with a failure code.

#include "app/loomwork/prefs/preferences.h"

#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace quillon {

struct StoreNoticeTexts {
    QString title;
    QString body;
    QString button;
};

StoreNoticeTexts damagedProgressTexts(const PreferencesDamage& damage, bool chinese);
// `detail` is the store's own error, naming the file.
StoreNoticeTexts unusableStoreTexts(const QString& detail, bool chinese);
// Any other failure that stops start-up.
StoreNoticeTexts startFailureTexts(const QString& detail, bool chinese);

// Shows the damage notice over the window of `root` when the store was found
// damaged and the pupil has not been told yet; answers the dialog, or null.
// The notice's text also goes to the log.
QDialog* tellAboutDamagedProgress(QWidget* root, Preferences& store);

// Start-up stopped: a message box (the program's window never opens) with
// the texts, logged too; when it closes, by any way, `exit` runs with 1.
QDialog* showStartFailure(const StoreNoticeTexts& texts, std::function<void(int code)> exit);

}  // namespace quillon
