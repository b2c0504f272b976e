#pragma once

#include "features/download/sheet/subtitle_download_api.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

class DownloadSheetController;

// The further subtitles of one language.
struct MoreSubtitleGroup {
    QString language;
    QString name;
    QList<CatalogSubtitle> rows;
};

// The name a subtitle's language is shown by: "Unknown language" for "und".
QString subtitleLanguageName(const QString &code);

// Rows grouped by language code (first appearance order inside a rank), English first, the
// unknown language last, the others by name.
QList<MoreSubtitleGroup> groupMoreSubtitles(const QList<CatalogSubtitle> &rows);
// "From our release" or "OpenSubtitles", then " · " and its marks.
QString moreSubtitleTitle(const CatalogSubtitle &row);
// The release name without a lower-case video extension, else the resolution.
std::optional<QString> moreSubtitleDetail(const CatalogSubtitle &row);
QString moreSubtitlesLanguageKey(const QString &language);
QString subtitleSaveKey(const QString &trackKey, const std::optional<QString> &episodeLabel);

// What a save ended with: a written file, or why not.
struct SubtitleSaveResult {
    std::optional<SubtitleFetchFailure> failure;
    std::optional<QString> path;
};

// The subtitle's file name before it is made safe: the stem (a download's own name, else the
// title, else "subtitles", with the episode label), the language code and "vtt", joined by dots.
QString subtitleFileName(const std::optional<QString> &downloadStem, const QString &title,
                         const std::optional<QString> &episodeLabel, const QString &languageCode);

// Fetches one subtitle as WebVTT and writes it beside the title's (or episode's) video, in one
// go (a crash never leaves a cut file in place of a good one).
QCoro::Task<SubtitleSaveResult> saveCatalogueSubtitle(qint64 contentId, std::optional<QString> episodeLabel,
                                                      std::optional<QString> language, bool isSeries, QString title,
                                                      CatalogueSubTrack track);

// The snack a save outcome shows: kind, title and detail.
struct SubtitleSaveMessage {
    int kind = 0; // AppSnackKind::Value
    QString title;
    QString detail;
};
SubtitleSaveMessage subtitleSaveMessage(const SubtitleSaveResult &result);

// One subtitle row of the sheet: the busy and saved marks it shows are the sheet's, by the
// row's save key, so a row built anew finds a save that runs or is done.
class SubtitleRowState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DownloadSheetController *sheet READ sheet WRITE setSheet NOTIFY changed)
    Q_PROPERTY(QString trackKey MEMBER m_key NOTIFY changed)
    Q_PROPERTY(QString language MEMBER m_language)
    Q_PROPERTY(QString label MEMBER m_label)
    Q_PROPERTY(QString episodeLabel MEMBER m_episode NOTIFY changed)
    // Only for further subtitles: the language the converter is asked for.
    Q_PROPERTY(QString furtherLanguage MEMBER m_further)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool saved READ saved NOTIFY changed)

public:
    static constexpr int kMaxRetries = 36;

    using QObject::QObject;
    DownloadSheetController *sheet() const;
    void setSheet(DownloadSheetController *sheet);
    QString saveKey() const;
    bool busy() const;
    bool saved() const;
    Q_INVOKABLE void save();
    QCoro::Task<void> _save();

signals:
    void changed();

private:
    QPointer<DownloadSheetController> m_sheet;
    QString m_key;
    QString m_language;
    QString m_label;
    QString m_episode;
    QString m_further;
};
