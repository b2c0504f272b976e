#pragma once

#include "features/home/continue_cards_model.h"
#include "features/home/home_section.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>

// Continue watching: the titles of the local resume list, newest first, as wide cards that resume
// a title and remove it from the list. It follows only its own store.
class ContinueSection : public HomeSection
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home page")
    Q_PROPERTY(ContinueCardsModel *cards READ cards CONSTANT)

public:
    explicit ContinueSection(const HomeSectionPlan &plan, QObject *parent = nullptr);
    bool hasSeeAll() const override { return false; }

    ContinueCardsModel *cards() { return &m_cards; }

    Q_INVOKABLE double cardWidth(double pageWidth) const { return ContinueCardsModel::cardWidth(pageWidth); }
    Q_INVOKABLE double railHeight(double pageWidth) const { return ContinueCardsModel::railHeight(pageWidth); }
    // The card of entry `row` was tapped: resume that title (a finished download, else a stream).
    Q_INVOKABLE void play(int row, QQuickItem *card);
    Q_INVOKABLE void remove(int row);

private:
    void refreshTitles();

    ContinueCardsModel m_cards;
};
