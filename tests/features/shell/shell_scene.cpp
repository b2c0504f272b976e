#include "shell_scene.h"

#include "quintaro_qml_plugins.h"
#include "support/frame_grab.h"

QUINTARO_IMPORT_QML_PLUGIN(Quintaro_AppPlugin)

#include "core/images/app_image_cache.h"
#include "core/session/auth_service.h"
#include "support/client_rig.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QPointer>
#include <QQmlComponent>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>

void useScratchHome()
{
    static QTemporaryDir home;
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(name, (home.path() + QLatin1Char('/') + QString::fromLatin1(name)).toUtf8());
}

void settleImageDownloads()
{
    AppImageCache &cache = AppImageCache::instance();
    cache.cancelDownloads();
    QDeadlineTimer deadline(10000);
    while (!cache.idle() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The downloads' replies were left to deleteLater(); benchmarks link this file without the
    // tests' main(), so the deferred deletes are run here rather than through it.
    for (int round = 0; round < 4; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool ShellScene::load(int width, int height)
{
    // A restore that fails leaves the scene signed out, as it leaves the program.
    if (restoreSession && AuthService::instance().isRestoring())
        ::settle(AuthService::instance().restore());
    engine = std::make_unique<QQmlApplicationEngine>();
    quintaroAddImportPaths(*engine);
    engine->load(QUrl(QStringLiteral("qrc:/Quintaro/App/Main.qml")));
    if (engine->rootObjects().isEmpty())
        return false;
    window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
    if (!window)
        return false;
    window->resize(width, height);
    window->requestActivate();
    if (!QTest::qWaitForWindowExposed(window) || !QTest::qWaitForWindowActive(window))
        return false;
    return resize(width, height);
}

void ShellScene::unload()
{
    engine.reset();
    QCoreApplication::processEvents();
}

bool ShellScene::resize(int width, int height)
{
    window->resize(width, height);
    return QTest::qWaitFor([&] {
        return window->width() == width && window->height() == height && controller() &&
               controller()->wide() == (width >= 900);
    });
}

QQuickItem *ShellScene::shell() const
{
    return find(QStringLiteral("appShell"));
}

ShellController *ShellScene::controller() const
{
    QQuickItem *s = shell();
    return s ? s->property("controller").value<ShellController *>() : nullptr;
}

Navigator *ShellScene::root() const
{
    return window ? window->property("rootNavigator").value<Navigator *>() : nullptr;
}

Navigator *ShellScene::inner() const
{
    ShellController *c = controller();
    return c ? c->innerNavigator() : nullptr;
}

namespace {

QQuickItem *findNamedItem(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findNamedItem(child, name))
            return found;
    return nullptr;
}

} // namespace

QQuickItem *ShellScene::find(const QString &objectName) const
{
    return window ? findNamedItem(window->contentItem(), objectName) : nullptr;
}

QQuickItem *ShellScene::screenOf(QObject *page)
{
    return page ? page->property("screenItem").value<QQuickItem *>() : nullptr;
}

void ShellScene::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window, key, modifiers);
}

void ShellScene::click(QQuickItem *item)
{
    // A missing target is the test's failure, not a crash that takes the program's other cases with it.
    QVERIFY2(item, "nothing to click");
    // What was just shown (a row's opened part, say) is placed by its positioner at the next polish: a
    // click before it would land where the item sat first, on whatever is drawn there.
    const QPointer<QQuickItem> target(item);
    QVERIFY(QQuickTest::qWaitForPolish(window));
    // The wait runs the event loop: a closing view can finish its fade and go meanwhile.
    QVERIFY2(target, "what was to be clicked went away before the click");
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    // Away from the rows, so no hover fill stays on what was clicked.
    QTest::mouseMove(window, QPoint(window->width() - 20, window->height() / 2));
}

bool ShellScene::settle()
{
    const auto busy = [](Navigator *navigator) {
        return navigator && navigator->stack() && navigator->stack()->property("busy").toBool();
    };
    return QTest::qWaitFor([&] { return !busy(root()) && !busy(inner()); }, 5000);
}

QImage ShellScene::frame(const QString &artifactName)
{
    // Page transitions end first; then the short colour and scale animations get their time.
    if (!settle())
        qWarning("a page transition did not end; the frame shows it midway");
    return grabFrame(window, artifactName, 400);
}

QQuickItem *ShellScene::pushPageWithField()
{
    auto *component = new QQmlComponent(engine.get(), window);
    component->setData(R"(
import QtQuick
import Quintaro.Widgets
Rectangle {
    color: "#202020"
    property alias field: field
    AppTextField { id: field; objectName: "pageField"; x: 40; y: 40; width: 300 }
}
)",
                       QUrl());
    const int route = root()->push(QVariant::fromValue(component), {}, false);
    if (route < 0)
        return nullptr;
    auto *field = root()->topObject()->property("field").value<QQuickItem *>();
    if (field)
        field->forceActiveFocus();
    return field;
}

QColor pixel(const QImage &image, QQuickWindow *window, QPointF logical)
{
    const qreal dpr = window->effectiveDevicePixelRatio();
    return image.pixelColor(int(logical.x() * dpr), int(logical.y() * dpr));
}
