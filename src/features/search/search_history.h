#pragma once

#include "core/utils/shared_task.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AppStorage;
class PrefStore;
class QJSEngine;
class QQmlEngine;

// The viewer's recent search terms on this machine, newest first: trimmed, never blank, no two
// that differ only in letter case, at most ten. Kept under "qn:search:recent" as the whole list;
// without a preference store it lives in memory for the run.
class SearchHistory : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList terms READ terms NOTIFY termsChanged)

public:
    static constexpr char kPrefKey[] = "qn:search:recent";
    static constexpr int kMaxTerms = 10;

    // Where the preference store comes from: AppStorage::prefs() of some storage, or nothing.
    using PrefsSource = std::function<QCoro::Task<PrefStore *>()>;

    explicit SearchHistory(AppStorage &storage, QObject *parent = nullptr);
    explicit SearchHistory(PrefsSource prefs, QObject *parent = nullptr);
    static SearchHistory &instance();
    static SearchHistory *create(QQmlEngine *, QJSEngine *);

    const QStringList &terms() const { return m_terms; }

    // The one read of the stored list: later calls wait for the same read.
    QCoro::Task<void> load();
    QCoro::Task<void> record(QString term);
    QCoro::Task<void> remove(QString term);
    QCoro::Task<void> clear();

    // Fire-and-forget forms for views; failures are logged.
    Q_INVOKABLE void recordTerm(const QString &term);
    Q_INVOKABLE void removeTerm(const QString &term);
    Q_INVOKABLE void clearAll();

    // A stored list cleaned: trimmed, blanks dropped, the first letter case of a repeat kept,
    // cut to ten.
    static QStringList tidy(const QStringList &stored);
    // The list after recording or removing a term (trimmed here; a blank term changes nothing).
    static QStringList recorded(const QStringList &terms, const QString &term);
    static QStringList removed(const QStringList &terms, const QString &term);

signals:
    void termsChanged();

private:
    QCoro::Task<void> read();
    QCoro::Task<void> save();
    void setTerms(const QStringList &terms);

    PrefsSource m_prefs;
    QStringList m_terms;
    SharedTask<void> m_loading;
    // Bumped by every clear: a read that began before one must not bring the old list back.
    int m_clears = 0;
};
