/*
 * Reduces the many spellings of a language to one code and turns codes into display names. The
 * constant arrays are turned once into lookup tables, which the public functions then only read.
 * canonicalLanguage cleans the text, drops one numeric or regional suffix, rejects words that name
 * no language, and then tries codes, names and aliases in that order. languageName takes a shorter
 * road: it knows the codes of the name table but neither the aliases nor the regional suffixes.
 */
#include "features/player/data/language_codes.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

// One language with its codes, canonical code first. The list does not own its elements; they live
// as long as kNamedCodes because that array has static storage.
struct NamedCodes {
    const char *name; // UTF-8
    std::initializer_list<const char *> codes;
};

// English first: the order decides each language's canonical code.
const NamedCodes kNamedCodes[] = {
    {"English", {"eng", "en"}}, {"Spanish", {"spa"}}, {"French", {"fre", "fra"}},
    {"German", {"ger", "deu"}}, {"Italian", {"ita"}}, {"Portuguese", {"por"}},
    {"Russian", {"rus"}}, {"Japanese", {"jpn", "ja"}}, {"Korean", {"kor", "ko"}},
    {"Chinese", {"chi", "zho"}}, {"Arabic", {"ara"}}, {"Hindi", {"hin"}}, {"Tamil", {"tam"}},
    {"Telugu", {"tel"}}, {"Amharic", {"amh"}}, {"Turkish", {"tur"}}, {"Indonesian", {"ind"}},
    {"Thai", {"tha"}}, {"Vietnamese", {"vie"}}, {"Malay", {"may", "msa"}},
    {"Filipino", {"fil", "tgl"}}, {"Polish", {"pol"}}, {"Dutch", {"dut", "nld"}},
    {"Swedish", {"swe"}}, {"Norwegian", {"nor"}}, {"Danish", {"dan"}}, {"Finnish", {"fin"}},
    {"Hebrew", {"heb"}}, {"Ukrainian", {"ukr"}}, {"Czech", {"cze", "ces"}},
    {"Hungarian", {"hun"}}, {"Romanian", {"rum", "ron"}}, {"Greek", {"gre", "ell"}},
    {"Bengali", {"ben"}}, {"Urdu", {"urd"}}, {"Malayalam", {"mal"}}, {"Kannada", {"kan"}},
    {"Marathi", {"mar"}}, {"Punjabi", {"pan"}}, {"Bulgarian", {"bul"}}, {"Estonian", {"est"}},
    {"Lithuanian", {"lit"}}, {"Latvian", {"lav"}}, {"Slovak", {"slo", "slk"}},
    {"Slovenian", {"slv"}}, {"Croatian", {"hrv"}}, {"Serbian", {"srp", "scc"}},
    {"Icelandic", {"isl", "ice"}}, {"Catalan", {"cat"}}, {"Persian", {"per", "fas"}},
    {"Swahili", {"swa"}}, {"Somali", {"som"}}, {"Oromo", {"orm"}}, {"Tigrinya", {"tir"}},
    {"Abkhazian", {"abk"}}, {"Afrikaans", {"afr"}}, {"Albanian", {"alb"}},
    {"Aragonese", {"arg"}}, {"Armenian", {"arm"}}, {"Assamese", {"asm"}},
    {"Asturian", {"ast"}}, {"Azerbaijani", {"aze"}}, {"Basque", {"baq"}},
    {"Belarusian", {"bel"}}, {"Bosnian", {"bos"}}, {"Breton", {"bre"}}, {"Burmese", {"bur"}},
    {"Esperanto", {"epo"}}, {"Georgian", {"geo"}}, {"Scottish Gaelic", {"gla"}},
    {"Irish", {"gle"}}, {"Galician", {"glg"}}, {"Hawaiian", {"haw"}}, {"Igbo", {"ibo"}},
    {"Kazakh", {"kaz"}}, {"Khmer", {"khm"}}, {"Kurdish", {"kur"}},
    {"Luxembourgish", {"ltz"}}, {"Macedonian", {"mac"}}, {"Mongolian", {"mon"}},
    {"Navajo", {"nav"}}, {"Nepali", {"nep"}}, {"Norwegian Nynorsk", {"nno"}},
    {"Norwegian Bokmål", {"nob"}}, {"Occitan", {"oci"}}, {"Odia", {"ori"}},
    {"Pashto", {"pus"}}, {"Scots", {"sco"}}, {"Sinhala", {"sin"}},
    {"Northern Sami", {"sme"}}, {"Sindhi", {"snd"}}, {"Syriac", {"syr"}}, {"Tatar", {"tat"}},
    {"Turkmen", {"tuk"}}, {"Welsh", {"wel"}},
};

// Codes that are not keys of the name table. "no" is deliberately absent: see kNoLanguage.
constexpr std::pair<const char *, const char *> kAliases[] = {
    {"jap", "jpn"}, {"es", "spa"}, {"fr", "fre"}, {"de", "ger"}, {"it", "ita"}, {"pt", "por"},
    {"ru", "rus"}, {"zh", "chi"}, {"ar", "ara"}, {"hi", "hin"}, {"ta", "tam"}, {"te", "tel"},
    {"am", "amh"}, {"tr", "tur"}, {"id", "ind"}, {"th", "tha"}, {"vi", "vie"}, {"ms", "may"},
    {"tl", "fil"}, {"pl", "pol"}, {"nl", "dut"}, {"sv", "swe"}, {"da", "dan"}, {"fi", "fin"},
    {"he", "heb"}, {"uk", "ukr"}, {"cs", "cze"}, {"hu", "hun"}, {"ro", "rum"}, {"el", "gre"},
    {"bn", "ben"}, {"ur", "urd"}, {"ml", "mal"}, {"kn", "kan"}, {"mr", "mar"}, {"pa", "pan"},
    {"bg", "bul"}, {"et", "est"}, {"lt", "lit"}, {"lv", "lav"}, {"sk", "slo"}, {"sl", "slv"},
    {"hr", "hrv"}, {"sr", "srp"}, {"is", "isl"}, {"ca", "cat"}, {"fa", "per"}, {"sw", "swa"},
    {"so", "som"}, {"om", "orm"}, {"ti", "tir"},
};

// "no" is here: a bare "no" in a track list far more often means "none" than Norwegian.
constexpr const char *kNoLanguage[] = {"und", "auto", "unknown", "undetermined", "undefined",
                                       "none", "no", "mul", "mis", "zxx", "original", "org", ""};

// The lookup forms of the constant arrays. Keys are lower case, so a text must be lowered before
// it is looked up.
struct Tables {
    QList<QPair<QString, QString>> table;   // code -> name, in order
    QHash<QString, QString> nameOfCode;
    QHash<QString, QString> codeForName;    // lower-cased name -> first code
    // The target must itself be a canonical code, since canonicalLanguage returns it without a
    // further lookup: "de" has to lead to "ger", not "deu".
    QHash<QString, QString> aliases;
    QSet<QString> noLanguage;
};

const Tables &tables()
{
    // Built on the first call and constant afterwards; the language guarantees that concurrent
    // first calls build it only once.
    static const Tables t = [] {
        Tables out;
        for (const NamedCodes &entry : kNamedCodes) {
            const QString name = QString::fromUtf8(entry.name);
            for (const char *code : entry.codes) {
                const QString c = QString::fromLatin1(code);
                out.table.append({c, name});
                out.nameOfCode.insert(c, name);
                // Later codes of the same name must not replace the first one, or the canonical
                // code would change: German keeps "ger" when "deu" follows.
                if (!out.codeForName.contains(name.toLower()))
                    out.codeForName.insert(name.toLower(), c);
            }
        }
        for (const auto &[alias, code] : kAliases)
            out.aliases.insert(QString::fromLatin1(alias), QString::fromLatin1(code));
        for (const char *value : kNoLanguage)
            out.noLanguage.insert(QString::fromLatin1(value));
        return out;
    }();
    return t;
}

const QRegularExpression &numberedTrack()
{
    // Letters and track number are captured apart, because languageName needs the number again:
    // "eng-2" gives "eng" and "2".
    static const QRegularExpression re(QStringLiteral("^([a-z]{2,3})[-_](\\d+)$"));
    return re;
}

const QRegularExpression &regionSuffix()
{
    // Takes letters only after the separator, so a text cannot match both this and numberedTrack.
    // Four letters leave room for script tags such as "zh-hans".
    static const QRegularExpression re(QStringLiteral("^([a-z]{2,3})[-_][a-z]{2,4}$"));
    return re;
}

} // namespace

const QList<QPair<QString, QString>> &languageNameTable()
{
    return tables().table;
}

std::optional<QString> canonicalLanguage(const std::optional<QString> &value)
{
    QString text = value.value_or(QString()).trimmed().toLower();
    if (text.isEmpty())
        return std::nullopt;
    // At most one suffix goes: once the letters are captured, no separator is left for the next
    // pattern. "en-us-2" matches neither pattern and ends as none.
    if (const auto m = numberedTrack().match(text); m.hasMatch())
        text = m.captured(1);
    if (const auto m = regionSuffix().match(text); m.hasMatch())
        text = m.captured(1);
    const Tables &t = tables();
    // Tested after the suffix is cut, so "und-1" is rejected like "und", and before the lookups,
    // so these words win over them.
    if (t.noLanguage.contains(text))
        return std::nullopt;
    // Goes from code to name and back to the name's first code: "deu" gives "German", which gives
    // "ger". Each name in the table has an entry, so the fallback to text is only a formality.
    if (const auto name = t.nameOfCode.constFind(text); name != t.nameOfCode.cend())
        return t.codeForName.value(name->toLower(), text);
    // The text may be a whole English name: "norwegian" gives "nor", although a bare "no" was
    // turned away above.
    if (const auto code = t.codeForName.constFind(text); code != t.codeForName.cend())
        return *code;
    // Two-letter forms mostly end here: "pt-BR" was cut to "pt" and now becomes "por".
    if (const auto code = t.aliases.constFind(text); code != t.aliases.cend())
        return *code;
    return std::nullopt;
}

QStringList canonicalLanguages(const QStringList &values)
{
    QStringList out;
    for (const QString &value : values) {
        const auto code = canonicalLanguage(value);
        // Compared after conversion, so different spellings of one language collapse: "en",
        // "English", "und", "fr" give "eng", "fre".
        if (code && !out.contains(*code))
            out.append(*code);
    }
    return out;
}

std::optional<QString> languageName(const std::optional<QString> &code)
{
    QString letters = code.value_or(QString()).trimmed().toLower();
    // Only these two codes are nameless here. Others that canonicalLanguage rejects still get a
    // label, such as "MUL" for "mul".
    if (letters.isEmpty() || letters == QLatin1String("und") || letters == QLatin1String("auto"))
        return std::nullopt;
    QString number;
    // The number is kept as written, so that several tracks of one language stay distinguishable:
    // "eng-2" reads "English 2".
    if (const auto m = numberedTrack().match(letters); m.hasMatch()) {
        letters = m.captured(1);
        number = m.captured(2);
    }
    // Aliases are not looked up, so "spa" gives "Spanish" but "es" gives "ES"; pass the text
    // through canonicalLanguage first where a full name is needed.
    const QString name = tables().nameOfCode.value(letters, letters.toUpper());
    return number.isEmpty() ? name : name + QLatin1Char(' ') + number;
}
