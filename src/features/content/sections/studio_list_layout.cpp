/*
 * Setters for the list and its fold; a new list is announced even when equal to the old.
 */
#include "features/content/sections/studio_list_layout.h"

void StudioListLayout::setStudios(const QVariantList &studios)
{
    m_studios = studios;
    emit changed();
}

void StudioListLayout::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    emit changed();
}

#include "moc_studio_list_layout.cpp"
