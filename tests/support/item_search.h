#pragma once

// Finding the items of a loaded view by object name, as view tests look for what a viewer sees.

#include <QList>
#include <QQuickItem>
#include <QString>

// Every item under root, depth first; root itself not included.
inline QList<QQuickItem *> allItems(QQuickItem *root)
{
    QList<QQuickItem *> out;
    if (!root)
        return out;
    for (QQuickItem *child : root->childItems())
        out << child << allItems(child);
    return out;
}

// The first visible item under root with that object name, or null.
inline QQuickItem *findVisible(QQuickItem *root, const QString &name)
{
    for (QQuickItem *item : allItems(root))
        if (item->objectName() == name && item->isVisible())
            return item;
    return nullptr;
}

// Every item under (and including) item with that object name, visible or not, depth first.
inline void findAllNamed(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
{
    if (!item)
        return;
    if (item->objectName() == name)
        out.push_back(item);
    for (QQuickItem *child : item->childItems())
        findAllNamed(child, name, out);
}

// The same, visible ones only.
inline void findAllVisible(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
{
    if (!item)
        return;
    if (item->objectName() == name && item->isVisible())
        out.push_back(item);
    for (QQuickItem *child : item->childItems())
        findAllVisible(child, name, out);
}

// The first visible item under root with that object name, else the first hidden one, or null.
inline QQuickItem *findPreferVisible(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    findAllNamed(root, name, found);
    for (QQuickItem *item : found)
        if (item->isVisible())
            return item;
    return found.value(0);
}
