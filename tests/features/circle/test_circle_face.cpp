// The round face drawn for real: a picture from an http(s) address through the app's image cache,
// clipped to the disc, and the letter on the placeholder disc for any other reference, while
// "HTTPS://" (as written) and for a picture that fails.

#include "support/view_rig.h"
#include "support/stand_in.h"

#include "core/images/app_image_cache.h"
#include "core/images/image_memory_cache.h"
#include "core/utils/clock.h"

#include <QTemporaryDir>

class TestCircleFace : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    QTemporaryDir m_imageDir;
    TestClock m_clock;
    ImageMemoryCache m_memory;
    std::unique_ptr<AppImageCache> m_images;
    ViewRig m_rig{{"Quintaro.Theme", "Quintaro.Widgets", "Quintaro.Circle"}};

    // Maps a point of the item to the scene, then to device pixels, because the grabbed frame is
    // larger than the scene on a scaled screen: point (3, 3) of a face at (20, 20) is scene (23,
    // 23), and pixel (46, 46) at ratio 2.
    static QColor pixel(const QImage &frame, QQuickItem *item, qreal dx, qreal dy)
    {
        const QPointF at = item->mapToScene(QPointF(dx, dy));
        const qreal dpr = frame.devicePixelRatio();
        return frame.pixelColor(int(at.x() * dpr), int(at.y() * dpr));
    }
    // Each channel may differ by up to 5; a difference of 6 already fails. Alpha is not compared.
    static bool near(const QColor &a, const QColor &b)
    {
        return std::abs(a.red() - b.red()) < 6 && std::abs(a.green() - b.green()) < 6 && std::abs(a.blue() - b.blue()) < 6;
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        m_images = std::make_unique<AppImageCache>(m_imageDir.path(), m_clock, m_memory);
        // Must come before the load below, so that the faces find this cache when they ask for
        // their picture.
        AppImageCache::installAsDefault(m_rig.engine, m_images.get());
    }
    void cleanupTestCase() { m_rig.window.reset(); }

    void picturesAndLetters()
    {
        const QByteArray origin = m_service->origin().toUtf8();
        QVERIFY(m_rig.load("Row { x: 20; y: 20; spacing: 20\n"
                           "  CircleFace { objectName: \"ftp\"; diameter: 64; image: \"ftp://host/a.png\"; letter: \"F\" }\n"
                           "  CircleFace { objectName: \"empty\"; diameter: 64; image: \"  \"; letter: \"E\" }\n"
                           "  CircleFace { objectName: \"none\"; diameter: 64; letter: \"N\" }\n"
                           "  CircleFace { objectName: \"upper\"; diameter: 64; image: \"HTTPS://" + origin.mid(7) + "/person/1.jpg\"; letter: \"U\" }\n"
                           "  CircleFace { objectName: \"missing\"; diameter: 64; image: \"" + origin + "/nowhere/face.png\"; letter: \"M\" }\n"
                           "  CircleFace { objectName: \"good\"; diameter: 64; image: \" " + origin + "/person/2.jpg \"; letter: \"G\" }\n"
                           "}",
                           560, 120));
        // Checked without waiting: these references must give the letter at once.
        for (const char *name : {"ftp", "empty", "none", "upper"}) {
            QQuickItem *face = m_rig.find(name);
            QVERIFY2(face->property("showsLetter").toBool(), name);
        }
        // This address is well formed, so the letter can only be demanded after the request has
        // failed.
        QTRY_VERIFY(m_rig.find("missing")->property("showsLetter").toBool());
        QQuickItem *good = m_rig.find("good");
        QTRY_VERIFY(good->findChild<QQuickItem *>(QStringLiteral("circleFacePicture"))->property("ready").toBool());
        QVERIFY(!good->property("showsLetter").toBool());
        QVERIFY(!good->findChild<QQuickItem *>(QStringLiteral("circleFaceLetter"))->isVisible());
        // Decoded at the painted size, not the picture's own.
        const auto *picture = good->findChild<QQuickItem *>(QStringLiteral("circleFacePicture"));
        // At a ratio of 1.5 the 64 wide face needs 96 pixels.
        QCOMPARE(picture->property("exactWidth").toInt(), qRound(64 * m_rig.window->devicePixelRatio()));
        // No request for the addresses that are not one.
        QVERIFY(m_service->log(QStringLiteral("/person/1.jpg")).isEmpty());

        const QImage frame = m_rig.grab(QStringLiteral("circle_faces"), 300);
        const QColor disc = m_rig.find("ftp")->findChild<QQuickItem *>(QStringLiteral("circleFaceDisc"))->property("color").value<QColor>();
        const QColor background(0x0E, 0x0E, 0x0D);
        for (const char *name : {"ftp", "missing", "good"}) {
            QQuickItem *face = m_rig.find(name);
            // (3, 3) lies about 41 from the centre (32, 32), beyond the radius of 32, so a picture
            // that is not clipped would show here.
            QVERIFY2(near(pixel(frame, face, 3, 3), background), name); // outside the disc
        }
        // The letter face: the disc beside the letter; the picture covers it.
        QVERIFY(near(pixel(frame, m_rig.find("ftp"), 32, 6), disc));
        QVERIFY(near(pixel(frame, m_rig.find("missing"), 32, 6), disc));
        // The centre is compared here, where the picture has to hide the disc.
        QVERIFY(!near(pixel(frame, good, 32, 32), disc));
    }
};

QUINTARO_TEST_MAIN(TestCircleFace)
#include "test_circle_face.moc"
