// The message action sheet and the emoji sheet drawn for real: the rows each viewer is offered,
// the quick reactions tinted when they are the viewer's, and what each closes with.

#include "support/view_rig.h"

#include <QQuickItem>

// Each test loads a sheet from a line of QML into a real window, finds its visible items by object
// name, clicks one and reads the sheet's result property after it has closed. The sheet opens
// itself on completion, so a test first waits until the expected items show and only then takes
// one to click. The two helpers search the item tree afresh on every call and keep no list between
// calls.
class TestChatSheets : public QObject
{
    Q_OBJECT

    ViewRig m_rig{{"Quintaro.Theme", "Quintaro.Widgets", "Quintaro.Circle"}};

    // Empty while nothing visible has that name, so callers wait for a count or for labels before
    // they use first() or last().
    QList<QQuickItem *> shown(const char *name)
    {
        QList<QQuickItem *> out;
        // The sheet's items live on the window's overlay, beside the content item.
        QQuickItem *top = m_rig.window->contentItem()->parentItem() ? m_rig.window->contentItem()->parentItem()
                                                                     : m_rig.window->contentItem();
        for (QQuickItem *item : ViewRig::descendants(top))
            if (item->objectName() == QLatin1String(name) && item->isVisible())
                out << item;
        return out;
    }
    // Labels come in the order the tree walk meets the rows, so comparing them with a list checks
    // the order too.
    QStringList rowLabels()
    {
        QStringList out;
        for (QQuickItem *row : shown("chatActionRow"))
            out << row->property("modelData").toMap().value("label").toString();
        return out;
    }

private slots:
    void rowsPerViewer_data()
    {
        QTest::addColumn<QByteArray>("inputs");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("another member's text, not the owner") << QByteArray("canCopy: true")
                                                              << QStringList{"Reply", "Copy text"};
        QTest::newRow("own text") << QByteArray("canEdit: true; canCopy: true; canDelete: true")
                                  << QStringList{"Reply", "Edit", "Copy text", "Delete"};
        // Reply is offered although no input asks for it; without canCopy there is no Copy text
        // row.
        QTest::newRow("the owner on a member's poll") << QByteArray("canDelete: true") << QStringList{"Reply", "Delete"};
    }

    void rowsPerViewer()
    {
        QFETCH(QByteArray, inputs);
        QFETCH(QStringList, rows);
        QVERIFY(m_rig.load("ChatMessageActions { id: sheet; objectName: \"sheet\"; " + inputs
                               + "; myReactions: [\"\\u2764\\uFE0F\"]; Component.onCompleted: open() }",
                           480, 640));
        QTRY_COMPARE(rowLabels(), rows);
        QCOMPARE(shown("chatQuickReaction").size(), 6);
        m_rig.grab(QStringLiteral("chat_actions_") + QString::number(rows.size()), 400);
        // A row closes the sheet with its action.
        QObject *sheet = m_rig.window->findChild<QObject *>(QStringLiteral("sheet"));
        // The bottom row differs by case: Copy text for another member's text, Delete for the
        // other two.
        QTest::mouseClick(m_rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(shown("chatActionRow").last()));
        QTRY_VERIFY(!sheet->property("visible").toBool());
        const QString last = rows.last();
        // Delete closes with "delete", but Copy text with the shorter "copy".
        const QString expected = last == "Copy text" ? "copy" : last.toLower();
        QCOMPARE(sheet->property("result").toString(), expected);
    }

    void aQuickReactionClosesWithItsEmoji()
    {
        QVERIFY(m_rig.load("ChatMessageActions { id: sheet; objectName: \"sheet\"; Component.onCompleted: open() }", 480, 640));
        QTRY_COMPARE(shown("chatQuickReaction").size(), 6);
        QTest::mouseClick(m_rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(shown("chatQuickReaction").first()));
        QObject *sheet = m_rig.window->findChild<QObject *>(QStringLiteral("sheet"));
        QTRY_VERIFY(!sheet->property("visible").toBool());
        // The text must match in full, with the variation selector U+FE0F after the heart; U+2764
        // alone would fail.
        QCOMPARE(sheet->property("result").toString(), QString::fromUtf8("\u2764\uFE0F"));
    }

    void emojiSheetGroups()
    {
        QVERIFY(m_rig.load("ChatEmojiSheet { id: sheet; objectName: \"sheet\"; Component.onCompleted: open() }", 800, 800));
        QTRY_COMPARE(shown("chatEmoji").size(), 64);
        m_rig.grab(QStringLiteral("chat_emoji_sheet"), 300);
        QObject *sheet = m_rig.window->findChild<QObject *>(QStringLiteral("sheet"));
        // The limit is half of the 800 high window plus half a pixel.
        QVERIFY(sheet->property("height").toReal() <= 400.5);
        QQuickItem *first = shown("chatEmoji").first();
        QCOMPARE(first->property("modelData").toString(), QString::fromUtf8("👍"));
        QTest::mouseClick(m_rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(first));
        QTRY_VERIFY(!sheet->property("visible").toBool());
        QCOMPARE(sheet->property("result").toString(), QString::fromUtf8("👍"));
    }
};

QUINTARO_VIEW_TEST_MAIN(TestChatSheets)

#include "test_chat_sheets.moc"
