/*
 * Opens the chooser over one window shared by all tests, answers it by mouse or by invoking its
 * accept and reject methods, and checks what the waiting task yields. A pick starts as a coroutine
 * that is left pending while the test works on the dialog, and is awaited only after the answer.
 * Failures arrive as exceptions, which failureCode turns into comparable strings.
 */
#include "core/platform/file_pick.h"
#include "core/platform/file_picker.h"
#include "core/platform/platform_exception.h"
#include "failure_code.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The Qt Quick chooser, opened over a real window and answered as a viewer would.
class TestFilePicker : public QObject
{
    Q_OBJECT

    QQmlApplicationEngine m_engine;
    // Owned by m_engine; the pickers receive it through a callable.
    QQuickWindow *m_window = nullptr;
    QTemporaryDir m_dir;

    // The entry of a file in the list of the chooser on screen, found as a viewer sees it: in the
    // window's visual tree.
    static QQuickItem *fileEntry(QQuickItem *under, const QUrl &file)
    {
        // Depth-first search. The class name is matched by substring because QML adds a generated
        // suffix to the names of its types.
        for (QQuickItem *item : under->childItems()) {
            if (QByteArray(item->metaObject()->className()).contains("FileDialogDelegate")
                && item->property("file").toUrl() == file)
                return item;
            if (QQuickItem *found = fileEntry(item, file))
                return found;
        }
        return nullptr;
    }
    QQuickItem *fileEntry(const QUrl &file) const { return fileEntry(m_window->contentItem(), file); }

private slots:
    void initTestCase()
    {
        m_engine.loadData("import QtQuick\nWindow { width: 900; height: 700; visible: true }");
        m_window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().value(0));
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QVERIFY(m_dir.isValid());
        // Two files, so that choosing film.srt shows the clicked entry was taken and not merely
        // the sole one.
        for (const char *name : {"film.srt", "other.srt"}) {
            QFile f(m_dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }

    void aFileIsChosen()
    {
        QuickFilePicker picker([this] { return m_window; });
        QSignalSpy opened(&picker, &QuickFilePicker::dialogOpened);
        // The task runs at once up to its first suspension, so the dialog is already open on the
        // next line without the event loop turning.
        auto task = picker.pickFile({"Choose subtitles", {"Subtitles (*.srt *.vtt)"}, m_dir.path()});
        QCOMPARE(opened.count(), 1);
        QObject *dialog = picker.openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Choose subtitles"));
        QTRY_VERIFY(dialog->property("visible").toBool());

        // A second chooser while this one is open is refused as the platform would.
        QCOMPARE(QCoro::waitFor(failureCode(picker.pickFolder({}))), QStringLiteral("already_active"));

        // The viewer clicks the file in the chooser's list, then opens it.
        const QUrl chosen = QUrl::fromLocalFile(m_dir.filePath("film.srt"));
        QQuickItem *entry = nullptr;
        // The list fills in after the dialog shows, so the entry is polled for; it also needs a
        // size before its centre is a point worth clicking.
        QTRY_VERIFY((entry = fileEntry(chosen)) != nullptr);
        QTRY_VERIFY(entry->isVisible() && entry->width() > 0);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, entry->mapToScene(entry->boundingRect().center()).toPoint());
        QMetaObject::invokeMethod(dialog, "accept");
        // The answer is a local path, although the list's entries are identified by URL.
        QCOMPARE(QCoro::waitFor(std::move(task)), std::optional<QString>(m_dir.filePath("film.srt")));
        QVERIFY(!picker.openDialog());
    }

    void aCancelledChooserGivesNothing()
    {
        QuickFilePicker picker([this] { return m_window; });
        FilePick pick;
        // The wrapper stays busy from the start of the pick until its task ends, and a cancelled
        // pick must release it as well.
        auto task = pick.once([&] { return picker.pickFolder({"Download folder", {}, m_dir.path()}); });
        QVERIFY(pick.busy());
        QObject *dialog = picker.openDialog();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("visible").toBool());
        QMetaObject::invokeMethod(dialog, "reject");
        // Cancelling is an ordinary outcome: an empty optional, not an exception.
        QCOMPARE(QCoro::waitFor(std::move(task)), std::nullopt);
        QVERIFY(!pick.busy());
    }

    void withoutAWindowThereIsNoChooser()
    {
        // The callable may return null. The pick then fails with a code, whereas an empty string
        // here would mean it had ended normally.
        QuickFilePicker picker([] { return static_cast<QQuickWindow *>(nullptr); });
        QCOMPARE(QCoro::waitFor(failureCode(picker.pickFile({}))), QStringLiteral("no_window"));
    }
};

QUINTARO_TEST_MAIN(TestFilePicker)
#include "test_file_picker.moc"
