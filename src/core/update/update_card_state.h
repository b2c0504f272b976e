#pragma once

#include "core/update/update_info.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class UpdateCheck;
class UpdateDownload;

// The state behind one update card: which face the download stage gives it, its texts, and
// what its two buttons do. The card follows the download as it changes.
class UpdateCardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UpdateInfo info READ info WRITE setInfo NOTIFY changed)
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(Face face READ face NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY changed)
    Q_PROPERTY(QStringList bullets READ shownBullets NOTIFY changed)
    Q_PROPERTY(QString moreLabel READ moreLabel NOTIFY changed)
    Q_PROPERTY(bool expanded READ expanded NOTIFY changed)
    Q_PROPERTY(bool hasFraction READ hasFraction NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(QString sizesText READ sizesText NOTIFY changed)
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY changed)
    Q_PROPERTY(QString secondaryLabel READ secondaryLabel NOTIFY changed)

public:
    enum Face { Offer, Downloading, Ready, Failed };
    Q_ENUM(Face)

    static constexpr int kCollapsedBullets = 4;

    explicit UpdateCardState(QObject *parent = nullptr);
    // For tests and C++ callers that hold their own download and check.
    UpdateCardState(UpdateDownload &download, UpdateCheck &check, QObject *parent = nullptr);

    UpdateInfo info() const { return m_info; }
    void setInfo(const UpdateInfo &info);
    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

    Face face() const;
    QString title() const;
    QString versionLine() const { return m_info.versionLine(); }
    QStringList shownBullets() const;
    QString moreLabel() const;
    bool expanded() const { return m_expanded; }
    bool hasFraction() const;
    double fraction() const;
    QString sizesText() const;
    QString percentText() const;
    QString message() const;
    QString primaryLabel() const;
    QString secondaryLabel() const;

    Q_INVOKABLE void primary();
    Q_INVOKABLE void secondary();
    Q_INVOKABLE void showMore();

signals:
    void changed();
    void viewChanged();
    // The card has done its job (the sheet closes itself on it).
    void closeRequested();

private:
    void skip();

    UpdateDownload &m_download;
    UpdateCheck &m_check;
    UpdateInfo m_info;
    QPointer<QQuickItem> m_view;
    bool m_expanded = false;
};
