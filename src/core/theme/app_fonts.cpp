#include "core/theme/app_fonts.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"
#include "core/utils/log.h"

#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>

namespace {

struct ShippedFamily {
    const char *name;   // the family name views ask for
    const char *prefix; // file name prefix under the resource folder
};

// The files behind "Lufga" are an open family of the same geometric kind; the files keep their
// own internal names ("Outfit ...", "Geist Mono"), so each family is mapped onto the name the
// views use.
// "Fraunces" draws the wordmark only: one weight, upright and italic.
constexpr ShippedFamily kFamilies[] = {{"Lufga", "Lufga-"},
                                       {"GeistMono", "GeistMono-"},
                                       {"JetBrainsMono", "JetBrainsMono-"},
                                       {"Urbanist", "Urbanist-"},
                                       {"Fraunces", "Fraunces-"}};

constexpr char kFontFolder[] = ":/quintaro/fonts";

} // namespace

QStringList registerAppFonts()
{
    static QStringList missing = [] {
        QStringList notFound;
        for (const ShippedFamily &family : kFamilies) {
            QString registeredAs;
            QDirIterator it(QString::fromLatin1(kFontFolder), {QString::fromLatin1(family.prefix) + u"*.woff2"_qs},
                            QDir::Files);
            while (it.hasNext()) {
                QFile file(it.next());
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
                const QStringList names = QFontDatabase::applicationFontFamilies(id);
                if (id < 0 || names.isEmpty()) {
                    qCWarning(lcStartup) << "font file not usable:" << it.fileName();
                    continue;
                }
                // The first name is the family shared by all weights; later ones name a single
                // weight ("Outfit Thin SemiBold").
                if (registeredAs.isEmpty())
                    registeredAs = names.first();
            }
            const QString name = QString::fromLatin1(family.name);
            if (registeredAs.isEmpty()) {
                notFound << name;
                qCWarning(lcStartup) << "font family missing:" << name;
            } else if (registeredAs != name) {
                QFont::insertSubstitution(name, registeredAs);
            }
        }
        return notFound;
    }();
    return missing;
}

QStringList installAppTheme()
{
    const QStringList missing = registerAppFonts();
    QGuiApplication::setFont(AppTypography::bodyStyle(14).font());

    const AppPalette &c = AppPalette::dark();
    QPalette palette;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, c.bg);
        palette.setColor(group, QPalette::WindowText, c.fg);
        palette.setColor(group, QPalette::Base, c.card);
        palette.setColor(group, QPalette::AlternateBase, c.sheet);
        palette.setColor(group, QPalette::Text, c.fg);
        palette.setColor(group, QPalette::PlaceholderText, c.muted);
        palette.setColor(group, QPalette::Button, c.control);
        palette.setColor(group, QPalette::ButtonText, c.fg);
        palette.setColor(group, QPalette::BrightText, c.fg);
        palette.setColor(group, QPalette::Highlight, AppColors::alpha(c.fg, 0.22));
        palette.setColor(group, QPalette::HighlightedText, c.fg);
        palette.setColor(group, QPalette::Light, c.highlight);
        palette.setColor(group, QPalette::Midlight, c.border);
        palette.setColor(group, QPalette::Mid, c.border);
        palette.setColor(group, QPalette::Dark, c.card);
        palette.setColor(group, QPalette::Shadow, Qt::black);
        palette.setColor(group, QPalette::ToolTipBase, c.sheet);
        palette.setColor(group, QPalette::ToolTipText, c.fg);
        palette.setColor(group, QPalette::Link, c.accent);
        palette.setColor(group, QPalette::LinkVisited, c.accent);
    }
    QGuiApplication::setPalette(palette);
    return missing;
}
