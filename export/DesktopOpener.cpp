#include "export/DesktopOpener.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace quillon::exporting {
namespace {

// How long the desktop's opener may take to hand the file over before we stop waiting.
constexpr int OpenerTimeoutMs = 15000;

bool hasAssociation(const QString& path) {
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return false;
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!query.waitForFinished(OpenerTimeoutMs)) {
        query.kill();
        return false;
    }
    return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
}

DesktopOpener*& installed() {
    static DesktopOpener* opener = nullptr;
    return opener;
}

} // namespace

OpenResult XdgOpener::open(const std::string& file) {
    const QString path = QString::fromStdString(file);
    const QFileInfo info(path);
    if (!info.dir().exists())
        return OpenResult::PathNotFound;
    if (!info.exists())
        return OpenResult::FileNotFound;
    if (!info.isReadable())
        return OpenResult::AccessDenied;
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty() || !hasAssociation(path))
        return OpenResult::NoAssociation;
    // The opener hands the file to the application and may stay with it: never wait for it.
    return QProcess::startDetached(xdgOpen, {path}) ? OpenResult::Succeeded : OpenResult::Failed;
}

bool XdgOpener::openWith(const std::string& program, const std::string& path) {
    return QProcess::startDetached(QString::fromStdString(program), {QString::fromStdString(path)});
}

DesktopOpener& desktopOpener() {
    static XdgOpener xdg;
    return installed() ? *installed() : xdg;
}

void setDesktopOpener(DesktopOpener* opener) {
    installed() = opener;
}

} // namespace quillon::exporting
