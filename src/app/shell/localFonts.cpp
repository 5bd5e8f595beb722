// Fontconfig holds the font list on Linux; the list is read on a worker thread
// because a computer with thousands of fonts takes a moment to walk.
#include "app/shell/localFonts.h"

#include <QCollator>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <set>

#include "core/base/i18n/I18n.h"

#if defined(TEVRO_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

namespace tevro {

// Sorts and filters font lists and, where fontconfig is built in, reads the installed fonts and
// finds a font's file by its PostScript name. listFonts does its work on a pool thread and posts
// the answer back through the application's event loop, while resolveUrl works on the calling
// thread. The list holds one record per PostScript name because that name is the only key
// resolveUrl takes. Without fontconfig there is no source, but sorting and filtering still work.
void sortLocalFonts(std::vector<LocalFontRecord>& fonts) {
    QCollator collator{QLocale(QString::fromStdString(localeForLanguage()))};
    auto compare = [&collator](const std::string& a, const std::string& b) {
        return collator.compare(QString::fromStdString(a), QString::fromStdString(b));
    };
    // The stable sort leaves fonts that compare equal in both names in the order they came.
    std::stable_sort(fonts.begin(), fonts.end(),
                     [&compare](const LocalFontRecord& a, const LocalFontRecord& b) {
                         const int family = compare(a.family, b.family);
                         return family != 0 ? family < 0 : compare(a.fullName, b.fullName) < 0;
                     });
}

std::vector<LocalFontRecord> filterLocalFonts(const std::vector<LocalFontRecord>& fonts,
                                              const std::string& text) {
    // Outer blanks are dropped, so " mono " finds the same fonts as "mono", and blanks alone give
    // the whole list.
    const QString needle = QString::fromStdString(text).trimmed();
    if (needle.isEmpty()) {
        return fonts;
    }
    std::vector<LocalFontRecord> shown;
    for (const LocalFontRecord& font : fonts) {
        if (QString::fromStdString(font.family).contains(needle, Qt::CaseInsensitive) ||
            QString::fromStdString(font.fullName).contains(needle, Qt::CaseInsensitive)) {
            shown.push_back(font);
        }
    }
    return shown;
}

#if defined(TEVRO_HAVE_FONTCONFIG)
namespace {

std::string patternText(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    // Index 0 takes the first value when a font has several. The string belongs to the pattern, so
    // it is copied before the font set is destroyed.
    if (FcPatternGetString(pattern, object, 0, &value) == FcResultMatch && value) {
        return reinterpret_cast<const char*>(value);
    }
    return {};
}

// One record per PostScript name; fonts without one cannot be found again.
std::vector<LocalFontRecord> listWithFontconfig() {
    std::vector<LocalFontRecord> fonts;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_STYLE, FC_POSTSCRIPT_NAME, nullptr);
    // An empty pattern matches every font, and the null configuration means the current one. Each
    // result carries only the properties named in the object set.
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    std::set<std::string> seen;
    for (int i = 0; set && i < set->nfont; ++i) {
        LocalFontRecord record{
            patternText(set->fonts[i], FC_FAMILY), patternText(set->fonts[i], FC_FULLNAME),
            patternText(set->fonts[i], FC_STYLE), patternText(set->fonts[i], FC_POSTSCRIPT_NAME)};
        // The empty test comes first, so blank names never enter the set. Of several fonts with
        // one name, the first listed is kept.
        if (record.postScriptName.empty() || !seen.insert(record.postScriptName).second) {
            continue;
        }
        // A missing full name is put together: family "Foo" with style "Bold" gives "Foo Bold",
        // and without a style just "Foo".
        if (record.fullName.empty()) {
            record.fullName = record.family + (record.style.empty() ? "" : " " + record.style);
        }
        fonts.push_back(std::move(record));
    }
    if (set) {
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return fonts;
}

std::optional<std::string> fileWithFontconfig(const std::string& postScriptName) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_POSTSCRIPT_NAME,
                       reinterpret_cast<const FcChar8*>(postScriptName.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    std::optional<std::string> file;
    if (set && set->nfont > 0) {
        // When several files carry the name, the first one listed is taken.
        file = patternText(set->fonts[0], FC_FILE);
    }
    if (set) {
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // A match without a path counts as no font, so a returned value is never an empty string.
    return file && !file->empty() ? file : std::nullopt;
}

class FontconfigSource : public LocalFontSource {
  public:
    void listFonts(ListAnswer done) override {
        QThreadPool::globalInstance()->start([done = std::move(done)]() mutable {
            std::vector<LocalFontRecord> fonts;
            std::string error;
            if (FcInit()) {
                fonts = listWithFontconfig();
            } else {
                error = "fontconfig could not be started";
            }
            // Queued to the application object, so the answer runs on that object's thread and
            // needs its event loop running. The list is moved along, not copied.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [done = std::move(done), fonts = std::move(fonts), error]() mutable {
                    done(std::move(fonts), error);
                },
                Qt::QueuedConnection);
        });
    }
    LocalFontLookup resolveUrl(const std::string& postScriptName) override {
        if (!FcInit()) {
            return {std::nullopt, "fontconfig could not be started"};
        }
        const std::optional<std::string> file = fileWithFontconfig(postScriptName);
        if (!file) {
            // Both fields stay empty here: an unknown name is an answer, not a failure.
            return {};
        }
        // Tested now so that the caller gets a reason with the path in it, not a file that fails
        // on loading.
        if (!QFileInfo(QString::fromStdString(*file)).isReadable()) {
            return {std::nullopt, "cannot read " + *file};
        }
        return {file, {}};
    }
};

}  // namespace

LocalFontSource* LocalFontSource::system() {
    // One shared source that lives until the program ends; callers must not delete the pointer.
    static FontconfigSource source;
    return &source;
}
#else
LocalFontSource* LocalFontSource::system() {
    return nullptr;
}
#endif

}  // namespace tevro
