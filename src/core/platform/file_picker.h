#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QQuickWindow;

// What a chooser shows: its title, name filters such as "Subtitles (*.srt *.vtt)", and the folder
// it starts in.
struct PickRequest {
    QString title;
    QStringList nameFilters;
    QString startFolder;
};

// The native file chooser: one file, several files or a folder, as local paths; none when the
// viewer cancels. Throws PlatformException "already_active" while a chooser of this picker is open.
class FilePicker
{
public:
    virtual ~FilePicker() = default;
    virtual QCoro::Task<std::optional<QString>> pickFile(PickRequest request) = 0;
    virtual QCoro::Task<std::optional<QStringList>> pickFiles(PickRequest request) = 0;
    virtual QCoro::Task<std::optional<QString>> pickFolder(PickRequest request) = 0;
};

// The chooser of Qt Quick Dialogs, parented to the application's window: the platform's own
// dialog where the platform theme has one, Qt's otherwise.
class QuickFilePicker final : public QObject, public FilePicker
{
    Q_OBJECT

public:
    using WindowSource = std::function<QQuickWindow *()>;

    // By default the dialogs belong to the window of the window bridge.
    explicit QuickFilePicker(WindowSource window = {}, QObject *parent = nullptr);

    static QuickFilePicker &instance();

    QCoro::Task<std::optional<QString>> pickFile(PickRequest request) override;
    QCoro::Task<std::optional<QStringList>> pickFiles(PickRequest request) override;
    QCoro::Task<std::optional<QString>> pickFolder(PickRequest request) override;

    // The dialog on screen, if any (tests answer it as a viewer would).
    QObject *openDialog() const { return m_dialog; }

signals:
    void dialogOpened(QObject *dialog);

private:
    enum class Mode { File, Files, Folder };
    // The dialog's selection as local paths, or none when it was cancelled.
    QCoro::Task<std::optional<QStringList>> run(Mode mode, PickRequest request);

    WindowSource m_window;
    QPointer<QObject> m_dialog;
};
