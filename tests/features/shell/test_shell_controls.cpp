// The shared controls and the frame as a viewer meets them in the root view: signing in from the
// sidebar's footer, a trailing switch on a settings card, a slow click, the desktop's reduced
// motion and text scale (from a settings portal on the test's own bus), page transitions, the
// text field's floating label, the update strip's track and a 64-bit title id on a card.

#include "shell_scene.h"

#include "core/navigation/desktop_shell.h"
#include "core/platform/platform_appearance.h"
#include "core/session/auth_service.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_typography.h"
#include "core/theme/motion.h"
#include "core/widgets/poster_actions_controller.h"
#include "devservice/test_accounts.h"
#include "support/frame_grab.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr char kInterface[] = "org.gnome.desktop.interface";

// The desktop's settings portal as the test plays it: values by key of the interface
// namespace, read with Read (doubly wrapped, as the older portals answer) and announced with
// SettingChanged.
class FakePortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    QVariantMap values;

    void change(const QString &key, const QVariant &value)
    {
        values.insert(key, value);
        emit SettingChanged(QString::fromLatin1(kInterface), key, QDBusVariant(value));
    }

public slots:
    QDBusVariant Read(const QString &nameSpace, const QString &key)
    {
        if (nameSpace != QLatin1String(kInterface) || !values.contains(key)) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such setting"));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(values.value(key))));
    }

signals:
    void SettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);
};

QString portalName()
{
    return QStringLiteral("org.quintaro.TestPortal.p%1").arg(QCoreApplication::applicationPid());
}

QDBusConnection portalBus()
{
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("testPortal"));
}

QQuickItem *findText(QQuickItem *item, const QString &text)
{
    if (!item)
        return nullptr;
    if (item->inherits("QQuickText") && item->property("text").toString() == text && item->isVisible())
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findText(child, text))
            return found;
    return nullptr;
}

double pixelSizeOf(QQuickItem *text)
{
    return AppTypography::instance().pixelSize(text->property("font").value<QFont>());
}

void typeInto(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// Holds the left button down on an item until its long-press timer has fired (a real 500 ms:
// the platform's hold time), then lets go.
void slowClick(QQuickWindow *window, QQuickItem *item)
{
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QQuickItem *area = nullptr;
    for (QQuickItem *child : item->childItems())
        if (child->inherits("QQuickMouseArea"))
            area = child;
    QVERIFY(area);
    QSignalSpy held(area, SIGNAL(pressAndHold(QQuickMouseEvent *)));

    QTest::mousePress(window, Qt::LeftButton, {}, centre);
    QVERIFY(held.wait(3000));
    QTest::mouseRelease(window, Qt::LeftButton, {}, centre);
}

constexpr char kPlainPage[] = "import QtQuick\nRectangle { color: \"#203040\" }";

constexpr char kSwitchesPage[] = R"(
import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
Rectangle {
    color: AppColors.bg
    property bool plainOn: false
    property bool tappableOn: false
    property int cardTaps: 0
    Column {
        x: 24; y: 24; width: 520; spacing: 16
        SettingsCard {
            objectName: "plainCard"
            width: parent.width
            title: "Autoplay trailers"
            subtitle: "Play the trailer when a title page opens."
            trailing: SettingsSwitch {
                objectName: "plainSwitch"
                value: plainOn
                onChanged: (v) => plainOn = v
            }
        }
        SettingsCard {
            objectName: "tappableCard"
            width: parent.width
            title: "Subtitles"
            subtitle: "Languages, size and style."
            onTap: cardTaps++
            trailing: SettingsSwitch {
                objectName: "tappableSwitch"
                value: tappableOn
                onChanged: (v) => tappableOn = v
            }
        }
    }
}
)";

constexpr char kHoldPage[] = R"(
import QtQuick
import Quintaro.Widgets
Item {
    property int taps: 0
    property int holds: 0
    Tactile { objectName: "holdable"; x: 40; y: 40; width: 120; height: 60; onTap: taps++; onLongPress: holds++ }
}
)";

constexpr char kFieldPage[] = R"(
import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
Rectangle {
    color: AppColors.bg
    AppTextField { objectName: "labelledField"; x: 40; y: 60; width: 320; label: "Email"; hint: "you@example.com" }
    AppTextField { objectName: "otherField"; x: 40; y: 140; width: 320; hint: "Search" }
}
)";

constexpr char kStripPage[] = R"(
import QtQuick
import Quintaro.Theme
import Quintaro.Update
Rectangle {
    color: AppColors.bg
    UpdateMinimisedStrip { x: 40; y: 40; width: 420; label: "Downloading update. Show the update card." }
}
)";

constexpr char kCardPage[] = R"(
import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
Rectangle {
    color: AppColors.bg
    ContentCard { objectName: "bigIdCard"; x: 40; y: 40; title: "Long ids"; contentId: 1099511627781 }
}
)";

} // namespace

class TestShellControls : public QObject
{
    Q_OBJECT

    ShellScene scene;
    std::unique_ptr<StandIn> m_service;
    FakePortal m_portal;

    // Until the pages stop moving: a page takes no clicks while it comes in.
    void settle()
    {
        const auto busy = [](Navigator *navigator) {
            return navigator && navigator->stack() && navigator->stack()->property("busy").toBool();
        };
        QTRY_VERIFY(!busy(scene.root()) && !busy(scene.inner()));
    }

    Navigator *contentNavigator() const { return scene.controller()->wide() ? scene.inner() : scene.root(); }

    QQuickItem *pushPage(const QByteArray &qml, Navigator *navigator = nullptr, bool animated = false)
    {
        auto *component = new QQmlComponent(scene.engine.get(), scene.window);
        component->setData(qml, QUrl());
        if (!navigator)
            navigator = contentNavigator();
        if (navigator->push(QVariant::fromValue(component), {}, animated) < 0) {
            qWarning() << component->errorString();
            return nullptr;
        }
        return qobject_cast<QQuickItem *>(navigator->topObject());
    }

    static void sizes()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 800;
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        // The desktop's settings come from a portal of this test, on the test's private bus.
        m_portal.values = {{QStringLiteral("enable-animations"), true},
                           {QStringLiteral("text-scaling-factor"), 1.0}};
        qRegisterMetaType<QDBusVariant>();
        // A connection of its own, as the portal is another program on the bus.
        QDBusConnection bus = portalBus();
        QVERIFY(bus.isConnected());
        QVERIFY(bus.registerService(portalName()));
        QVERIFY(bus.registerObject(QString::fromLatin1(PlatformAppearance::kPortalPath), &m_portal,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        PlatformAppearance::useService(portalName());
    }
    void cleanupTestCase()
    {
        portalBus().unregisterObject(QString::fromLatin1(PlatformAppearance::kPortalPath));
        portalBus().unregisterService(portalName());
    }
    void init()
    {
        m_service->reset();
        QVERIFY(scene.load());
    }
    void cleanup()
    {
        if (AuthService::instance().isSignedIn())
            QCoro::waitFor(AuthService::instance().signOut());
        scene.unload();
    }

    // --- Sign-in ----------------------------------------------------------------------------

    // From the sidebar's footer the page is pushed inside a width cap beside the sidebar; a
    // successful sign-in closes it with true, and Home is selected again.
    void signingInFromTheFooterClosesThePage()
    {
        ShellController *shell = scene.controller();
        scene.click(scene.find(QStringLiteral("accountFooter")));
        QCOMPARE(shell->libraryKey(), QStringLiteral("signin"));
        QObject *route = scene.inner()->topObject();
        QVERIFY(ShellScene::screenOf(route));
        QCOMPARE(ShellScene::screenOf(route)->objectName(), QStringLiteral("loginScreen"));
        QSignalSpy popped(scene.inner(), &Navigator::routePopped);
        settle();

        scene.click(scene.find(QStringLiteral("emailField")));
        typeInto(scene.window, QString::fromLatin1(kBen.email));
        scene.click(scene.find(QStringLiteral("passwordField")));
        typeInto(scene.window, QString::fromLatin1(kBen.password));
        scene.frame(QStringLiteral("controls_sign_in_filled"));
        scene.click(scene.find(QStringLiteral("signInButton")));

        QTRY_COMPARE_WITH_TIMEOUT(popped.count(), 1, 10'000);
        QCOMPARE(popped.first().at(1), QVariant(true));
        QVERIFY(AuthService::instance().isSignedIn());
        QCOMPARE(scene.inner()->depth(), 1);
        QCOMPARE(shell->libraryKey(), QString());
        QCOMPARE(shell->selectedRow(), QStringLiteral("home"));
        QTRY_COMPARE(scene.find(QStringLiteral("accountLabel"))->property("text").toString(),
                     QString::fromLatin1(kBen.name));
        scene.frame(QStringLiteral("controls_signed_in"));
    }

    // Pushed bare, as a sign-in prompt does in the narrow layout: the caller hears true.
    void signingInClosesABarePageWithTrue()
    {
        QVERIFY(scene.resize(800));
        const int route = scene.root()->push(QUrl(QStringLiteral("qrc:/Quintaro/Auth/LoginScreen.qml")), {}, false);
        QVERIFY(route > 0);
        QSignalSpy popped(scene.root(), &Navigator::routePopped);
        settle();
        QQuickItem *email = scene.find(QStringLiteral("emailField"));
        QTest::mouseMove(scene.window, email->mapToScene({20, 20}).toPoint());
        scene.click(email);
        typeInto(scene.window, QString::fromLatin1(kAda.email));
        scene.click(scene.find(QStringLiteral("passwordField")));
        typeInto(scene.window, QString::fromLatin1(kAda.password));
        scene.frame(QStringLiteral("controls_sign_in_bare_filled"));
        QTest::keyClick(scene.window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(popped.count(), 1, 10'000);
        QCOMPARE(popped.first().at(0).toInt(), route);
        QCOMPARE(popped.first().at(1), QVariant(true));
        QCOMPARE(scene.root()->depth(), 1);
    }

    // --- Settings card ------------------------------------------------------------------------

    // A trailing switch takes its taps whether or not the card has a tap of its own; only the
    // header of a card with a tap is a press target.
    void aTrailingSwitchTakesTaps_data() { sizes(); }
    void aTrailingSwitchTakesTaps()
    {
        QFETCH(int, width);
        QVERIFY(scene.resize(width));
        QQuickItem *page = pushPage(kSwitchesPage);
        QVERIFY(page);
        scene.click(scene.find(QStringLiteral("plainSwitch")));
        QCOMPARE(page->property("plainOn").toBool(), true);
        scene.click(scene.find(QStringLiteral("tappableSwitch")));
        QCOMPARE(page->property("tappableOn").toBool(), true);
        QCOMPARE(page->property("cardTaps").toInt(), 0);
        // The header's own press belongs to the card with a tap only.
        QQuickItem *tappableTitle = findText(scene.find(QStringLiteral("tappableCard")), QStringLiteral("Subtitles"));
        scene.click(tappableTitle);
        QCOMPARE(page->property("cardTaps").toInt(), 1);
        QImage frame = scene.frame(QStringLiteral("controls_settings_switches_%1").arg(width));
        QVERIFY(!frame.isNull());
    }

    // --- Slow clicks ---------------------------------------------------------------------------

    // A press held past the long-press time still taps a control that has no long press.
    void aSlowClickStillTaps_data() { sizes(); }
    void aSlowClickStillTaps()
    {
        QFETCH(int, width);
        QVERIFY(scene.resize(width));
        ShellController *shell = scene.controller();
        if (width >= 900) {
            slowClick(scene.window, scene.find(QStringLiteral("sidebarRow:Browse")));
            QCOMPARE(shell->libraryKey(), QStringLiteral("browse"));
            settle();
        } else {
            slowClick(scene.window, scene.find(QStringLiteral("dockItem:Collections")));
            QCOMPARE(shell->selectedTab(), int(DockTab::Collection));
        }
        // A control with a long press trades its tap for it.
        QQuickItem *page = pushPage(kHoldPage);
        QVERIFY(page);
        slowClick(scene.window, scene.find(QStringLiteral("holdable")));
        QCOMPARE(page->property("holds").toInt(), 1);
        QCOMPARE(page->property("taps").toInt(), 0);
        scene.click(scene.find(QStringLiteral("holdable")));
        QCOMPARE(page->property("taps").toInt(), 1);
    }

    // --- The desktop's settings ------------------------------------------------------------

    void theDesktopAsksForNoAnimations()
    {
        QCOMPARE(Motion::instance().animationsOff(), false);
        m_portal.change(QStringLiteral("enable-animations"), false);
        QTRY_COMPARE(Motion::instance().animationsOff(), true);
        // Pages now change at once.
        QQuickItem *page = pushPage(kPlainPage, scene.root(), true);
        QVERIFY(page);
        QVERIFY(!scene.root()->stack()->property("busy").toBool());
        QCOMPARE(page->x(), 0.0);
        QCOMPARE(page->opacity(), 1.0);
        scene.root()->pop();
        QVERIFY(!scene.root()->stack()->property("busy").toBool());

        m_portal.change(QStringLiteral("enable-animations"), true);
        QTRY_COMPARE(Motion::instance().animationsOff(), false);
    }

    // The desktop's text scale, capped at 1.2: 1.5 draws at 1.2, 0.8 stays 0.8.
    void theDesktopTextScaleIsCapped_data()
    {
        QTest::addColumn<double>("desktop");
        QTest::addColumn<double>("drawn");
        QTest::newRow("1.5") << 1.5 << 1.2;
        QTest::newRow("0.8") << 0.8 << 0.8;
        QTest::newRow("1.1") << 1.1 << 1.1;
    }
    void theDesktopTextScaleIsCapped()
    {
        QFETCH(double, desktop);
        QFETCH(double, drawn);
        QQuickItem *label = scene.find(QStringLiteral("accountLabel"));
        QVERIFY(label);
        QVERIFY(qAbs(pixelSizeOf(label) - 13.0) < 0.05);
        m_portal.change(QStringLiteral("text-scaling-factor"), desktop);
        QTRY_COMPARE(AppTypography::instance().textScale(), drawn);
        // Texts on screen follow, and so does what is built afterwards.
        QVERIFY(qAbs(pixelSizeOf(label) - 13.0 * drawn) < 0.05);
        scene.click(scene.find(QStringLiteral("sidebarRow:Browse")));
        settle();
        QVERIFY(qAbs(AppTypography::instance().pixelSize(AppTypography::instance().body(13)) - 13.0 * drawn) < 0.05);
        scene.frame(QStringLiteral("controls_text_scale_%1").arg(desktop));

        m_portal.change(QStringLiteral("text-scaling-factor"), 1.0);
        QTRY_COMPARE(AppTypography::instance().textScale(), 1.0);
        QVERIFY(qAbs(pixelSizeOf(label) - 13.0) < 0.05);
    }

    // --- Page transitions ----------------------------------------------------------------------

    // Fade forwards: the page comes in from a quarter of the width while it fades in, over the
    // theme's duration; popping reverses it. (The scene graph moves the pages: their geometry
    // reads as where they come to rest, so the frames show the way.)
    void pagesFadeForwards()
    {
        QVERIFY(!Motion::instance().animationsOff());
        QQuickItem *stack = scene.root()->stack();
        QCOMPARE(stack->property("pageMs").toInt(), 300);
        QCOMPARE(stack->property("travel").toReal(), stack->width() / 4);
        QQuickItem *page = pushPage(kPlainPage, scene.root(), true);
        QVERIFY(page);
        QVERIFY(stack->property("busy").toBool());
        // The first frame drawn already shows the page a step into its fade, not at nothing.
        QVERIFY(page->opacity() > 0.05);
        QVERIFY(page->opacity() < 0.1);
        // Mid-way: the page a little right of its place and half seen over the shell.
        grabFrame(scene.window, QStringLiteral("controls_page_fading_in"), 0, 4);
        QTRY_VERIFY(!stack->property("busy").toBool());
        QCOMPARE(page->x(), 0.0);
        QCOMPARE(page->opacity(), 1.0);

        QQuickItem *shell = scene.shell();
        scene.root()->pop();
        QVERIFY(stack->property("busy").toBool());
        QVERIFY(shell->opacity() > 0.05);
        QVERIFY(shell->opacity() < 0.1);
        QTRY_VERIFY(!stack->property("busy").toBool());
        QCOMPARE(shell->x(), 0.0);
        QCOMPARE(shell->opacity(), 1.0);
        QVERIFY(shell->isVisible());
    }

    // --- Text field, update strip, content card ----------------------------------------------

    void theTextFieldLabelFloats()
    {
        QQuickItem *page = pushPage(kFieldPage);
        QVERIFY(page);
        QQuickItem *field = scene.find(QStringLiteral("labelledField"));
        QQuickItem *label = nullptr;
        for (QQuickItem *child : field->childItems())
            if (child->objectName() == QStringLiteral("fieldLabel"))
                label = child;
        QVERIFY(label);
        // Empty and unfocused: the label sits where the text goes, the hint is hidden.
        QVERIFY(!field->property("labelFloats").toBool());
        QVERIFY(!findText(field, QStringLiteral("you@example.com")));
        QVERIFY(label->y() > 0);
        scene.frame(QStringLiteral("controls_field_label_resting"));

        scene.click(field);
        QVERIFY(field->property("labelFloats").toBool());
        QTRY_COMPARE(label->scale(), 0.75);
        QTRY_VERIFY(qAbs(label->y() + label->height() / 2) < 0.5);
        QCOMPARE(label->x(), field->property("leftPadding").toReal());
        QVERIFY(findText(field, QStringLiteral("you@example.com")));
        scene.frame(QStringLiteral("controls_field_label_focused"));

        // Filled, it stays up after the focus leaves.
        typeInto(scene.window, QStringLiteral("ada"));
        scene.click(scene.find(QStringLiteral("otherField")));
        QVERIFY(field->property("labelFloats").toBool());
        scene.frame(QStringLiteral("controls_field_label_filled"));
    }

    void theUpdateStripSpinsOverItsTrack()
    {
        QQuickItem *page = pushPage(kStripPage);
        QVERIFY(page);
        QQuickItem *track = scene.find(QStringLiteral("updateStripTrack"));
        QVERIFY(track);
        QVERIFY(track->isVisible());
        scene.frame(QStringLiteral("controls_update_strip_spinning"));
    }

    void aCardCarriesA64BitId()
    {
        QQuickItem *page = pushPage(kCardPage);
        QVERIFY(page);
        QQuickItem *card = scene.find(QStringLiteral("bigIdCard"));
        QCOMPARE(card->property("contentId").toLongLong(), Q_INT64_C(1099511627781));
        PosterActionsController *actions = nullptr;
        QTRY_VERIFY((actions = card->findChild<PosterActionsController *>()));
        QCOMPARE(actions->contentId(), Q_INT64_C(1099511627781));
    }
};

QUINTARO_SHELL_TEST_MAIN(TestShellControls)
#include "test_shell_controls.moc"
