#pragma once

#include "features/home/home_section.h"
#include "features/home/next_watch_api.h"

#include <QStringList>
#include <QVariantList>

// "Your Next Watch": which face it shows and, when ready, the chosen shelf. The chosen index
// lives here, so the home page's rebuilds and refreshes keep it; a shorter list of shelves only
// clamps it where it is read.
class NextWatchSection : public HomeSection
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home page")
    // "loading", "ready", "lockedOut" or "lockedBelow".
    Q_PROPERTY(QString view READ view NOTIFY nextWatchChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY nextWatchChanged)
    Q_PROPERTY(QStringList shelfLabels READ shelfLabels NOTIFY nextWatchChanged)
    Q_PROPERTY(bool hasTabs READ hasTabs NOTIFY nextWatchChanged)
    Q_PROPERTY(QString reason READ reason NOTIFY nextWatchChanged)
    Q_PROPERTY(QString shelfScope READ shelfScope NOTIFY nextWatchChanged)
    Q_PROPERTY(bool below READ below NOTIFY nextWatchChanged)
    Q_PROPERTY(QString lockedTitle READ lockedTitle NOTIFY nextWatchChanged)
    Q_PROPERTY(QString lockedText READ lockedText NOTIFY nextWatchChanged)
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY nextWatchChanged)
    // [{label, countText, met, fraction}] on the signed-in face with progress, else empty.
    Q_PROPERTY(QVariantList gates READ gates NOTIFY nextWatchChanged)
    // Poster references behind the locked faces: unique, not empty, at most 7.
    Q_PROPERTY(QStringList teaserPosters READ teaserPosters NOTIFY nextWatchChanged)

public:
    NextWatchSection(const HomeSectionPlan &plan, QObject *parent = nullptr);

    // What the home page holds now.
    void setState(NextWatchView view, const std::optional<NextWatchData> &data, const QList<ApiContent> &teasers);

    QString view() const;
    NextWatchView viewValue() const { return m_view; }
    int selectedIndex() const { return m_selected; }
    // The index in use: the chosen one kept within the shelves.
    int shownIndex() const;
    QStringList shelfLabels() const;
    bool hasTabs() const { return shelves().size() >= 2; }
    QString reason() const;
    QString shelfScope() const;
    bool below() const { return m_view != NextWatchView::LockedOut; }
    QString lockedTitle() const;
    QString lockedText() const;
    QString buttonLabel() const;
    QVariantList gates() const;
    QStringList teaserPosters() const;
    // The shown shelf and its titles (repeats dropped), for its "see all" page.
    std::optional<ApiShelf> shownShelf() const;

    Q_INVOKABLE void select(int index);

signals:
    void nextWatchChanged();

private:
    const QList<ApiShelf> &shelves() const;
    std::optional<NextWatchProgress> progress() const;
    void refreshTitles();

    NextWatchView m_view = NextWatchView::Loading;
    std::optional<NextWatchData> m_data;
    QList<ApiContent> m_teasers;
    int m_selected = 0;
};
