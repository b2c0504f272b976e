#pragma once

#include "core/images/net_image_address.h"
#include "features/home/home_section.h"

#include <optional>

// Trending with its Day / Week / Month windows. It reads the home row once; later home answers do
// not replace it, only a window change fetches again.
class TrendingSection : public HomeSection
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home page")
    Q_PROPERTY(int window READ window NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString noteText READ noteText NOTIFY changed)
    Q_PROPERTY(QString railKey READ railKey NOTIFY changed)
    Q_PROPERTY(QStringList windowLabels READ windowLabels CONSTANT)
    Q_PROPERTY(double windowStripWidth READ windowStripWidth CONSTANT)
    // The carousel's pages: the first titles of the rail.
    Q_PROPERTY(TitleListModel *pages READ pages CONSTANT)

public:
    using Loader = std::function<QCoro::Task<ContentSlices>(int limit, QString window)>;
    static constexpr int kWindowLimit = 24;
    static constexpr double kTabInset = 12;
    static constexpr double kOuterInset = 2;
    static constexpr double kLetterSpacing = -0.3;

    TrendingSection(const HomeSectionPlan &plan, Loader loader, QObject *parent = nullptr);

    int window() const { return m_window; }
    bool loading() const { return !m_byType && !m_failed; }
    QString noteText() const;
    QString railKey() const;
    QStringList windowLabels() const;
    double windowStripWidth() const;
    // The query word of the window chosen now.
    QString windowWord() const;
    TitleListModel *pages() { return &m_pages; }
    // What the carousel's first page asks the image cache for, laid out pageWidth wide: its
    // NetImage's address at the page's pixel ratio and at the ratio NetImage's source reads.
    std::optional<NetImageAddress> firstPictureAt(double pageWidth, double pageRatio, double sourceRatio) const;

    void update(const HomeSectionPlan &plan, const QString &filter) override;
    Q_INVOKABLE void pickWindow(int index);

private:
    QCoro::Task<void> fetchWindow(int index);
    void refreshTitles();

    Loader m_loader;
    int m_window = 0;
    std::optional<ContentSlices> m_byType;
    bool m_failed = false;
    TitleListModel m_pages;
};
