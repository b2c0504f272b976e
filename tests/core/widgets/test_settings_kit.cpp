/*
 * Checks the settings widgets by loading them into a window, clicking or typing, and reading back
 * their sizes, colours and counters. The first two tests each put many widgets into one column, so
 * a single picture shows them side by side. The last one runs once per data row: it opens the
 * destructive question through a QML function, answers it in one of four ways and compares the
 * answer the callback stored.
 */
#include "support/view_rig.h"

#include "core/theme/app_colors.h"
#include "core/widgets/settings_kit.h"

// The settings kit: card frame, buttons, switch, field, note, loading row, the destructive
// question, and the support card built from them.
class TestSettingsKit : public QObject
{
    Q_OBJECT

private slots:
    void cardHeaderAndBody()
    {
        ViewRig rig;
        QVERIFY(rig.load(R"(
            Column { x: 16; y: 16; width: 448; spacing: 16
                SettingsCard { objectName: "bare"; width: parent.width
                    SettingsNote { objectName: "note"; text: "Nothing but a body." } }
                SettingsCard { objectName: "plainTitle"; width: parent.width; title: "Playback"; subtitle: "How titles start."
                    SettingsSwitch { objectName: "switch"; value: false; property int asks: 0; onChanged: (v) => asks++ } }
                SupportCard { objectName: "support"; width: parent.width }
                SettingsCard { objectName: "loading"; width: parent.width; title: "Sessions"; icon: Icons.eye
                    subtitle: "A subtitle long enough to be cut after one line when the card asks for it, which it does."
                    subtitleMaxLines: 1
                    SettingsLoading { } }
            }
        )", 480, 700));
        auto *bare = rig.find("bare");
        // Without a title the header is hidden.
        QVERIFY(!bare->findChild<QQuickItem *>(QStringLiteral("settingsCardHeader"))->isVisible());
        // The hidden header takes up no room either, so the body starts right at the card's
        // padding of 20 px on both axes.
        QCOMPARE(bare->findChild<QQuickItem *>(QStringLiteral("note"))->mapToItem(bare, QPointF(0, 0)),
                 QPointF(20, 20));

        auto *plain = rig.find("plainTitle");
        // This card has a title but no icon, so the badge is hidden and the title moves to the
        // left padding instead of leaving a gap.
        QVERIFY(!plain->findChild<QQuickItem *>(QStringLiteral("settingsCardBadge"))->isVisible());
        QCOMPARE(plain->findChild<QQuickItem *>(QStringLiteral("settingsCardTitle"))->mapToItem(plain, QPointF(0, 0)).x(),
                 20.0);

        // The switch asks its owner and keeps its value until the owner changes it.
        auto *sw = rig.find("switch");
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(sw));
        QCOMPARE(sw->property("asks").toInt(), 1);
        // The handler in the scene only counts and never writes the value back, so the switch must
        // still read false after the click.
        QCOMPARE(sw->property("value").toBool(), false);

        auto *support = rig.find("support");
        QCOMPARE(support->findChild<QQuickItem *>(QStringLiteral("settingsCardTitle"))->property("text").toString(),
                 QStringLiteral("Contact support"));
        auto *message = support->findChild<QQuickItem *>(QStringLiteral("messageSupport"));
        // The card is 448 wide with 20 px of padding on each side, so the button fills the
        // remaining 408.
        QCOMPARE(message->width(), 448.0 - 40);
        // The scene gives the card no handler, so the button's tap has to come from the card
        // itself.
        QCOMPARE(message->property("hasTap").toBool(), true);

        auto *subtitle = rig.find("loading")->findChild<QQuickItem *>(QStringLiteral("settingsCardSubtitle"));
        // One line alone could also mean that the text fits. Together with truncated it proves
        // that subtitleMaxLines cut the subtitle.
        QCOMPARE(subtitle->property("lineCount").toInt(), 1);
        QVERIFY(subtitle->property("truncated").toBool());
        rig.grab(QStringLiteral("settings_cards"));
    }

    void buttonsByKindAndState()
    {
        ViewRig rig;
        QVERIFY(rig.load(R"(
            Column { x: 16; y: 16; width: 300; spacing: 12
                SettingsButton { objectName: "plain"; label: "Message support"; glyph: Icons.headset; kind: SettingsButtonKind.Plain
                                 expand: true; property int taps: 0; onTap: taps++ }
                SettingsButton { objectName: "filled"; label: "Connect Telegram"; kind: SettingsButtonKind.Filled; onTap: {} }
                SettingsButton { objectName: "danger"; label: "Terminate"; kind: SettingsButtonKind.Danger
                                 fill: "red"; textColor: "blue"; onTap: {} }
                SettingsButton { objectName: "busy"; label: "Saving"; kind: SettingsButtonKind.Filled; busy: true
                                 property int taps: 0; onTap: taps++ }
                SettingsButton { objectName: "off"; label: "No handler"; kind: SettingsButtonKind.Plain }
                SettingsSwitch { value: true }
                SettingsSwitch { value: false; busy: true }
                SettingsField { objectName: "field"; width: 300; hint: "E-mail"
                                property string got: ""; onSubmitted: (t) => got = t }
            }
        )", 340, 480));
        auto *plain = rig.find("plain");
        // With expand set, the button takes the column's full width of 300 instead of the width of
        // its label.
        QCOMPARE(plain->width(), 300.0);
        QCOMPARE(plain->height(), 40.0);
        QCOMPARE(plain->opacity(), 1.0);
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(plain));
        QCOMPARE(plain->property("taps").toInt(), 1);

        auto *danger = rig.find("danger");
        // The scene asks for a red fill and blue text. The danger kind has to ignore both and keep
        // a transparent fill with the theme's danger colour.
        QCOMPARE(danger->property("fillColor").value<QColor>(), QColor(Qt::transparent));
        QCOMPARE(danger->property("contentColor").value<QColor>(), AppColors::instance().danger());
        // A filled button writes its label in the theme's background colour.
        QCOMPARE(rig.find("filled")->property("contentColor").value<QColor>(), AppColors::instance().bg());

        auto *busy = rig.find("busy");
        QCOMPARE(busy->opacity(), 0.55);
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(busy));
        // A busy button is dimmed to 0.55 and drops the tap, unlike the overlay circle button,
        // which still taps while busy.
        QCOMPARE(busy->property("taps").toInt(), 0);
        // A button without an onTap handler is dimmed just like a busy one.
        QCOMPARE(rig.find("off")->opacity(), 0.55);

        auto *field = rig.find("field");
        // Key events go to whichever item has the focus, so the field needs it before the typing
        // starts.
        field->forceActiveFocus();
        // The text is sent one key at a time, as typing would. keyClick takes a plain char, which
        // is enough because the address is pure ASCII.
        for (QChar ch : QStringLiteral("ada@quintaro.test"))
            QTest::keyClick(rig.window.get(), ch.toLatin1());
        QTest::keyClick(rig.window.get(), Qt::Key_Return);
        // The text is handed over on Return and must be complete, with no character lost on the
        // way.
        QCOMPARE(field->property("got").toString(), QStringLiteral("ada@quintaro.test"));
        rig.grab(QStringLiteral("settings_buttons"));
    }

    void destructiveQuestion_data()
    {
        // The first column picks the branch that answers the dialog. The second is the callback's
        // boolean turned into text.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("answer");
        QTest::newRow("confirm") << "confirm" << "true";
        QTest::newRow("cancel") << "cancel" << "false";
        QTest::newRow("outside") << "outside" << "false";
        // Only the confirm button may answer true. Each other way out counts as a refusal, so
        // nothing is cleared by accident.
        QTest::newRow("escape") << "escape" << "false";
    }
    void destructiveQuestion()
    {
        QFETCH(QString, how);
        ViewRig rig;
        // The answer starts empty, so a callback that never ran cannot pass for "false". The ctx
        // item fills the window and is what the dialog is opened from.
        QVERIFY(rig.load(R"(
            id: win
            property string answer: ""
            function ask(ctx) { SettingsKit.confirmDestructive(ctx, "Clear history?",
                "This removes every title from your continue-watching list.", "Clear",
                function(ok) { win.answer = String(ok) }) }
            Item { objectName: "ctx"; anchors.fill: parent }
        )", 480, 400));
        QMetaObject::invokeMethod(rig.window.get(), "ask", Q_ARG(QVariant, QVariant::fromValue(rig.find("ctx"))));
        // The dialog may not exist yet when the call returns, so it is awaited before its buttons
        // are looked up.
        QTRY_VERIFY(rig.find("confirmDialog"));
        auto *dialog = rig.find("confirmDialog");
        if (how == u"confirm") {
            // Only this row takes the picture, since the dialog looks the same in the other three.
            rig.grab(QStringLiteral("confirm_destructive"));
            QTest::mouseClick(rig.window.get(), Qt::LeftButton, {},
                              ViewRig::centre(dialog->findChild<QQuickItem *>(QStringLiteral("confirmAction"))));
        } else if (how == u"cancel") {
            QTest::mouseClick(rig.window.get(), Qt::LeftButton, {},
                              ViewRig::centre(dialog->findChild<QQuickItem *>(QStringLiteral("cancelAction"))));
        } else if (how == u"outside") {
            // The point lies in the window's top left corner, clear of the dialog.
            QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, QPoint(10, 10));
        } else {
            QTest::keyClick(rig.window.get(), Qt::Key_Escape);
        }
        QFETCH(QString, answer);
        QTRY_COMPARE(rig.window->property("answer").toString(), answer);
        // Having an answer is not enough. The dialog also has to leave the window, which may
        // happen a little later.
        QTRY_VERIFY(!rig.find("confirmDialog"));
    }
};

QUINTARO_VIEW_TEST_MAIN(TestSettingsKit)
#include "test_settings_kit.moc"
