#pragma once

#include "features/me/data/import_api.h"
#include "features/me/widgets/import_section/import_section_services.h"

#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The import card's state: open or not, the source with its steps and options, the attached
// export files (their whole content in memory), the upload and the job it follows by asking the
// service every 2 s while the job runs. Made by the card, it reads the viewer's latest job at
// once; going away stops the poll, and answers that arrive after that change nothing.
class ImportSectionController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *view MEMBER m_view NOTIFY viewChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(QString source READ sourceName NOTIFY changed)
    // The pills, in order: {source, name, brand}.
    Q_PROPERTY(QVariantList sources READ sources CONSTANT)
    Q_PROPERTY(QColor brand READ brand NOTIFY changed)
    Q_PROPERTY(QColor onBrand READ onBrand NOTIFY changed)
    // The steps of the source in their markup.
    Q_PROPERTY(QStringList steps READ steps NOTIFY changed)
    // The option rows the source offers: {flag, label, note, on}.
    Q_PROPERTY(QVariantList optionRows READ optionRows NOTIFY changed)
    Q_PROPERTY(QString attachLabel READ attachLabel NOTIFY changed)
    Q_PROPERTY(QStringList attachedNames READ attachedNames NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // Chosen files are being read.
    Q_PROPERTY(bool reading READ reading NOTIFY changed)
    Q_PROPERTY(bool canStart READ canStart NOTIFY changed)
    // The job panel: shown for a running, finished or failed job.
    Q_PROPERTY(bool panelShown READ panelShown NOTIFY changed)
    // The form: shown unless a job runs.
    Q_PROPERTY(bool formShown READ formShown NOTIFY changed)
    Q_PROPERTY(bool jobRunning READ jobRunning NOTIFY changed)
    Q_PROPERTY(bool jobFailed READ jobFailed NOTIFY changed)
    Q_PROPERTY(QString jobTitle READ jobTitle NOTIFY changed)
    Q_PROPERTY(QString jobDetail READ jobDetail NOTIFY changed)
    Q_PROPERTY(double jobFill READ jobFill NOTIFY changed)
    Q_PROPERTY(bool polling READ polling NOTIFY changed)

public:
    static constexpr qint64 kPollMs = 2000;

    explicit ImportSectionController(QObject *parent = nullptr);
    ImportSectionController(ImportSectionServices services, QObject *parent = nullptr);
    ~ImportSectionController() override;

    void classBegin() override {}
    void componentComplete() override;

    bool isOpen() const { return m_open; }
    ImportSource source() const { return m_source; }
    QString sourceName() const { return importSourceName(m_source); }
    QVariantList sources() const;
    QColor brand() const;
    QColor onBrand() const;
    QStringList steps() const;
    QVariantList optionRows() const;
    ImportOptions options() const { return m_options; }
    QString attachLabel() const;
    QStringList attachedNames() const;
    const QList<ImportFile> &files() const { return m_files; }
    bool busy() const { return m_busy; }
    bool reading() const { return m_reading; }
    bool canStart() const;
    const std::optional<ImportJob> &job() const { return m_job; }
    bool panelShown() const;
    bool formShown() const;
    bool jobRunning() const { return m_job && m_job->running(); }
    bool jobFailed() const { return m_job && m_job->failed(); }
    QString jobTitle() const;
    QString jobDetail() const;
    double jobFill() const;
    bool polling() const { return m_poll != 0; }

    Q_INVOKABLE void toggleOpen();
    // By wire name; the selected one again also empties the attachments.
    Q_INVOKABLE void selectSource(const QString &source);
    // "watched", "watchlist", "ratings", "liked" or "reviews".
    Q_INVOKABLE void toggleOption(const QString &flag);
    Q_INVOKABLE void attach();
    Q_INVOKABLE void start();
    // A link of a step, in the external browser; only http and https addresses.
    Q_INVOKABLE bool openLink(const QString &address);
    // A step's markup as rich text made of escaped pieces, bold runs in boldColor.
    Q_INVOKABLE QString stepRichText(const QString &markup, const QColor &boldColor) const;

    QCoro::Task<void> loadLatest();
    QCoro::Task<void> attachFiles();
    // What follows the chooser: at most maxFiles paths, checked, read off this thread, attached.
    QCoro::Task<void> attachChosen(QStringList paths);
    QCoro::Task<void> startImport();

signals:
    void changed();
    void viewChanged();

private:
    void startPolling();
    void schedulePoll();
    void cancelPoll();
    QCoro::Task<void> pollOnce(QString id, quint64 tick);
    void snack(const QString &title, const QString &detail);

    ImportSectionServices m_services;
    QPointer<QQuickItem> m_view;
    bool m_open = false;
    bool m_autoOpened = false;
    bool m_loadStarted = false;
    ImportSource m_source = ImportSource::letterboxd;
    ImportOptions m_options;
    QList<ImportFile> m_files;
    bool m_busy = false;
    bool m_reading = false;
    std::optional<ImportJob> m_job;
    quint64 m_poll = 0;
    // Ticks are numbered; an answer older than one already shown is dropped, since ticks overlap
    // and a slow answer must not take a finished job back to running.
    quint64 m_ticks = 0;
    quint64 m_shownTick = 0;
    // Raised by every new job (latest read or start): a late poll answer of an earlier one is
    // dropped.
    quint64 m_jobGeneration = 0;
};
