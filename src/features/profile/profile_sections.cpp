#include "features/profile/profile_sections.h"

#include "core/navigation/navigator.h"
#include "core/utils/format.h"
#include "core/widgets/placeholder_page.h"

#include <QJSEngine>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kListGap = 20;
constexpr double kListSpan = 340;
constexpr double kListCardExtra = 182;

} // namespace

QStringList starStates(double value)
{
    QStringList out;
    for (int i = 1; i <= 5; ++i)
        out << (value >= i ? QStringLiteral("full") : value >= i - 0.5 ? QStringLiteral("half") : QStringLiteral("outline"));
    return out;
}

int listGridColumns(double width)
{
    return std::max(1, int(std::floor((width + kListGap) / kListSpan)));
}

double listCellWidth(double width)
{
    const int n = listGridColumns(width);
    return (width - (n - 1) * kListGap) / n;
}

double listCellHeight(double cellWidth)
{
    return cellWidth / 2 + kListCardExtra;
}

QString listCountLabel(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" list") : QStringLiteral(" lists"));
}

QVariantMap listCardFields(const ApiList &l)
{
    return {{QStringLiteral("id"), double(l.id)},
            {QStringLiteral("name"), l.name},
            {QStringLiteral("description"), l.description.value_or(QString())},
            {QStringLiteral("itemCount"), double(l.itemCount)},
            {QStringLiteral("owner"), l.owner},
            // The owner's name, else the handle.
            {QStringLiteral("ownerName"), l.ownerName.value_or(l.owner)},
            {QStringLiteral("ownerImage"), l.ownerImage.value_or(QString())},
            {QStringLiteral("saves"), double(l.saves)},
            {QStringLiteral("score"), double(l.score)},
            {QStringLiteral("editedLabel"), l.editedLabel().value_or(QString())},
            {QStringLiteral("previewPosters"), l.previewPosters},
            {QStringLiteral("isPrivate"), l.isPrivate}};
}

QString ProfileSections::initialOf(const QString &name) const
{
    return displayInitial(name.trimmed());
}

void ProfileSections::openList(QQuickItem *context, const QVariantMap &list) const
{
    // Until the list page lands, a page that names the list and its owner.
    pushPlaceholderPage(Navigator::of(context), list.value(QStringLiteral("name")).toString(),
                        QStringLiteral("by ") + list.value(QStringLiteral("ownerName")).toString());
}

ProfileSections *ProfileSections::create(QQmlEngine *, QJSEngine *)
{
    static auto *sections = new ProfileSections();
    QJSEngine::setObjectOwnership(sections, QJSEngine::CppOwnership);
    return sections;
}

#include "moc_profile_sections.cpp"
