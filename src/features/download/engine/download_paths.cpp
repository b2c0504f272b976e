/*
 * Builds and checks paths of the download folder. liesUnder compares where two paths really lead,
 * even when their last parts do not exist yet, while isInside judges the text alone and never
 * touches the disk.
 */
#include "features/download/engine/download_paths.h"

#include <QDir>
#include <QFileInfo>

namespace downloadpaths {

namespace {

// The deepest existing ancestor resolved through links, with the rest appended: a path
// through a link that points elsewhere is judged by where it really leads.
QString resolved(const QString &path)
{
    QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    QString rest;
    QString head = clean;
    // Climbs until something exists, collecting the missing segments in rest. If only "/data"
    // exists and links to "/mnt/big", "/data/new/a.mkv" becomes "/mnt/big/new/a.mkv".
    while (!head.isEmpty()) {
        const QFileInfo info(head);
        if (info.exists()) {
            const QString canonical = info.canonicalFilePath();
            if (canonical.isEmpty())
                break;
            return rest.isEmpty() ? canonical : QDir::cleanPath(canonical + QLatin1Char('/') + rest);
        }
        const qsizetype slash = head.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            break;
        const QString segment = head.mid(slash + 1);
        rest = rest.isEmpty() ? segment : segment + QLatin1Char('/') + rest;
        // A slash at position 0 must leave "/" as the head; an empty head would end the loop
        // before the root was tried.
        head = slash == 0 ? QStringLiteral("/") : head.left(slash);
        if (head == QLatin1String("/") && !QFileInfo(head).exists())
            break;
    }
    return clean;
}

} // namespace

QChar separator()
{
#ifdef Q_OS_WIN
    return QLatin1Char('\\');
#else
    return QLatin1Char('/');
#endif
}

QString join(const QString &folder, const QString &name)
{
    if (folder.endsWith(separator()) || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + separator() + name;
}

QString partOf(const QString &target)
{
    return target + QLatin1String(kPartSuffix);
}

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QChar(0));
}

bool isAbsoluteFolder(const QString &folder)
{
    return !folder.isEmpty() && !folder.contains(QChar(0)) && QDir::isAbsolutePath(folder);
}

bool liesUnder(const QString &path, const QString &root)
{
    if (!isAbsoluteFolder(path) || !isAbsoluteFolder(root))
        return false;
    const QString p = resolved(path);
    const QString r = resolved(root);
    if (p == r)
        return true;
    // The closing slash keeps "/data/Shows2" from counting as inside "/data/Shows". The root "/"
    // already ends with one.
    const QString prefix = r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/');
    return p.startsWith(prefix);
}

bool isInside(const QString &folder, const QString &name)
{
    return isAbsoluteFolder(folder) && isPlainName(name);
}

} // namespace downloadpaths
