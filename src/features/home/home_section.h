#pragma once

#include "features/home/home_loaders.h"
#include "features/home/home_page_order.h"
#include "features/home/title_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

// One section of the home page with the state it keeps while its page key stays on the page:
// the row it was built from, its titles and, for paged sections, whether it is asking for more.
// Subclasses add what their kind needs (windows, tabs, buckets, a pool).
class HomeSection : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home page")
    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(QString kind READ kindName CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString heroScope READ heroScope NOTIFY changed)
    Q_PROPERTY(int gapBefore READ gapBefore NOTIFY changed)
    Q_PROPERTY(int gapAfter READ gapAfter NOTIFY changed)
    Q_PROPERTY(TitleListModel *titles READ titles CONSTANT)
    // Names of the featured franchises, for the franchise rail.
    Q_PROPERTY(QStringList franchiseNames READ franchiseNames NOTIFY changed)
    // The featured franchises as their cards show them (see FranchiseCardMetrics::cardOf).
    Q_PROPERTY(QVariantList franchiseCards READ franchiseCards NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY loadingMoreChanged)
    Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY changed)
    Q_PROPERTY(bool hasSeeAll READ hasSeeAll NOTIFY changed)

public:
    using SeeAll = std::function<void(QQuickItem *context, HomeSection *section)>;

    HomeSection(const HomeSectionPlan &plan, QObject *parent = nullptr);

    QString key() const { return m_key; }
    HomeSectionKind kind() const { return m_kind; }
    QString kindName() const;
    QString title() const { return m_plan.title; }
    QString heroScope() const { return m_plan.heroScope; }
    int gapBefore() const { return m_plan.gapBefore; }
    int gapAfter() const { return m_plan.gapAfter; }
    TitleListModel *titles() { return &m_titles; }
    QStringList franchiseNames() const;
    QVariantList franchiseCards() const;
    bool loadingMore() const { return m_loadingMore; }
    virtual bool canLoadMore() const { return false; }
    virtual bool hasSeeAll() const { return true; }
    const HomeSectionPlan &plan() const { return m_plan; }
    // The titles the rail shows now, as "see all" hands them on.
    const QList<ApiContent> &shown() const { return m_titles.titles(); }

    // The page was rebuilt: this section's row, the filter and its place may be new.
    virtual void update(const HomeSectionPlan &plan, const QString &filter);
    void setSeeAll(SeeAll seeAll) { m_seeAll = std::move(seeAll); }

    // The heading's chevron.
    Q_INVOKABLE void seeAll(QQuickItem *context);
    // A franchise card's tap: the franchise's page, with its description.
    Q_INVOKABLE void openFranchiseAt(QQuickItem *context, int index);
    // The rail neared its end: one request at a time, none once the list stopped growing.
    Q_INVOKABLE void loadMore();

signals:
    void changed();
    void loadingMoreChanged();

protected:
    virtual QCoro::Task<void> fetchMore() { co_return; }
    QString filter() const { return m_filter; }

    HomeSectionPlan m_plan;
    QString m_filter = HomeFilter::all;
    TitleListModel m_titles;

private:
    QCoro::Task<void> runLoadMore();

    QString m_key;
    HomeSectionKind m_kind;
    SeeAll m_seeAll;
    bool m_loadingMore = false;
};

// Makes the section object for a plan, with the loaders its kind uses.
HomeSection *makeHomeSection(const HomeSectionPlan &plan, const QString &filter, const HomeLoaders &loaders,
                             QObject *parent);
