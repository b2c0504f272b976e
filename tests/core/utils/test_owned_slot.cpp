#include "core/utils/owned_slot.h"

#include "support/test_main.h"

#include <QTest>

class TestOwnedSlot : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheOwnerEmptiesTheSlot()
    {
        int changes = 0;
        OwnedSlot<int(int)> slot([&changes] { ++changes; });
        int first = 0;
        int second = 0;
        QVERIFY(!slot.isSet());
        QVERIFY(!slot.clear(nullptr));

        slot.set([](int x) { return x + 1; }, &first);
        QCOMPARE(slot.owner(), static_cast<const void *>(&first));
        QCOMPARE(slot.handler()(1), 2);
        QCOMPARE(changes, 1);

        // A newer owner takes the slot; the older one can no longer empty it.
        slot.set([](int x) { return x * 10; }, &second);
        QCOMPARE(changes, 1);
        QVERIFY(!slot.clear(&first));
        QCOMPARE(slot.handler()(2), 20);
        QVERIFY(slot.clear(&second));
        QVERIFY(!slot.isSet());
        QCOMPARE(slot.owner(), nullptr);
        QCOMPARE(changes, 2);

        // Filling with nothing empties it and leaves no owner behind.
        slot.set({}, &first);
        QCOMPARE(slot.owner(), nullptr);
        QCOMPARE(changes, 2);
    }

    void aHandlerMayEmptyItsSlotWhileItRuns()
    {
        OwnedSlot<void()> slot;
        int owner = 0;
        int runs = 0;
        slot.set(
            [&] {
                slot.clear(&owner);
                ++runs;
            },
            &owner);
        slot.handler()();
        QCOMPARE(runs, 1);
        QVERIFY(!slot.isSet());
    }

    void aScopeEmptiesItsSlotHoweverItIsLeft()
    {
        OwnedSlot<void()> slot;
        const auto leaveEarly = [&slot] {
            SlotScope scope(slot, [] {});
            if (slot.isSet())
                return; // as a failing check returns
            QFAIL("not reached");
        };
        leaveEarly();
        QVERIFY(!slot.isSet());

        // A later owner keeps the slot when the scope ends.
        int later = 0;
        {
            SlotScope scope(slot, [] {});
            slot.set([] {}, &later);
        }
        QCOMPARE(slot.owner(), static_cast<const void *>(&later));
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestOwnedSlot)
#include "test_owned_slot.moc"
