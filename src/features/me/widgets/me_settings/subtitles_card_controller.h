#pragma once

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

// What the settings tab's select pills show of a code: the label of its option.
class SelectOptions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static SelectOptions *create(QQmlEngine *, QJSEngine *);
    Q_INVOKABLE static QString labelOf(const QVariantList &options, const QString &code);

private:
    SelectOptions() = default;
};

// The subtitles card: the three preferred languages and the text encoding of subtitle files, read
// and written through the player's own preferences (which also send the languages to the
// service). Every choice shows at once; its save runs behind it.
class SubtitlesCardController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // The codes of the three rows; "" for an empty row.
    Q_PROPERTY(QStringList rows READ slotCodes NOTIFY changed)
    Q_PROPERTY(QString codepage READ codepage NOTIFY changed)
    Q_PROPERTY(QVariantList languageOptions READ languageOptions CONSTANT)
    Q_PROPERTY(QVariantList fallbackOptions READ fallbackOptions CONSTANT)
    Q_PROPERTY(QVariantList codepageOptions READ codepageOptions CONSTANT)

public:
    explicit SubtitlesCardController(QObject *parent = nullptr);

    bool loaded() const { return m_languages.has_value() && m_codepage.has_value(); }
    QStringList languages() const { return m_languages.value_or(QStringList()); }
    QStringList slotCodes() const;
    QString codepage() const { return m_codepage.value_or(QString()); }

    // [[code, label], ...]: every offered language by name; the same after "None"; the nine
    // encodings.
    static const QVariantList &languageOptions();
    static const QVariantList &fallbackOptions();
    static const QVariantList &codepageOptions();
    // The i-th code, or "" when the list is shorter.
    static QString slot(const QStringList &languages, int i);
    // The label of the first option with the code; the code itself when none has it.
    static QString optionLabel(const QVariantList &options, const QString &code);

    Q_INVOKABLE void setLanguage(int slot, const QString &code);
    Q_INVOKABLE void setCodepage(const QString &code);

signals:
    void changed();

private:
    QCoro::Task<void> load();

    std::optional<QStringList> m_languages;
    std::optional<QString> m_codepage;
};
