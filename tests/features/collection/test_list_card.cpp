// The list card and its owner row as a viewer sees them: texts, the watch progress bar, the
// vote control's requests and colours, and the owner's profile from the row (none without a
// handle).

#include "support/view_rig.h"

#include "core/theme/app_colors.h"
#include "core/utils/json.h"
#include "core/utils/owned_slot.h"
#include "core/widgets/opener_slots.h"
#include "features/collection/list_item.h"

#include <QSignalSpy>

namespace {

// Takes the JSON through the same steps as a service answer, ApiList and then ListItem, so the
// cards are tested with the map the model makes and not with one written by hand.
QVariantMap itemOf(const char *json)
{
    return ListItem::fromIndex(ApiList::fromJson(Json::parse(json))).toVariant();
}

} // namespace

class TestListCard : public QObject
{
    Q_OBJECT

    ViewRig rig{{"Quintaro.Theme", "Quintaro.Widgets", "Quintaro.Collection"}};

    // Returns the first descendant of root with this objectName, or null if there is none.
    QQuickItem *in(QQuickItem *root, const char *name) const
    {
        for (QQuickItem *i : ViewRig::descendants(root))
            if (i->objectName() == QLatin1String(name))
                return i;
        return nullptr;
    }

    // Loads a card and an owner row bound to one item property on the window, so both show the
    // same list.
    QQuickWindow *load(const QVariantMap &item)
    {
        QQuickWindow *w = rig.load("id: rootWindow\nproperty var item\n"
                                   "Column { x: 16; y: 16; width: 320; spacing: 8\n"
                                   "  ListCard { objectName: \"card\"; width: parent.width; item: rootWindow.item }\n"
                                   "  ListOwnerRow { objectName: \"owner\"; width: parent.width; item: rootWindow.item }\n"
                                   "}\n",
                                   360, 460);
        if (w) {
            // The item is set only after loading, so the bindings run first without an item and
            // again with it. Waiting for polish lets the layout settle before a case reads widths
            // or clicks at an item's centre.
            w->setProperty("item", item);
            QQuickTest::qWaitForPolish(w);
        }
        return w;
    }

private slots:
    void cardTexts()
    {
        const QVariantMap item = itemOf(R"({"id": 4, "name": "Cozy winter rewatches", "itemCount": 8,
            "description": "Line one\n\n   line two ", "owner": "ana", "ownerName": "  Ana  ", "saves": 1,
            "score": -3, "updatedAt": "2025-01-09T08:00:00Z", "watchedCount": 3})");
        QVERIFY(load(item));
        QQuickItem *card = rig.find("card");
        QCOMPARE(in(card, "listCardName")->property("text").toString(), QStringLiteral("Cozy winter rewatches"));
        // Line breaks and runs of spaces inside the description become single spaces, and the
        // trailing space is dropped.
        QCOMPARE(in(card, "listCardDescription")->property("text").toString(), QStringLiteral("Line one line two"));
        QCOMPARE(in(card, "listCardMeta")->property("text").toString(), QStringLiteral("Last Edited: Jan 9, 2025 \u2022 8 Contents"));
        QCOMPARE(in(card, "listCardProgressText")->property("text").toString(), QStringLiteral("3/8 watched"));
        // 3 of 8 is 37.5%, shown rounded as 38%.
        QCOMPARE(in(card, "listCardProgressPercent")->property("text").toString(), QStringLiteral("38%"));
        QQuickItem *fill = in(card, "listCardProgressFill");
        // The bar follows the rounded 38%, not the exact share. On a track 300 wide the two differ
        // by 1.5, which the tolerance of 0.5 still tells apart.
        QVERIFY(qAbs(fill->width() - fill->parentItem()->width() * 0.38) < 0.5);
        QQuickItem *owner = rig.find("owner");
        // A single save takes the singular form.
        QCOMPARE(in(owner, "listSaves")->property("text").toString(), QStringLiteral("\u00b7 1 save"));
        QCOMPARE(in(owner, "voteScore")->property("text").toString(), QStringLiteral("-3"));
        rig.grab(QStringLiteral("list_card"), 300);
    }

    // Pressing the arrow of the vote already given asks for 0, which withdraws it; the other arrow
    // asks for its own direction. With a vote of 1, up asks for 0 and down for -1.
    void votesAskOnly_data()
    {
        QTest::addColumn<int>("myVote");
        QTest::addColumn<int>("up");
        QTest::addColumn<int>("down");
        QTest::newRow("none") << 0 << 1 << -1;
        QTest::newRow("up") << 1 << 0 << -1;
        QTest::newRow("down") << -1 << 1 << 0;
    }
    void votesAskOnly()
    {
        QFETCH(int, myVote);
        QFETCH(int, up);
        QFETCH(int, down);
        QVariantMap item = itemOf(R"({"id": 4, "name": "n", "owner": "ana", "score": -3})");
        item["myVote"] = myVote;
        QVERIFY(load(item));
        QQuickItem *owner = rig.find("owner");
        // The vote signal belongs to the QML type and the pointer is a plain QQuickItem, so the
        // spy has to name the signal as a string.
        QSignalSpy asked(owner, SIGNAL(vote(int)));
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(in(owner, "voteUp")));
        // The item still has its first myVote here, because nothing applied the vote asked for by
        // the first click. Both answers are therefore judged from the same starting vote.
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(in(owner, "voteDown")));
        QTRY_COMPARE(asked.size(), 2);
        QCOMPARE(asked[0][0].toInt(), up);
        QCOMPARE(asked[1][0].toInt(), down);
        // The score itself does not move: the caller applies the vote.
        QCOMPARE(in(owner, "voteScore")->property("text").toString(), QStringLiteral("-3"));
        // The colour follows the viewer's own vote and not the sign of the score, which is -3 in
        // all three data rows.
        const QColor expected = myVote == 1 ? AppColors::instance().accent() : myVote == -1 ? AppColors::instance().danger() : AppColors::instance().fg();
        QCOMPARE(in(owner, "voteScore")->property("color").value<QColor>(), expected);
    }

    void ownerOpensTheProfile_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("opened");
        QTest::newRow("handle") << QByteArray(R"({"id": 4, "owner": "ana", "ownerName": "Ana"})") << 1;
        // The display name is the same in both data rows, so only the missing handle can stop the
        // profile from opening.
        QTest::newRow("no handle") << QByteArray(R"({"id": 4, "owner": "", "ownerName": "Ana"})") << 0;
    }
    void ownerOpensTheProfile()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, opened);
        QList<QString> handles;
        // The slot keeps just the handle of each call, and the number of handles is the number of
        // profiles opened.
        SlotScope scope(OpenerSlots::openUserProfile(),
                        [&handles](QQuickItem *, std::optional<QString>, QString handle, std::optional<QString>) { handles << handle; });
        QVERIFY(load(itemOf(json.constData())));
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(in(rig.find("owner"), "listOwner")));
        // One data row expects nothing to happen, and polling cannot wait for that. A fixed pause
        // gives an unwanted call time to show up before the count is compared.
        QTest::qWait(100);
        QCOMPARE(handles.size(), opened);
    }
};

QUINTARO_VIEW_TEST_MAIN(TestListCard)
#include "test_list_card.moc"
