#pragma once

#include "features/home/home_section.h"

// A plain tail rail of one watch type. Its pool holds every title loaded so far, unfiltered; the
// filter only narrows what shows. The pool stays across home answers while the slug does.
class TailRailSection : public HomeSection
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home page")

public:
    using Loader = std::function<QCoro::Task<ApiPage>(QString slug, int limit)>;
    static constexpr int kPageStep = 24;

    TailRailSection(const HomeSectionPlan &plan, Loader loader, QObject *parent = nullptr);

    QString slug() const { return m_slug; }
    bool canLoadMore() const override { return !m_slug.isEmpty() && !m_finished; }
    bool hasSeeAll() const override { return !m_slug.isEmpty(); }
    bool isFinished() const { return m_finished; }
    const QList<ApiContent> &pool() const { return m_pool; }

    void update(const HomeSectionPlan &plan, const QString &filter) override;

protected:
    QCoro::Task<void> fetchMore() override;

private:
    void refreshTitles();

    Loader m_loader;
    QString m_slug;
    QList<ApiContent> m_pool;
    bool m_finished = false;
};
