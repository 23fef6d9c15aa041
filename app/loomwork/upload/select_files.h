#pragma once
// File selection: the user picks one file or several through the file
// picker; each picked file comes back as a SelectedFile with a unique upload
// name made from the current time in microseconds (and its position when
// several were picked) and the picked name's extension.
//
// With several files, a file whose content could not be read fails the
// whole selection (SelectFilesError) instead of giving a partial list. Each
// picked file is also reported to the optional picked-file observer (start-up
// makes the app's selection report them to the Gemini upload registry, which
// accepts only files the user picked in this run).
// The selection shows nothing itself: the picker is given (the app's is the
// system file dialog, appFileSelection() in upload_widgets).

#include "app/loomwork/upload/file_picker.h"
#include "app/loomwork/upload/selected_file.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace quillon {

class SelectFilesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FileSelection {
public:
    struct Collaborators {
        std::shared_ptr<FilePicker> picker;               // the standing picker when empty
        std::function<qint64()> nowMicros;                // microseconds since the epoch
        std::function<void(const PickedFile&)> onPicked;  // every file picked; the standing observer when empty
    };

    // `standingPicker` serves whenever the collaborators name no picker; with
    // neither, every selection is cancelled.
    explicit FileSelection(Collaborators collaborators = {}, std::shared_ptr<FilePicker> standingPicker = nullptr);

    void setCollaborators(Collaborators collaborators);
    // Told of every file picked whenever the collaborators name no observer.
    void setStandingObserver(std::function<void(const PickedFile&)> observer) {
        standingObserver_ = std::move(observer);
    }

    QCoro::Task<std::optional<QList<SelectedFile>>> selectFiles(std::optional<QStringList> allowedExtensions = {},
                                                                bool multiFile = false);

    // "<folder>/<micros>[_<index>].<extension>"; the extension is the text after the
    // last "." of the name (the whole name when it has no "."). Upload names are the
    // part after the last "/".
    static QString storagePath(const QString& fileName, qint64 nowMicros, std::optional<int> index = std::nullopt);

private:
    std::shared_ptr<FilePicker> standingPicker_;
    std::function<void(const PickedFile&)> standingObserver_;
    Collaborators collaborators_;
};

}  // namespace quillon
