#pragma once
// The media plugin's command engine as the video export uses it: one command
// line run in process, a stop request for one run, and the folders commands
// may read and write in. VornFFmpegKit is the app's one implementation, over
// the plugin's command channel; a failing call (no plugin, an error reply)
// raises an exception of the task.

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace quillon {

class CommandEngine {
public:
    virtual ~CommandEngine() = default;
    // Runs the options and files of one command (without the program name)
    // under the run id and answers the exit code: 0 is success.
    virtual QCoro::Task<int> executeWithArguments(QStringList arguments, QString id) = 0;
    // Stops the run that was given the id, if it still runs.
    virtual QCoro::Task<> cancel(QString id) = 0;
    // Lets commands open files inside the folder (it must exist).
    virtual QCoro::Task<> allowFolder(QString path) = 0;
};

}  // namespace quillon
