#pragma once

#include "core/telemetry/scheduler.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Whether a carousel page's plot shows in full: open when it appears or its text changes, shut
// 3 s later, and a tap flips it and stops the automatic shutting until the text changes.
class HeroPlotState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool expanded READ expanded NOTIFY expandedChanged)

public:
    static constexpr qint64 kCollapseMs = 3000;

    explicit HeroPlotState(QObject *parent = nullptr);
    ~HeroPlotState() override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    bool expanded() const { return m_expanded; }
    bool collapsePending() const { return m_collapse != 0; }

    Q_INVOKABLE void toggle();

    void classBegin() override {}
    void componentComplete() override;

    // Where the collapse delays run; tests move a manual one. Null restores real timers.
    static void useScheduler(Scheduler *scheduler);

signals:
    void textChanged();
    void expandedChanged();

private:
    void open();
    void cancelCollapse();
    void setExpanded(bool expanded);

    QString m_text;
    bool m_expanded = true;
    bool m_complete = false;
    Scheduler::Id m_collapse = 0;
    Scheduler *m_scheduler = nullptr;
};
