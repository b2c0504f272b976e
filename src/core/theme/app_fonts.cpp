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

#include <future>
#include <optional>
#include <system_error>
#include <utility>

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
                                       {"Urbanist", "Urbanist-"},
                                       {"Fraunces", "Fraunces-"},
                                       // The player's episode browser and picture-in-picture title.
                                       {"RobotoMono", "RobotoMono-"},
                                       {"JetBrainsMono", "JetBrainsMono-"}};

constexpr char kFontFolder[] = ":/quintaro/fonts";

struct RegisteredFonts {
    QStringList missing;
    // Family the views ask for -> family the files registered.
    QList<std::pair<QString, QString>> substitutions;
};

// Only the font database, which takes calls from any thread.
RegisteredFonts registerFiles()
{
    RegisteredFonts registered;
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
            registered.missing << name;
            qCWarning(lcStartup) << "font family missing:" << name;
        } else if (registeredAs != name) {
            registered.substitutions.append({name, registeredAs});
        }
    }
    return registered;
}

std::optional<std::future<RegisteredFonts>> &pendingRegistration()
{
    static std::optional<std::future<RegisteredFonts>> pending;
    return pending;
}

bool g_registered = false;

} // namespace

void startRegisteringAppFonts()
{
    auto &pending = pendingRegistration();
    if (pending || g_registered)
        return;
    try {
        pending = std::async(std::launch::async, registerFiles);
    } catch (const std::system_error &) {
        // No thread to spare: registerAppFonts() does it all on its own thread.
    }
}

void waitForAppFonts()
{
    if (auto &pending = pendingRegistration(); pending && pending->valid())
        pending->wait();
}

QStringList registerAppFonts()
{
    static const QStringList missing = [] {
        g_registered = true;
        auto &pending = pendingRegistration();
        const RegisteredFonts registered = pending ? pending->get() : registerFiles();
        // The substitution table has no lock of its own: filled here, on the thread that lays out.
        for (const auto &[name, registeredAs] : registered.substitutions)
            QFont::insertSubstitution(name, registeredAs);
        return registered.missing;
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
