/*
 * Shows a Qt Quick dialog and turns its answer into local paths. The three pick methods go through
 * run(), which refuses a second dialog, builds one from a line of QML, opens it on the window and
 * suspends until DialogVerdict reports a decision. Failures to open are thrown, while a cancel
 * comes back as none. The picker and the dialog may both be gone after the wait, so each is
 * checked through a QPointer first.
 */
#include "core/platform/file_picker.h"

#include "core/platform/mac_window.h"
#include "core/platform/platform_exception.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QUrl>

namespace {

// The dialogs answer with accepted() or rejected(); one signal with the verdict is what a
// coroutine can await.
class DialogVerdict : public QObject
{
    Q_OBJECT

public:
    explicit DialogVerdict(QObject *dialog) : QObject(dialog)
    {
        // The dialog is known here only as a QObject, so its signals are connected by name at run
        // time.
        connect(dialog, SIGNAL(accepted()), this, SLOT(accept()));
        connect(dialog, SIGNAL(rejected()), this, SLOT(reject()));
        // A dialog destroyed while open, for instance with its parent window, counts as a cancel.
        // QObject emits destroyed before it deletes its children, so this child still gets the
        // call.
        connect(dialog, &QObject::destroyed, this, &DialogVerdict::reject);
    }

signals:
    void decided(bool accepted);

private slots:
    void accept() { emit decided(true); }
    void reject() { emit decided(false); }
};

// URLs that are not local files are dropped, so the result can be shorter than the selection; an
// empty URL gives an empty list.
QStringList localPaths(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            paths += url.toLocalFile();
    return paths;
}

} // namespace

QuickFilePicker::QuickFilePicker(WindowSource window, QObject *parent)
    : QObject(parent), m_window(window ? std::move(window) : WindowSource([] { return MacWindow::instance().window(); }))
{
}

QuickFilePicker &QuickFilePicker::instance()
{
    static QuickFilePicker *picker = new QuickFilePicker({}, qApp);
    return *picker;
}

QCoro::Task<std::optional<QString>> QuickFilePicker::pickFile(PickRequest request)
{
    const auto paths = co_await run(Mode::File, std::move(request));
    // An accepted dialog can still yield an empty list when nothing chosen was a local file; the
    // caller gets none for that too.
    if (!paths || paths->isEmpty())
        co_return std::nullopt;
    co_return paths->first();
}

QCoro::Task<std::optional<QStringList>> QuickFilePicker::pickFiles(PickRequest request)
{
    auto paths = co_await run(Mode::Files, std::move(request));
    if (!paths || paths->isEmpty())
        co_return std::nullopt;
    co_return paths;
}

QCoro::Task<std::optional<QString>> QuickFilePicker::pickFolder(PickRequest request)
{
    const auto paths = co_await run(Mode::Folder, std::move(request));
    if (!paths || paths->isEmpty())
        co_return std::nullopt;
    co_return paths->first();
}

QCoro::Task<std::optional<QStringList>> QuickFilePicker::run(Mode mode, PickRequest request)
{
    // FilePick::once() turns this code into none; the other codes thrown below reach its caller as
    // exceptions.
    if (m_dialog)
        throw PlatformException(QStringLiteral("already_active"), "a chooser is already open");
    QQuickWindow *window = m_window();
    QQmlEngine *engine = window ? qmlEngine(window) : nullptr;
    if (!engine)
        throw PlatformException(QStringLiteral("no_window"), "no window to open a chooser on");

    QQmlComponent component(engine);
    component.setData(mode == Mode::Folder ? QByteArrayLiteral("import QtQuick.Dialogs\nFolderDialog {}\n")
                                           : QByteArrayLiteral("import QtQuick.Dialogs\nFileDialog {}\n"),
                      QUrl());
    QObject *dialog = component.create();
    if (!dialog)
        throw PlatformException(QStringLiteral("unavailable"), "the chooser could not be created");
    // The QML engine must not collect the dialog while it is open; the window, as its parent,
    // deletes it if the window goes first.
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    dialog->setParent(window);
    dialog->setObjectName(QStringLiteral("quintaroFilePicker"));
    dialog->setProperty("parentWindow", QVariant::fromValue(static_cast<QWindow *>(window)));
    if (!request.title.isEmpty())
        dialog->setProperty("title", request.title);
    if (!request.startFolder.isEmpty())
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(request.startFolder));
    if (mode != Mode::Folder) {
        // FileDialog.OpenFile and FileDialog.OpenFiles.
        dialog->setProperty("fileMode", mode == Mode::Files ? 1 : 0);
        if (!request.nameFilters.isEmpty())
            dialog->setProperty("nameFilters", request.nameFilters);
    }

    // Set before the dialog opens and cleared after the wait, so that another run() in between
    // throws.
    m_dialog = dialog;
    QPointer<QuickFilePicker> self(this);
    QPointer<QObject> guard(dialog);
    auto *verdict = new DialogVerdict(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    emit dialogOpened(dialog);
    const bool accepted = co_await qCoro(verdict, &DialogVerdict::decided);

    std::optional<QStringList> paths;
    if (guard && accepted) {
        if (mode == Mode::Folder)
            paths = localPaths({dialog->property("selectedFolder").toUrl()});
        else if (mode == Mode::Files)
            paths = localPaths(dialog->property("selectedFiles").value<QList<QUrl>>());
        else
            paths = localPaths({dialog->property("selectedFile").toUrl()});
    }
    // Deleted later because this code may be running inside a signal that the dialog is still
    // emitting.
    if (guard)
        dialog->deleteLater();
    // When the dialog was destroyed during the wait, m_dialog is already null and there is nothing
    // to clear.
    if (self && self->m_dialog == dialog)
        self->m_dialog = nullptr;
    co_return paths;
}

#include "file_picker.moc"

#include "moc_file_picker.cpp"
