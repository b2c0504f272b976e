#pragma once

#include "features/home/home_section.h"

#include <QSet>

// Latest and Top Rated: one rail per content type, with type tabs under the filter "all". Each
// slice pages on its own until a fetch does not grow it; a new home row reopens every slice.
class TypeSlicedSection : public HomeSection
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home page")
    Q_PROPERTY(int tab READ tab NOTIFY changed)
    Q_PROPERTY(QString slice READ slice NOTIFY changed)
    Q_PROPERTY(bool showTabs READ showTabs NOTIFY changed)
    Q_PROPERTY(bool withNote READ withNote CONSTANT)
    Q_PROPERTY(QString railKey READ railKey NOTIFY changed)
    Q_PROPERTY(QStringList tabLabels READ tabLabels CONSTANT)
    Q_PROPERTY(double tabStripWidth READ tabStripWidth CONSTANT)

public:
    using Loader = std::function<QCoro::Task<ContentSlices>(int limit)>;
    static constexpr int kPageStep = 24;
    static constexpr double kTabInset = 10;
    static constexpr double kOuterInset = 4;

    TypeSlicedSection(const HomeSectionPlan &plan, Loader loader, QObject *parent = nullptr);

    int tab() const { return m_tab; }
    QString slice() const;
    bool showTabs() const { return filter() == HomeFilter::all; }
    bool withNote() const { return key() == HomeKeys::latest; }
    QString railKey() const { return title() + QLatin1Char('-') + slice(); }
    QStringList tabLabels() const;
    double tabStripWidth() const;
    bool canLoadMore() const override { return !m_finished.contains(slice()); }
    const ContentSlices &byType() const { return m_byType; }
    bool isFinished(const QString &slice) const { return m_finished.contains(slice); }

    void update(const HomeSectionPlan &plan, const QString &filter) override;
    Q_INVOKABLE void setTab(int tab);

protected:
    QCoro::Task<void> fetchMore() override;

private:
    void refreshTitles();

    Loader m_loader;
    int m_tab = 0;
    ContentSlices m_byType;
    QSet<QString> m_finished;
    // Raised when a new row replaces the lists: a load-more answer for the old ones is stale.
    int m_generation = 0;
};
