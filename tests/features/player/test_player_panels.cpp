// The player's panel frame and its tracks panel in the real root view, with real libmpv playing
// the stand-in's track clip (English and Hindi audio, English and Arabic text subtitles): the
// frame's width, barrier and results; the tracks panel opened from the controls, a subtitle
// picked, a file added through the chooser (answered here as the viewer would), a file that is
// not subtitles, the boost chips, and the style page's drag that stores once.

#include "core/stream/stream_rig.h"
#include "devservice/test_accounts.h"
#include "features/shell/shell_scene.h"

#include "core/platform/file_picker.h"
#include "core/platform/mac_window.h"
#include "core/platform/pip_channel.h"
#include "core/stream/premium_stream_api.h"
#include "core/stream/stream_api.h"
#include "core/telemetry/scheduler.h"
#include "core/platform/app_state_source.h"
#include "features/player/audio_boost_runner.h"
#include "features/player/data/subtitle_language_prefs.h"
#include "features/player/data/subtitle_style_prefs.h"
#include "features/player/mpv_player.h"
#include "features/player/open_player.h"
#include "features/player/player_controller.h"
#include "features/player/player_lifetime.h"
#include "features/player/player_sheets.h"
#include "features/player/widgets/tracks_panel.h"

#include "core/theme/app_fonts.h"
#include "support/player_rig.h"
#include "support/test_main.h"
#include "support/watched_task.h"

#include <QFile>
#include <QQmlComponent>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

namespace {


struct Awaited {
    bool done = false;
    std::optional<QVariant> result;
    QCoro::Task<void> run(QCoro::Task<std::optional<QVariant>> task)
    {
        result = co_await std::move(task);
        done = true;
    }
};

PrefStore &panelPrefs()
{
    PrefStore *store = QCoro::waitFor(AppStorage::instance().prefs());
    Q_ASSERT(store);
    return *store;
}

// A panel like the sleep timer's: "Off" answers a record with no field set; a disabled row
// would answer a choice.
constexpr char kTestPanel[] = R"(
import QtQuick
import Quintaro.Player
PlayerPanel {
    objectName: "testPanel"
    title: "Sleep timer"
    subtitle: "14:00 LEFT"
    SectionLabel { text: "WHEN" }
    PickerRow { objectName: "offRow"; label: "Off"; selected: true; onTapped: finish({}) }
    PickerRow { objectName: "disabledRow"; label: "In an hour"; enabled: false; onTapped: finish({ "choice": 3 }) }
    PickerRow { objectName: "trailingRow"; label: "End of the film"; selected: true; trailing: "12:40" }
}
)";

} // namespace

class TestPlayerPanels : public QObject, PlayerRig
{
    Q_OBJECT

    QTemporaryDir files;

    QQuickItem *find(const char *name) const { return scene.find(QString::fromLatin1(name)); }
    QQuickItem *screen() const { return find("PlayerScreen"); }
    QString read(const char *name) { return QCoro::waitFor(player()->property(QString::fromLatin1(name))); }
    QString text(const char *name) const
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    QString labelOf(const char *name) const
    {
        QQuickItem *item = find(name);
        return item ? item->property("label").toString() : QStringLiteral("<none>");
    }
    bool selected(const char *name) const
    {
        QQuickItem *item = find(name);
        return item && item->property("selected").toBool();
    }
    // The panel layer's transition has run.
    bool settled() const
    {
        QQuickItem *layer = find("playerPanelLayer");
        return layer && layer->property("progress").toDouble() == 1.0;
    }

    void play(const char *media)
    {
        service->control("POST", QStringLiteral("/__control/stream/settings"),
                         Json{{"media", media}, {"lifetimeMs", 300'000}, {"nowMs", rig->clock.nowMs()}});
        watched = std::make_unique<Watched>();
        watched->run(openPlayer(scene.shell(), film, std::nullopt, QStringLiteral("Two Voices"),
                                PlayerRequest{.options = {option}}));
        QTRY_VERIFY(screen());
        QTRY_VERIFY_WITH_TIMEOUT(controller() && controller()->ready() && controller()->settingsLoaded(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(player()->playing() && player()->subtitleTracks().size() >= 4
                                     && player()->audioTracks().size() > 3,
                                 30000);
    }
    // As the viewer does: the pointer wakes the controls, then a click on the tracks button.
    void openTracksPanel()
    {
        const int w = scene.window->width();
        QTest::mouseMove(scene.window, QPoint(w / 2, 300));
        QTest::mouseMove(scene.window, QPoint(w / 2 + 5, 300));
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = find("playerTracks")) && button->isVisible() && button->opacity() > 0.99);
        // A click that lands while the controls are still settling wakes them instead.
        for (int attempt = 0; attempt < 3 && !find("tracksPanel"); ++attempt) {
            QTest::mouseMove(scene.window, QPoint(w / 2 + 10 + attempt, 300));
            QTRY_VERIFY((button = find("playerTracks")) && button->isVisible() && button->opacity() > 0.99);
            scene.click(button);
            (void)QTest::qWaitFor([&] { return find("tracksPanel") != nullptr; }, 2000);
        }
        QTRY_VERIFY(find("tracksPanel"));
        QTRY_VERIFY(settled());
    }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(files.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return {};
        return f.fileName();
    }
    // Answers the chooser that the "Add subtitle" row opens with a file.
    void chooseInPicker(const QString &path)
    {
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = QuickFilePicker::instance().openDialog()));
        QTRY_VERIFY(dialog->property("visible").toBool());
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
        // The viewer clicks the file in the chooser's list, then opens it.
        const QUrl chosen = QUrl::fromLocalFile(path);
        QQuickItem *entry = nullptr;
        QTRY_VERIFY((entry = fileEntry(scene.window->contentItem(), chosen)) != nullptr);
        QTRY_VERIFY(entry->isVisible() && entry->width() > 0);
        QTest::mouseClick(scene.window, Qt::LeftButton, {}, entry->mapToScene(entry->boundingRect().center()).toPoint());
        QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));
    }
    // Scrolls the panel's body so the item shows, as the viewer's wheel would, then clicks it.
    void tap(const char *name)
    {
        QQuickItem *item = find(name);
        QVERIFY2(item, name);
        if (QQuickItem *body = find("playerPanelBody")) {
            const QPointF top = item->mapToItem(body->property("contentItem").value<QQuickItem *>(), QPointF(0, 0));
            const double maxY = std::max(0.0, body->property("contentHeight").toDouble() - body->height());
            const double y = std::clamp(top.y() + item->height() / 2 - body->height() / 2, 0.0, maxY);
            body->setProperty("contentY", y);
        }
        QTRY_VERIFY(item->mapToScene(QPointF(0, item->height())).y() <= scene.window->height());
        scene.click(item);
    }
    static QQuickItem *fileEntry(QQuickItem *under, const QUrl &file)
    {
        for (QQuickItem *item : under->childItems()) {
            if (QByteArray(item->metaObject()->className()).contains("FileDialogDelegate")
                && item->property("file").toUrl() == file)
                return item;
            if (QQuickItem *found = fileEntry(item, file))
                return found;
        }
        return nullptr;
    }
    static QQuickItem *childNamed(QQuickItem *item, const char *name)
    {
        if (!item)
            return nullptr;
        for (QQuickItem *child : item->childItems()) {
            if (child->objectName() == QLatin1String(name))
                return child;
            if (QQuickItem *found = childNamed(child, name))
                return found;
        }
        return nullptr;
    }
    QList<PlayerTrack> subtitleTracks() const { return player()->subtitleTracks(); }

private slots:
    void initTestCase()
    {
        startStandIn();
        film = service->control("GET", QStringLiteral("/__control/stream/examples")).at("movie").get<qint64>();
        const auto catalogue = settle(PremiumStreamApi::catalogue(film, rig->client));
        QVERIFY(catalogue.ok());
        const StreamCandidate c = std::get<MovieCatalogue>(*catalogue.value).candidates.first();
        option.channelId = c.channelId;
        option.messageId = c.messageId;
        option.name = c.name;
        option.sizeBytes = c.sizeBytes;
        option.resolutionLabel = c.resolution;
        option.languages = {QStringLiteral("eng"), QStringLiteral("hin")};
        PlayerServices::replace(PlayerServices{streams.get(), scheduler.get(), &rig->continueWatching, &appStates,
                                               &MacWindow::instance(), &pip, nullptr, nullptr,
                                               &controlsScheduler, &rig->client});
    }
    void cleanupTestCase() { PlayerServices::replace(std::nullopt); }

    void init()
    {
        service->reset();
        QVERIFY(rig->signIn(kAda));
        for (const QString &key : panelPrefs().keys())
            if (key.startsWith(QLatin1String("player.")) || key.startsWith(QLatin1String("qn:player:")))
                panelPrefs().remove(key);
        panelPrefs().setString(QString::fromLatin1(SubtitleLanguagePrefs::kKey), QStringLiteral("eng"));
        QVERIFY(scene.load(1280, 800));
        MacWindow::instance().attach(scene.window);
    }
    void cleanup()
    {
        if (QObject *dialog = QuickFilePicker::instance().openDialog())
            QMetaObject::invokeMethod(dialog, "reject");
        if (watched && !watched->done && controller())
            controller()->closePlayer();
        if (watched)
            QTRY_VERIFY_WITH_TIMEOUT(watched->done, 10000);
        watched.reset();
        QTRY_VERIFY(!find("playerPanelLayer"));
        MacWindow::instance().attach(nullptr);
        scene.unload();
    }

    // The frame: 46 % of a narrow window, the asked width in a wide one, at the middle of the
    // right edge; the barrier and the close button end it without a value, while a record with
    // no field set is a value; a disabled row does nothing.
    void theFrame_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("maxWidth");
        QTest::addColumn<double>("panelWidth");
        QTest::newRow("400 px window") << 400 << 264.0 << 184.0;
        QTest::newRow("1280 px window") << 1280 << 440.0 << 440.0;
    }
    void theFrame()
    {
        QFETCH(int, width);
        QFETCH(double, maxWidth);
        QFETCH(double, panelWidth);
        QVERIFY(scene.resize(width));
        QQmlComponent component(scene.engine.get());
        component.setData(kTestPanel, QUrl(QStringLiteral("qrc:/test/TestPanel.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        const PlayerPanelBuilder builder = [&](QQuickItem *slot, QObject *) {
            auto *panel = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
                {{QStringLiteral("parent"), QVariant::fromValue(slot)}}));
            if (panel)
                panel->setParent(slot);
            return panel;
        };
        const int routesBefore = scene.root()->depth();

        // The barrier: no value.
        Awaited first;
        first.run(showPlayerPanel(scene.shell(), builder, maxWidth));
        QTRY_VERIFY(settled());
        QCOMPARE(scene.root()->depth(), routesBefore + 1);
        QQuickItem *panel = find("testPanel");
        QVERIFY(panel);
        QCOMPARE(panel->width(), panelWidth);
        const QRectF box = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
        QVERIFY(box.right() <= width && box.right() >= width - 16);
        QCOMPARE(qRound(box.center().y()), 400);
        // A selected row shows its dot; one with a trailing view shows that instead.
        QVERIFY(childNamed(find("offRow"), "pickerDot")->isVisible());
        QVERIFY(!childNamed(find("trailingRow"), "pickerDot")->isVisible());
        QVERIFY(childNamed(find("disabledRow"), "pickerLabel")->property("color").value<QColor>()
                != childNamed(find("offRow"), "pickerLabel")->property("color").value<QColor>());
        scene.frame(QStringLiteral("player_panel_frame_%1").arg(width));
        // The disabled row ignores the tap; its label is muted.
        scene.click(find("disabledRow"));
        QVERIFY(!first.done);
        QTest::mouseClick(scene.window, Qt::LeftButton, {}, QPoint(10, 10));
        QTRY_VERIFY(first.done);
        QCOMPARE(first.result, std::nullopt);
        QTRY_VERIFY(!find("playerPanelLayer"));
        QCOMPARE(scene.root()->depth(), routesBefore);

        // "Off": a record with no field set.
        Awaited second;
        second.run(showPlayerPanel(scene.shell(), builder, maxWidth));
        QTRY_VERIFY(settled());
        scene.click(find("offRow"));
        QTRY_VERIFY(second.done);
        QVERIFY(second.result.has_value());
        QCOMPARE(second.result->toMap(), QVariantMap());

        // The close button, and Esc: no value.
        QTRY_VERIFY(!find("playerPanelLayer"));
        Awaited third;
        third.run(showPlayerPanel(scene.shell(), builder, maxWidth));
        QTRY_VERIFY(settled());
        scene.click(find("playerPanelClose"));
        QTRY_VERIFY(third.done);
        QCOMPARE(third.result, std::nullopt);
        QTRY_VERIFY(!find("playerPanelLayer"));
        Awaited fourth;
        fourth.run(showPlayerPanel(scene.shell(), builder, maxWidth));
        QTRY_VERIFY(settled());
        scene.key(Qt::Key_Escape);
        QTRY_VERIFY(fourth.done);
        QCOMPARE(fourth.result, std::nullopt);
    }

    // Opened from the controls: the subtitle rows follow the player, a pick switches and
    // closes, the barrier changes nothing, and the audio tab's boost chips drive the filter.
    void theTracksPanel_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("panelWidth");
        QTest::newRow("wide") << 1280 << 264.0;
        QTest::newRow("narrow") << 540 << 540 * 0.46;
    }
    void theTracksPanel()
    {
        QFETCH(int, width);
        QFETCH(double, panelWidth);
        QVERIFY(scene.resize(width));
        play("tracks_two_audio.mkv");
        openTracksPanel();
        QCOMPARE(find("tracksPanel")->width(), panelWidth);
        QCOMPARE(text("playerPanelTitle"), QStringLiteral("Audio & Subtitles"));
        QCOMPARE(labelOf("subtitleRow_0"), QStringLiteral("Off"));
        QCOMPARE(labelOf("subtitleRow_1"), QStringLiteral("English"));
        QCOMPARE(labelOf("subtitleRow_2"), QStringLiteral("Arabic"));
        QVERIFY(selected("subtitleRow_0"));
        QCOMPARE(labelOf("addSubtitleRow"), QStringLiteral("Add subtitle"));
        QCOMPARE(text("subDelayValue"), QStringLiteral("0.0s"));
        QCOMPARE(labelOf("reportDriftRow"), QStringLiteral("Subtitles are out of sync"));
        scene.frame(QStringLiteral("player_tracks_panel_%1").arg(width));

        tap("subtitleRow_2");
        QTRY_VERIFY(!find("playerPanelLayer"));
        QTRY_VERIFY(controller()->subsVisible());
        QCOMPARE(player()->currentSubtitle().language, QStringLiteral("ara"));
        QTRY_COMPARE(read("sid"), player()->currentSubtitle().id);

        // Reopened, the pick shows; the barrier keeps it.
        openTracksPanel();
        QVERIFY(selected("subtitleRow_2"));
        QVERIFY(!selected("subtitleRow_0"));
        tap("subDelayMore");
        QCOMPARE(text("subDelayValue"), QStringLiteral("+0.1s"));
        QTRY_COMPARE(read("sub-delay"), QStringLiteral("0.100000"));
        QTest::mouseClick(scene.window, Qt::LeftButton, {}, QPoint(10, 10));
        QTRY_VERIFY(!find("playerPanelLayer"));
        QCOMPARE(player()->currentSubtitle().language, QStringLiteral("ara"));
        QVERIFY(controller()->subsVisible());

        // The audio tab: the two tracks and the boost.
        openTracksPanel();
        tap("tracksTabAudio");
        QTRY_COMPARE(labelOf("audioRow_0"), QStringLiteral("English"));
        QCOMPARE(labelOf("audioRow_1"), QStringLiteral("Hindi"));
        QVERIFY(!find("audioRow_2") || !find("audioRow_2")->isVisible());
        QCOMPARE(text("audioBoostLevel"), QStringLiteral("Audio boost: 100%"));
        QVERIFY(find("audioBoostChip_100")->property("selected").toBool());
        QCOMPARE(text("audioBoostNote"), QStringLiteral("100% is normal. Boost quiet audio up to 200% with peak limiting."));
        tap("audioBoostChip_150");
        QTRY_COMPARE(text("audioBoostLevel"), QStringLiteral("Audio boost: 150%"));
        QTRY_VERIFY(find("audioBoostChip_150")->property("selected").toBool());
        QVERIFY(read("af").contains(QLatin1String(AudioBoost::kLabel)));
        scene.frame(QStringLiteral("player_tracks_panel_audio_%1").arg(width));
        tap("audioBoostChip_100");
        QTRY_COMPARE(text("audioBoostLevel"), QStringLiteral("Audio boost: 100%"));
        QTRY_VERIFY(!read("af").contains(QLatin1String(AudioBoost::kLabel)));

        // Hindi switches the audio track and closes.
        tap("audioRow_1");
        QTRY_VERIFY(!find("playerPanelLayer"));
        QTRY_COMPARE(player()->currentAudio().language, QStringLiteral("hin"));
    }

    // "Add subtitle": a file that is not subtitles is named under the row and the panel stays;
    // a subtitle file closes the panel, reaches the engine as one element of "sub-add" by its
    // absolute path, and its row is selected when the panel opens again.
    void addingAFile()
    {
        play("tracks_two_audio.mkv");
        const QString bad = writeFile(QStringLiteral("notes.txt"), "00:00:01,000 --> 00:00:02,000\n");
        const QString empty = writeFile(QStringLiteral("empty.srt"), QByteArray());
        const QString good = writeFile(QStringLiteral("My film [ENG] ; rm -rf.srt"),
                                       "1\n00:00:00,000 --> 00:00:30,000\nA line of my own\n");
        QVERIFY(!bad.isEmpty() && !empty.isEmpty() && !good.isEmpty());

        openTracksPanel();
        tap("addSubtitleRow");
        chooseInPicker(bad);
        QTRY_COMPARE(text("tracksMessage"), QStringLiteral("Quintaro reads .srt, .ass, .vtt and .sub subtitles."));
        QVERIFY(find("tracksMessage")->isVisible());
        QVERIFY(find("tracksPanel"));
        QCOMPARE(labelOf("addSubtitleRow"), QStringLiteral("Add subtitle"));
        scene.frame(QStringLiteral("player_tracks_panel_file_message"));

        tap("addSubtitleRow");
        chooseInPicker(empty);
        QTRY_COMPARE(text("tracksMessage"), QStringLiteral("That file is empty."));

        // A cancelled chooser clears the message and says nothing.
        tap("addSubtitleRow");
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = QuickFilePicker::instance().openDialog()));
        QTRY_VERIFY(dialog->property("visible").toBool());
        QCOMPARE(text("tracksMessage"), QString());
        QVERIFY(QMetaObject::invokeMethod(dialog, "reject"));
        QTRY_VERIFY(!QuickFilePicker::instance().openDialog());
        QVERIFY(find("tracksPanel"));

        const qsizetype before = subtitleTracks().size();
        tap("addSubtitleRow");
        chooseInPicker(good);
        QTRY_VERIFY_WITH_TIMEOUT(!find("playerPanelLayer"), 10000);
        QVERIFY(subtitleTracks().size() > before);
        const QString name = QFileInfo(good).fileName();
        QCOMPARE(std::count_if(player()->commandLog().cbegin(), player()->commandLog().cend(),
                               [&](const QStringList &c) {
                                   return c.value(0) == QLatin1String("sub-add") && c.value(1) == QFileInfo(good).absoluteFilePath()
                                          && c.value(3) == name;
                               }),
                 1);
        QVERIFY(controller()->subsVisible());

        openTracksPanel();
        const QVariantList rows = find("tracksPanel")->property("panelState").value<QObject *>()->property("subtitleRows").toList();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[3].toMap()[QStringLiteral("label")].toString(), QStringLiteral("My film ; rm -rf.srt"));
        QVERIFY(rows[3].toMap()[QStringLiteral("selected")].toBool());
        QVERIFY(selected("subtitleRow_3"));
    }

    // A library row picked with the panel open: the panel stays, the new subtitle shows up as a
    // row and the mark moves to it, off the row that was in force.
    void aLibraryRowMovesTheMark()
    {
        play("tracks_two_audio.mkv");
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->catalogueSubs().isEmpty(), 10000);
        openTracksPanel();
        QObject *state = find("tracksPanel")->property("panelState").value<QObject *>();
        QVERIFY(state);
        const auto rows = [state] { return state->property("subtitleRows").toList(); };
        const auto marked = [&] {
            QStringList out;
            for (const QVariant &row : rows())
                if (row.toMap().value(QStringLiteral("selected")).toBool())
                    out.append(row.toMap().value(QStringLiteral("label")).toString());
            return out;
        };
        const QStringList before = marked();
        QCOMPARE(before.size(), 1);
        const int count = int(rows().size());
        // The French one: no track of the file has that language.
        const QVariantList library = state->property("libraryRows").toList();
        int french = -1;
        for (int i = 0; i < library.size(); ++i)
            if (library[i].toMap().value(QStringLiteral("label")).toString().contains(QLatin1String("French")))
                french = i;
        QVERIFY2(french >= 0, qPrintable(QString::number(library.size()) + QStringLiteral(" library rows")));
        const QByteArray row = "libraryRow_" + QByteArray::number(french);
        tap(row.constData());
        QTRY_COMPARE_WITH_TIMEOUT(int(rows().size()), count + 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!state->property("libraryRows").toList().value(french).toMap()
                                      .value(QStringLiteral("loading")).toBool(), 10000);
        QCOMPARE(text("tracksMessage"), QString());
        QVERIFY(find("tracksPanel"));
        const QString added = rows().last().toMap().value(QStringLiteral("label")).toString();
        QTRY_COMPARE(marked(), QStringList{added});
        const QByteArray addedRow = "subtitleRow_" + QByteArray::number(count);
        QTRY_VERIFY(selected(addedRow.constData()));
        scene.frame(QStringLiteral("player_tracks_panel_library_pick"));
    }

    // The style page: a drag of "Text size" previews on the video at every step and stores
    // the look once, when it ends; a swatch stores at once; the back row returns.
    void aStyleDragStoresOnce()
    {
        play("tracks_two_audio.mkv");
        openTracksPanel();
        tap("appearanceRow");
        QTRY_VERIFY(find("subtitleStylePage"));
        QCOMPARE(text("playerPanelTitle"), QStringLiteral("Subtitle style"));
        QCOMPARE(text("styleValue_Text size"), QStringLiteral("34"));
        QCOMPARE(text("styleValue_Background"), QStringLiteral("70%"));
        QCOMPARE(text("styleValue_Position"), QStringLiteral("0"));
        QVERIFY(find("styleSwatch_White")->property("current").toBool());
        scene.frame(QStringLiteral("player_tracks_panel_style"));

        const QString sizeKey = QString::fromLatin1(SubtitleStylePrefs::kSizeKey);
        QQuickItem *slider = find("styleSlider_Text size");
        QVERIFY(slider);
        QQuickItem *handle = slider->property("handle").value<QQuickItem *>();
        QVERIFY(handle);
        const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        const double perStep = (slider->width() - slider->property("leftPadding").toDouble()
                                - slider->property("rightPadding").toDouble() - handle->width()) / 36;
        QTest::mousePress(scene.window, Qt::LeftButton, {}, from);
        // The first move takes the slider past the drag distance; each later one is one step.
        QList<double> seen;
        for (int step = 2; step <= 6; ++step) {
            QTest::mouseMove(scene.window, from + QPoint(qRound(step * perStep), 0));
            QTRY_COMPARE(controller()->subFontSize(), 34.0 + step);
            seen.append(controller()->subFontSize());
            QVERIFY(!panelPrefs().contains(sizeKey)); // nothing stored while dragging
        }
        QTest::mouseRelease(scene.window, Qt::LeftButton, {}, from + QPoint(qRound(6 * perStep), 0));
        QCOMPARE(seen, (QList<double>{36, 37, 38, 39, 40}));
        QTRY_COMPARE(panelPrefs().getDouble(sizeKey), std::optional<double>(40));
        QCOMPARE(text("styleValue_Text size"), QStringLiteral("40"));

        tap("styleSwatch_Yellow");
        QTRY_COMPARE(panelPrefs().getInt(QString::fromLatin1(SubtitleStylePrefs::kColorKey)),
                     std::optional<qint64>(0xFFFFD54A));
        QCOMPARE(controller()->subColor(), QColor::fromRgba(0xFFFFD54A));
        QVERIFY(find("styleSwatch_Yellow")->property("current").toBool());
        QVERIFY(!find("styleSwatch_White")->property("current").toBool());

        // "Reset" brings back the default look and stores it.
        tap("styleReset");
        QTRY_COMPARE(controller()->subFontSize(), 34.0);
        QTRY_COMPARE(panelPrefs().getDouble(sizeKey), std::optional<double>(34));
        tap("styleBack");
        QTRY_VERIFY(!find("subtitleStylePage"));
        QCOMPARE(text("playerPanelTitle"), QStringLiteral("Audio & Subtitles"));
    }
};

QUINTARO_SHELL_TEST_MAIN(TestPlayerPanels)
#include "test_player_panels.moc"
