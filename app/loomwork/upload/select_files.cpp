/*
 * Runs the file picker and turns what was picked into uploads with generated names.
 * setCollaborators() fills in a missing picker or clock, so selectFiles() can call the clock
 * unchecked but must still test for a picker. The observer hears of the picked files before their
 * content is checked, so it is also told of files that then fail the selection.
 */
#include "app/loomwork/upload/select_files.h"

#include <chrono>

namespace quillon {

namespace {
// Uploads are named inside an upload folder that the app never sets; only
// the part after the last "/" is ever used.
const QString kUploadFolder;
}  // namespace

FileSelection::FileSelection(Collaborators collaborators, std::shared_ptr<FilePicker> standingPicker)
    : standingPicker_(std::move(standingPicker)) {
    // Needs standingPicker_ already set, because it falls back to it.
    setCollaborators(std::move(collaborators));
}

void FileSelection::setCollaborators(Collaborators collaborators) {
    collaborators_ = std::move(collaborators);
    if (!collaborators_.picker) collaborators_.picker = standingPicker_;
    if (!collaborators_.nowMicros)
        collaborators_.nowMicros = [] {
            using namespace std::chrono;
            return qint64(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
        };
}

// With time 1700 and index 2, "a.tar.gz" gives a name ending in "1700_2.gz"; "README" without an
// index ends in "1700.README".
QString FileSelection::storagePath(const QString& fileName, qint64 nowMicros, std::optional<int> index) {
    const int dot = int(fileName.lastIndexOf(QLatin1Char('.')));
    const QString extension = dot >= 0 ? fileName.mid(dot + 1) : fileName;
    QString name = QString::number(nowMicros);
    if (index) name += QLatin1Char('_') + QString::number(*index);
    return kUploadFolder + QLatin1Char('/') + name + QLatin1Char('.') + extension;
}

QCoro::Task<std::optional<QList<SelectedFile>>> FileSelection::selectFiles(std::optional<QStringList> allowedExtensions,
                                                                           bool multiFile) {
    // Copied: the selection may be given new collaborators while the picker is open.
    const Collaborators c = collaborators_;
    if (!c.picker) co_return std::nullopt;
    const std::optional<QList<PickedFile>> picked = co_await c.picker->pickFiles(multiFile, allowedExtensions);
    if (!picked || picked->isEmpty()) co_return std::nullopt;
    // The standing observer is read after the await, so one set while the picker was open is used,
    // unlike a replaced collaborator.
    const std::function<void(const PickedFile&)> observer = c.onPicked ? c.onPicked : standingObserver_;
    if (observer)
        for (const PickedFile& f : *picked) observer(f);

    // Read once for the whole batch; the index alone keeps the names within it apart.
    const qint64 now = c.nowMicros();
    QList<SelectedFile> result;
    if (multiFile) {
        for (int i = 0; i < picked->size(); ++i) {
            const PickedFile& f = picked->at(i);
            if (!f.bytes) throw SelectFilesError("could not read " + f.name.toStdString());
            result << SelectedFile{storagePath(f.name, now, i), *f.bytes, f.name};
        }
        co_return result;
    }
    const PickedFile& first = picked->first();
    // A single unreadable file gives the same result as a cancelled pick, where the several-file
    // branch throws.
    if (!first.bytes) co_return std::nullopt;
    result << SelectedFile{storagePath(first.name, now), *first.bytes, first.name};
    co_return result;
}

}  // namespace quillon
