#pragma once

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

// A poll as the composer hands it back: the question trimmed, and the options that are not
// blank, trimmed, in the order of their fields (two to six).
struct PollDraft {
    QString question;
    QStringList options;
};

// Opens the poll composer over context's window and completes with the poll, or with none when
// the sheet closed without "Post poll".
QCoro::Task<std::optional<PollDraft>> showPollComposer(QQuickItem *context);

// The texts of one poll composer: the question and two to six option fields.
class PollComposerController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by showPollComposer")
    Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY changed)
    Q_PROPERTY(QStringList options READ options NOTIFY optionsChanged)
    Q_PROPERTY(int optionCount READ optionCount NOTIFY optionsChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY optionsChanged)
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY optionsChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY changed)

public:
    static constexpr int kMinOptions = 2;
    static constexpr int kMaxOptions = 6;

    explicit PollComposerController(QObject *parent = nullptr);

    QString question() const { return m_question; }
    void setQuestion(const QString &text);
    QStringList options() const { return m_options; }
    int optionCount() const { return int(m_options.size()); }
    bool canAdd() const { return m_options.size() < kMaxOptions; }
    bool canRemove() const { return m_options.size() > kMinOptions; }
    // The trimmed option texts that are not empty, in order.
    QStringList filled() const;
    bool valid() const;
    std::optional<PollDraft> posted() const { return m_posted; }

    Q_INVOKABLE void setOption(int position, const QString &text);
    Q_INVOKABLE void addOption();
    Q_INVOKABLE void removeOption(int position);
    // "Post poll": only while valid; the sheet then closes.
    Q_INVOKABLE bool post();

signals:
    void changed();
    void optionsChanged();

private:
    QString m_question;
    QStringList m_options{QString(), QString()};
    std::optional<PollDraft> m_posted;
};
