#include "runner/platform.h"

#include <QDir>
#include <QStandardPaths>

namespace quillon::runner::platform {

void attachOrCreateConsole() {
    // Standard output and error are already the parent's (a terminal, a pipe,
    // or nothing); there is no separate console to attach to or open.
}

std::optional<QString> localAppDataFolder() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dir.isEmpty()) return std::nullopt;
    return dir;
}

void enterWorkingFolder() {
    auto base = localAppDataFolder();
    if (!base) return;
    const QString folder = *base + QStringLiteral("/Quillon");
    QDir().mkpath(folder);  // an existing folder is fine
    QDir::setCurrent(folder);
}

void initializeComponentModel() {}
void uninitializeComponentModel() {}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    std::vector<std::string> out;
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) continue;
        // Arguments arrive in the locale's encoding; pass them on as UTF-8.
        out.push_back(QString::fromLocal8Bit(argv[i]).toStdString());
    }
    return out;
}

std::string utf16ToUtf8(const char16_t* text) {
    if (!text) return {};
    size_t n = 0;
    while (text[n]) ++n;
    // Refuse text without a UTF-8 form instead of writing replacement characters.
    for (size_t i = 0; i < n; ++i) {
        char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= n || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return {};
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return {};
        }
    }
    return QString(reinterpret_cast<const QChar*>(text), qsizetype(n)).toStdString();
}

std::optional<bool> appsUseLightTheme() {
    // Window decorations here belong to the window manager, which offers no
    // colour-scheme setting to read; the title bar keeps the system default.
    return std::nullopt;
}

}  // namespace quillon::runner::platform
