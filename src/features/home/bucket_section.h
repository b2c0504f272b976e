#pragma once

#include "features/home/home_section.h"

#include <optional>

// A tail row that offers buckets: a chooser of sub-lists over one rail. It keeps its chosen
// bucket and titles across home answers; picking another bucket reopens paging.
class BucketSection : public HomeSection
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home page")
    Q_PROPERTY(QString slug READ slug NOTIFY changed)
    Q_PROPERTY(QVariantList buckets READ buckets NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QString railKey READ railKey NOTIFY changed)

public:
    using Loader = std::function<QCoro::Task<QList<ApiContent>>(QString slug, int limit)>;
    static constexpr int kPageStep = 24;

    BucketSection(const HomeSectionPlan &plan, Loader loader, QObject *parent = nullptr);

    QString slug() const { return m_slug; }
    QVariantList buckets() const;
    bool loading() const { return !m_items && !m_failed; }
    QString emptyText() const;
    QString railKey() const { return title() + QLatin1Char('-') + m_slug; }
    bool canLoadMore() const override { return m_items && !m_finished; }
    bool isFinished() const { return m_finished; }
    // The label of the bucket shown, for its "see all" page.
    QString bucketLabel() const;

    void update(const HomeSectionPlan &plan, const QString &filter) override;
    Q_INVOKABLE void pick(const QString &slug);

protected:
    QCoro::Task<void> fetchMore() override;

private:
    QCoro::Task<void> fetchBucket(QString slug);
    void refreshTitles();

    Loader m_loader;
    QList<ApiBucket> m_buckets;
    QString m_slug;
    std::optional<QList<ApiContent>> m_items;
    bool m_failed = false;
    bool m_finished = false;
};
