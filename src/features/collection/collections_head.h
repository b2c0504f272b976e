#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class Debouncer;
class Scheduler;

// Which of the two public indexes a head block belongs to.
namespace CollectionsMode {
Q_NAMESPACE
QML_ELEMENT
enum Value { Lists, Franchises };
Q_ENUM_NS(Value)
} // namespace CollectionsMode

// The head block's search: every edit restarts a 300 ms wait, after which the trimmed text is
// delivered once; clearing delivers the empty text at once. Nothing is delivered once the block
// is gone (the wait dies with this object).
class CollectionsSearch : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr qint64 kDelayMs = 300;

    explicit CollectionsSearch(QObject *parent = nullptr);
    ~CollectionsSearch() override;

    // Before the first edit (tests hand a ManualScheduler).
    void setScheduler(Scheduler &scheduler) { m_scheduler = &scheduler; }
    bool pending() const;

    Q_INVOKABLE void edited(const QString &text);
    Q_INVOKABLE void clear();

signals:
    void query(const QString &text);

private:
    Debouncer &debouncer();

    Scheduler *m_scheduler = nullptr;
    std::unique_ptr<Debouncer> m_debouncer;
};

// "1,234 lists", "1 list": the count grouped by thousands and the noun by number.
QString countCaption(qint64 count, const QString &one, const QString &many);
