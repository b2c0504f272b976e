#pragma once

#include "features/home/home_section.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The page's sections as rows keyed by page key. A new page order moves, inserts and removes
// rows by key and never resets, so a section's object (and the view's delegate with its rail
// offset) lives exactly as long as its key stays on the page.
class HomeSectionModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the home controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { SectionRole = Qt::UserRole + 1, KeyRole, KindRole };
    using Factory = std::function<HomeSection *(const HomeSectionPlan &plan, QObject *parent)>;

    explicit HomeSectionModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_sections.size()); }
    HomeSection *at(int row) const { return m_sections.value(row); }
    HomeSection *section(const QString &key) const;
    QStringList keys() const;
    Q_INVOKABLE int indexOf(const QString &key) const;

    // Brings the rows to the plans' keys and order; sections that stay get their new plan.
    void apply(const QList<HomeSectionPlan> &plans, const QString &filter, const Factory &make);

signals:
    void countChanged();

private:
    QList<HomeSection *> m_sections;
};
