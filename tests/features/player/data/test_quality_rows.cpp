// The quality panel's rows: one per picture height with the copy it stands for, the copies of a
// height while it is expanded, the group without a height last as "Other", and the language
// badges once more than one audio language is offered.

#include "features/player/data/quality_rows.h"
#include "support/test_main.h"

#include <QTest>

namespace {

StreamOption copy(qint64 message, const char *name, std::optional<QString> resolution, qint64 size,
                  std::optional<qint64> kbps, QStringList languages, std::optional<QString> variant = {})
{
    StreamOption o;
    o.channelId = 7;
    o.messageId = message;
    o.name = QString::fromUtf8(name);
    o.resolutionLabel = resolution;
    o.sizeBytes = size;
    o.videoBitrateKbps = kbps;
    o.languages = languages;
    o.variantLabel = variant;
    return o;
}

// Two 1080p copies (English, then Hindi without a size), a 720p copy and one without a height.
QList<StreamOption> copies()
{
    return {
        copy(1, "Show.S01E01.1080p.WEB-DL.x264-NTb.mkv", QStringLiteral("1080p"), 1'610'612'736, 4500,
             {QStringLiteral("eng")}),
        copy(2, "Show.S01E01.HDTV.x264-[eztv]", QStringLiteral("720p"), 734'003'200, std::nullopt,
             {QStringLiteral("eng")}),
        copy(3, "Show.S01E01.1080p.x265-PSA.mkv", QStringLiteral("1080p"), 0, std::nullopt,
             {QStringLiteral("hin")}, QStringLiteral("Season 1 (Dub)")),
        copy(4, "Show Special", std::nullopt, 0, std::nullopt, {}, QStringLiteral("Specials")),
    };
}

// "label key index [sel] [chevron] [open]: detail", then "  > index headline [badges] detail [sel]".
QStringList described(const QList<QualityTierRow> &rows)
{
    QStringList out;
    for (const QualityTierRow &row : rows) {
        QString line = row.label + QLatin1Char(' ') + row.key + QLatin1Char(' ') + QString::number(row.index);
        if (row.selected)
            line += QStringLiteral(" sel");
        if (row.canToggle)
            line += QStringLiteral(" chevron");
        if (row.expanded)
            line += QStringLiteral(" open");
        out.append(line + QStringLiteral(": ") + row.detail);
        for (const QualityAlternateRow &a : row.alternates)
            out.append(QStringLiteral("  > %1 %2 [%3] %4%5")
                           .arg(a.index)
                           .arg(a.headline, a.badges.join(QLatin1Char(',')), a.detail,
                                a.selected ? QStringLiteral(" sel") : QString()));
    }
    return out;
}

} // namespace

class TestQualityRows : public QObject
{
    Q_OBJECT

private slots:
    void displayLabel_data()
    {
        QTest::addColumn<std::optional<QString>>("label");
        QTest::addColumn<QString>("shown");
        QTest::newRow("height") << std::optional<QString>(QStringLiteral("1080P")) << QStringLiteral("1080p");
        QTest::newRow("no label") << std::optional<QString>() << QStringLiteral("Other");
        QTest::newRow("a lone P") << std::optional<QString>(QStringLiteral("P")) << QStringLiteral("P");
        QTest::newRow("no P at the end") << std::optional<QString>(QStringLiteral("4K")) << QStringLiteral("4K");
    }
    void displayLabel()
    {
        QFETCH(std::optional<QString>, label);
        QFETCH(QString, shown);
        QCOMPARE(qualityDisplayLabel(label), shown);
    }

    void rows_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("audioChoices");
        QTest::addColumn<QStringList>("expanded");
        QTest::addColumn<QStringList>("rows");

        // One audio choice: languages are not drawn, and the copies' audio lines are alike.
        QTest::newRow("the 1080p copy plays, all collapsed")
            << 0 << 1 << QStringList{}
            << QStringList{"1080p 1080P 0 sel chevron: 1.5 GB · 4.5 Mbps · NTb · H.264 · MKV",
                           "720p 720P 1: 700 MB · H.264",
                           "Other OTHER 3: "};
        // No copy plays: no row is selected and each shows its group's first copy.
        QTest::newRow("index outside the list")
            << 9 << 1 << QStringList{}
            << QStringList{"1080p 1080P 0 chevron: 1.5 GB · 4.5 Mbps · NTb · H.264 · MKV",
                           "720p 720P 1: 700 MB · H.264",
                           "Other OTHER 3: "};
        QTest::newRow("the second 1080p copy plays, its height open")
            << 2 << 1 << QStringList{QStringLiteral("1080P")}
            << QStringList{"1080p 1080P 2 sel chevron open: PSA · HEVC · MKV",
                           "  > 0 1.5 GB · 4.5 Mbps [NTb,H.264 · MKV] Show.S01E01.1080p.WEB-DL.x264-NTb.mkv",
                           "  > 2 Unknown size [PSA,HEVC · MKV] Season 1 (Dub) sel",
                           "720p 720P 1: 700 MB · H.264",
                           "Other OTHER 3: "};
        // A single copy has no chevron, and asking to open it opens nothing.
        QTest::newRow("a single copy cannot open")
            << 1 << 1 << QStringList{QStringLiteral("720P"), QStringLiteral("OTHER")}
            << QStringList{"1080p 1080P 0 chevron: 1.5 GB · 4.5 Mbps · NTb · H.264 · MKV",
                           "720p 720P 1 sel: 700 MB · H.264",
                           "Other OTHER 3: "};
        // Two audio choices: the copies of 1080p differ in audio, so the tier names the playing
        // copy's; the copies carry their codes as badges and name their languages.
        QTest::newRow("languages as badges with two audio choices")
            << 0 << 2 << QStringList{QStringLiteral("1080P")}
            << QStringList{"1080p 1080P 0 sel chevron open: 1.5 GB · 4.5 Mbps · NTb · H.264 · MKV · English",
                           "  > 0 1.5 GB · 4.5 Mbps [NTb,H.264 · MKV,ENG] English sel",
                           "  > 2 Unknown size [PSA,HEVC · MKV,HIN] Hindi",
                           "720p 720P 1: 700 MB · H.264",
                           "Other OTHER 3: "};
    }
    void rows()
    {
        QFETCH(int, current);
        QFETCH(int, audioChoices);
        QFETCH(QStringList, expanded);
        QFETCH(QStringList, rows);
        const QSet<QString> keys(expanded.begin(), expanded.end());
        QCOMPARE(described(qualityPanelRows(copies(), current, audioChoices, keys)), rows);
    }

    // The group without a height is remembered as "OTHER", comes last, shows the playing copy
    // and names each copy by its variant label, else its name, when it has no audio line.
    void theOtherGroupOpensUnderItsKey()
    {
        QList<StreamOption> options = copies();
        options.append(copy(5, "Show Extra", std::nullopt, 0, std::nullopt, {}));
        const auto rows = qualityPanelRows(options, 4, 1, {QStringLiteral("OTHER")});
        QCOMPARE(described(rows).mid(2), (QStringList{"Other OTHER 4 sel chevron open: ",
                                                      "  > 3 Unknown size [] Specials",
                                                      "  > 4 Unknown size [] Show Extra sel"}));
    }

    void anEmptyListHasNoRows() { QVERIFY(qualityPanelRows({}, 0, 1, {}).isEmpty()); }
};

QUINTARO_TEST_GUILESS_MAIN(TestQualityRows)
#include "test_quality_rows.moc"
