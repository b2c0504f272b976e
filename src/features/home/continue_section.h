#pragma once

#include "features/home/home_section.h"

// Continue watching as the home page shows it until its own cards arrive: the titles of the local
// resume list, newest first. It follows only its own store.
class ContinueSection : public HomeSection
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home page")

public:
    explicit ContinueSection(const HomeSectionPlan &plan, QObject *parent = nullptr);
    bool hasSeeAll() const override { return false; }
    // The card of entry `index` was tapped: resume that title.
    Q_INVOKABLE void play(int index, QQuickItem *card);

private:
    void refreshTitles();
};
