/*
 * Checks how a painted width picks a download width, and how an image URL is then rewritten, keyed
 * and given a decode width. Each table feeds the test slot of the same name, row by row. The
 * configured CDN host decides which URLs are rewritten and lives outside the test object, so a
 * test sets it before its first lookup and it is emptied again afterwards. The last test covers
 * the lookup memo, which is bounded and drops its oldest entry.
 */
#include "core/utils/cdn.h"
#include "support/test_main.h"

#include <QTest>

#include <optional>

class TestCdn : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and after each data row, even when a comparison
    // failed, so one test's host cannot change the answers of the next.
    void cleanup() { setCdnHost({}); }

    void bucketForPixels_data()
    {
        // The limits sit at the geometric mean of neighbouring widths: the root of 160 × 200 is
        // about 178.9, so 178 stays at 160 and 179 moves to 200. In the same way 252.98, 452.5 and
        // 905.1 part the larger buckets. Both sides of each limit have a row, so a shift by one
        // pixel fails.
        QTest::addColumn<qint64>("px");
        QTest::addColumn<int>("width");
        // With nothing to paint there is no width to aim for, so zero and below give the smallest
        // bucket.
        QTest::newRow("nothing painted") << qint64(0) << 160;
        QTest::newRow("negative") << qint64(-20) << 160;
        QTest::newRow("178: last of 160") << qint64(178) << 160;
        QTest::newRow("179: first of 200") << qint64(179) << 200;
        QTest::newRow("252: last of 200") << qint64(252) << 200;
        QTest::newRow("253: first of 320") << qint64(253) << 320;
        QTest::newRow("452: last of 320") << qint64(452) << 320;
        QTest::newRow("453: first of 640") << qint64(453) << 640;
        QTest::newRow("905: last of 640") << qint64(905) << 640;
        QTest::newRow("906: first of 1280") << qint64(906) << 1280;
        // Large input has no upper limit and ends in the last bucket. The value does not fit 32
        // bits, so narrowing it to int on the way would show here.
        QTest::newRow("wider than any") << qint64(1'000'000'000'000) << 1280;
    }

    void bucketForPixels()
    {
        QFETCH(qint64, px);
        QFETCH(int, width);
        QCOMPARE(CdnBucket::forPixels(px).width(), width);
    }

    // One row per way a URL is sized: which rendition is fetched, under which key, decoded how wide.
    void sizedReference_data()
    {
        QTest::addColumn<QString>("cdn");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("bucket");
        QTest::addColumn<double>("painted"); // below 0: not given
        QTest::addColumn<QString>("expectedUrl");
        QTest::addColumn<QString>("expectedKey"); // null: no key
        // Without a painted width this equals the bucket, even where the rendition fetched is
        // wider or narrower than that.
        QTest::addColumn<int>("decodeWidth");

        const QString cdn = QStringLiteral("cdn.test");
        // A default-constructed QString is null, whereas the literal "" becomes an empty string
        // that is not null. The check tells them apart with isNull(), so a row without a key must
        // use this and not "".
        const QString noKey;
        // A baked family takes its smallest width that is at least the bucket. Posters have 160,
        // 320 and 640 in these rows, so 200 goes up to 320; the URL and the key carry 320 while
        // decoding stays at 200.
        QTest::newRow("poster at 200 takes the baked 320")
            << cdn << "https://cdn.test/poster/abc.jpg" << 200 << -1.0
            << "https://cdn.test/d/320/poster/abc.webp" << "poster/abc@320" << 200;
        QTest::newRow("poster at 160") << cdn << "https://cdn.test/poster/abc.jpg" << 160 << -1.0
                                       << "https://cdn.test/d/160/poster/abc.webp" << "poster/abc@160" << 160;
        // Where no baked width reaches the bucket, the largest one is taken: 1280 falls back to
        // 640, and the decode width is still 1280.
        QTest::newRow("poster at 1280 takes its largest")
            << cdn << "https://cdn.test/poster/abc.jpg" << 1280 << -1.0
            << "https://cdn.test/d/640/poster/abc.webp" << "poster/abc@640" << 1280;
        QTest::newRow("backdrop at 320 takes 640")
            << cdn << "https://cdn.test/backdrop/b1.jpg" << 320 << -1.0
            << "https://cdn.test/d/640/backdrop/b1.webp" << "backdrop/b1@640" << 320;
        QTest::newRow("backdrop at 1280") << cdn << "https://cdn.test/backdrop/b1.jpg" << 1280 << -1.0
                                          << "https://cdn.test/d/1280/backdrop/b1.webp" << "backdrop/b1@1280" << 1280;
        QTest::newRow("person at 1280 takes its only 200")
            << cdn << "https://cdn.test/person/p9.png" << 1280 << -1.0
            << "https://cdn.test/d/200/person/p9.webp" << "person/p9@200" << 1280;
        QTest::newRow("still at 160 takes 320") << cdn << "https://cdn.test/still/s.jpg" << 160 << -1.0
                                                << "https://cdn.test/d/320/still/s.webp" << "still/s@320" << 160;
        QTest::newRow("studio at 640 takes 160") << cdn << "https://cdn.test/studio/st.jpg" << 640 << -1.0
                                                 << "https://cdn.test/d/160/studio/st.webp" << "studio/st@160" << 640;
        // The baked file is fetched without its query, but the key keeps it, so two values of v
        // share one URL and still have separate keys.
        QTest::newRow("baked: query kept in the key only")
            << cdn << "https://cdn.test/poster/abc.jpg?v=2" << 320 << -1.0
            << "https://cdn.test/d/320/poster/abc.webp" << "poster/abc?v=2@320" << 320;
        // The last dot of this path belongs to the folder a.b. Cutting there would lose "/c", so
        // the extension is looked for in the file name alone and .webp is appended.
        QTest::newRow("baked: dot in a folder is not an extension")
            << cdn << "https://cdn.test/poster/a.b/c" << 320 << -1.0
            << "https://cdn.test/d/320/poster/a.b/c.webp" << "poster/a.b/c@320" << 320;
        // Decoding %2F would add a path separator and %3F would start a query, so both must pass
        // through unchanged into the URL and the key.
        QTest::newRow("baked: escapes stay escaped")
            << cdn << "https://cdn.test/poster/a%2Fb%3Fc.jpg" << 320 << -1.0
            << "https://cdn.test/d/320/poster/a%2Fb%3Fc.webp" << "poster/a%2Fb%3Fc@320" << 320;
        // The misc family has no baked widths, so the exact bucket width goes into the resize
        // options. The query stays on the URL here, and in the key it follows the name once the
        // extension is removed.
        QTest::newRow("other family goes through the resize path with its query")
            << cdn << "https://cdn.test/misc/a.png?v=3" << 320 << -1.0
            << "https://cdn.test/cdn-cgi/image/width=320,quality=78,format=auto/misc/a.png?v=3" << "misc/a?v=3@320"
            << 320;
        // The old options are replaced, not nested: width 640 becomes 320 and the key comes from
        // the path behind them. The next row must give the same URL and key from the plain form.
        QTest::newRow("a resize URL gets the bucket's width and the plain URL's key")
            << cdn << "https://cdn.test/cdn-cgi/image/width=640,quality=78,format=auto/misc/a.png" << 320 << -1.0
            << "https://cdn.test/cdn-cgi/image/width=320,quality=78,format=auto/misc/a.png" << "misc/a@320" << 320;
        QTest::newRow("plain URL of that image, same key")
            << cdn << "https://cdn.test/misc/a.png" << 320 << -1.0
            << "https://cdn.test/cdn-cgi/image/width=320,quality=78,format=auto/misc/a.png" << "misc/a@320" << 320;
        // Only the width option changes, from 640 to 200; no quality or format is added. With no
        // image behind the options there is nothing to name in a key.
        QTest::newRow("a resize URL without an image path has no key")
            << cdn << "https://cdn.test/cdn-cgi/image/width=640" << 200 << -1.0
            << "https://cdn.test/cdn-cgi/image/width=200" << noKey << 200;
        // A URL that is already a derivative is fetched as it stands, so the number in the key
        // (640) can differ from the width in the URL (320).
        QTest::newRow("a derivative stays, keyed at the bucket")
            << cdn << "https://cdn.test/d/320/poster/abc.webp" << 640 << -1.0
            << "https://cdn.test/d/320/poster/abc.webp" << "poster/abc@640" << 640;
        QTest::newRow("a file at the root has no family")
            << cdn << "https://cdn.test/logo.png" << 200 << -1.0
            << "https://cdn.test/cdn-cgi/image/width=200,quality=78,format=auto/logo.png" << "logo@200" << 200;
        QTest::newRow("another host is left alone") << cdn << "https://img.other.test/poster/abc.jpg" << 320 << -1.0
                                                    << "https://img.other.test/poster/abc.jpg" << noKey << 320;
        // Beginning with the host's text is not enough to count as a CDN URL. The decode width is
        // still worked out for a URL that is left alone.
        QTest::newRow("no scheme is left alone") << cdn << "cdn.test/poster/abc.jpg" << 320 << -1.0
                                                 << "cdn.test/poster/abc.jpg" << noKey << 320;
        QTest::newRow("unparsable is left alone") << cdn << "https://cdn.test/poster/a b.jpg" << 320 << -1.0
                                                  << "https://cdn.test/poster/a b.jpg" << noKey << 320;
        QTest::newRow("empty") << cdn << "" << 320 << -1.0 << "" << noKey << 320;
        // A painted width becomes a whole number held between 1 and the bucket: 0.4 gives 1 and
        // not 0, 150.6 gives 151, and 5000 at bucket 640 is cut to 640.
        QTest::newRow("painted 0.4 decodes at 1") << cdn << "https://cdn.test/poster/abc.jpg" << 160 << 0.4
                                                  << "https://cdn.test/d/160/poster/abc.webp" << "poster/abc@160" << 1;
        QTest::newRow("painted 5000 at 640 decodes at 640")
            << cdn << "https://cdn.test/poster/abc.jpg" << 640 << 5000.0
            << "https://cdn.test/d/640/poster/abc.webp" << "poster/abc@640" << 640;
        QTest::newRow("painted 150.6 decodes at 151") << cdn << "https://cdn.test/poster/abc.jpg" << 160 << 150.6
                                                      << "https://cdn.test/d/160/poster/abc.webp" << "poster/abc@160"
                                                      << 151;

        // The configured host may include a port, and the port takes part in the match: 5123 is
        // rewritten while 5124 counts as a foreign host. The http scheme is carried over.
        const QString standIn = QStringLiteral("127.0.0.1:5123");
        QTest::newRow("the CDN's port is kept") << standIn << "http://127.0.0.1:5123/poster/abc.jpg" << 320 << -1.0
                                                << "http://127.0.0.1:5123/d/320/poster/abc.webp" << "poster/abc@320"
                                                << 320;
        QTest::newRow("the CDN's port is kept on the resize path")
            << standIn << "http://127.0.0.1:5123/misc/a.png" << 200 << -1.0
            << "http://127.0.0.1:5123/cdn-cgi/image/width=200,quality=78,format=auto/misc/a.png" << "misc/a@200" << 200;
        QTest::newRow("another port is another host") << standIn << "http://127.0.0.1:5124/poster/abc.jpg" << 320
                                                      << -1.0 << "http://127.0.0.1:5124/poster/abc.jpg" << noKey << 320;
    }

    void sizedReference()
    {
        QFETCH(QString, cdn);
        QFETCH(QString, url);
        QFETCH(int, bucket);
        QFETCH(double, painted);
        QFETCH(QString, expectedUrl);
        QFETCH(QString, expectedKey);
        QFETCH(int, decodeWidth);

        // The host has to be in place before the lookup, because it decides whether the URL is
        // rewritten at all.
        setCdnHost(cdn);
        // The bucket column holds exact bucket widths, and forPixels() maps each of them to itself
        // (200 lies within 179 to 252). A negative painted value stands for none and is passed as
        // an empty optional.
        const CdnRef ref = cdnRef(url, CdnBucket::forPixels(bucket), painted < 0 ? std::nullopt : std::optional(painted));
        QCOMPARE(ref.url, expectedUrl);
        // Compare presence first, so that a missing key fails here and the key is read only when
        // there is one.
        QCOMPARE(ref.key.has_value(), !expectedKey.isNull());
        if (ref.key)
            QCOMPARE(*ref.key, expectedKey);
        QCOMPARE(ref.decodeWidth, decodeWidth);
    }

    void imageForPaintedPixels()
    {
        // cdnImage() takes painted pixels and chooses the bucket itself: 179 gives bucket 200, for
        // which a poster uses its baked 320, and 906 gives 1280, which a backdrop has.
        setCdnHost(QStringLiteral("cdn.test"));
        QCOMPARE(cdnImage(QStringLiteral("https://cdn.test/poster/abc.jpg"), 179),
                 QStringLiteral("https://cdn.test/d/320/poster/abc.webp"));
        QCOMPARE(cdnImage(QStringLiteral("https://cdn.test/backdrop/b.jpg"), 906),
                 QStringLiteral("https://cdn.test/d/1280/backdrop/b.webp"));
    }

    void memoKeepsTheNewest512()
    {
        setCdnHost(QStringLiteral("cdn.test"));
        const QString first = QStringLiteral("https://cdn.test/poster/first.jpg");
        const CdnRef answer = cdnRef(first, CdnBucket::w320);
        QVERIFY(cdnRefIsMemoised(first, CdnBucket::w320));
        // Together with the first URL, p0 to p510 make 512 distinct lookups, which is exactly what
        // the memo holds, so the first must still be there.
        for (int i = 0; i < 511; ++i)
            cdnRef(QStringLiteral("https://cdn.test/poster/p%1.jpg").arg(i), CdnBucket::w320);
        QVERIFY(cdnRefIsMemoised(first, CdnBucket::w320));
        // A hit does not refresh the entry: the 513th distinct lookup pushes the first out.
        cdnRef(first, CdnBucket::w320);
        cdnRef(QStringLiteral("https://cdn.test/poster/last.jpg"), CdnBucket::w320);
        QVERIFY(!cdnRefIsMemoised(first, CdnBucket::w320));
        // Dropping an entry costs only the work of building it again; the answer must be equal to
        // the one given before.
        QCOMPARE(cdnRef(first, CdnBucket::w320), answer);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestCdn)
#include "test_cdn.moc"
