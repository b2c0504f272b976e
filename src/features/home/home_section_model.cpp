/*
 * Keeps a list of section objects in step with a list of plans and serves it to QML as a list
 * model. apply() works in two passes: it drops the rows that cannot be reused, then walks the
 * plans in order so that each row comes to stand at its plan's position. The lookups and data()
 * read the same list, and a key is found by a linear search.
 */
#include "features/home/home_section_model.h"

int HomeSectionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_sections.size());
}

QVariant HomeSectionModel::data(const QModelIndex &index, int role) const
{
    // at() gives null for a row out of range, so calling it before the index is checked is
    // harmless: an invalid index has row -1.
    HomeSection *s = at(index.row());
    if (!index.isValid() || !s)
        return {};
    switch (role) {
    case SectionRole: return QVariant::fromValue<QObject *>(s);
    case KeyRole: return s->key();
    case KindRole: return s->kindName();
    default: return {};
    }
}

QHash<int, QByteArray> HomeSectionModel::roleNames() const
{
    return {{SectionRole, "section"}, {KeyRole, "key"}, {KindRole, "kind"}};
}

HomeSection *HomeSectionModel::section(const QString &key) const
{
    const int i = indexOf(key);
    return i < 0 ? nullptr : m_sections[i];
}

int HomeSectionModel::indexOf(const QString &key) const
{
    for (int i = 0; i < m_sections.size(); ++i)
        if (m_sections[i]->key() == key)
            return i;
    return -1;
}

QStringList HomeSectionModel::keys() const
{
    QStringList keys;
    for (HomeSection *s : m_sections)
        keys.push_back(s->key());
    return keys;
}

void HomeSectionModel::apply(const QList<HomeSectionPlan> &plans, const QString &filter, const Factory &make)
{
    const int before = count();
    // Rows whose key left the page, or whose kind changed under the same key, end here.
    for (int i = int(m_sections.size()) - 1; i >= 0; --i) {
        // Going from the last row to the first, a removal shifts only rows already looked at.
        HomeSection *s = m_sections[i];
        const auto plan = std::find_if(plans.begin(), plans.end(), [&](const HomeSectionPlan &x) { return x.key == s->key(); });
        if (plan == plans.end() || plan->kind != s->kind()) {
            beginRemoveRows({}, i, i);
            m_sections.removeAt(i);
            endRemoveRows();
            s->deleteLater();
        }
    }
    for (int target = 0; target < plans.size(); ++target) {
        const HomeSectionPlan &plan = plans[target];
        // Rows before target already match their plans, so with distinct keys a row found
        // elsewhere lies after target and moves up. Rows A, B, C with plans C, A, B: C moves from
        // 2 to 0, then A and B already stand at 1 and 2.
        const int at = indexOf(plan.key);
        if (at < 0) {
            beginInsertRows({}, target, target);
            m_sections.insert(target, make(plan, this));
            endInsertRows();
            continue;
        }
        if (at != target) {
            beginMoveRows({}, at, at, {}, target);
            m_sections.move(at, target);
            endMoveRows();
        }
        m_sections[target]->update(plan, filter);
    }
    // A mere reorder, or one removal balanced by one insertion, emits nothing.
    if (count() != before)
        emit countChanged();
}

#include "moc_home_section_model.cpp"
