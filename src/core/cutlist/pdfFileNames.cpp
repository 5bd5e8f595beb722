/*
 * Trims the given title and falls back on a translated default when nothing is left. The file
 * names add a translated suffix to that same result, so name and page title agree; cut list and
 * print mode each use their own text keys.
 */
#include "core/cutlist/pdfFileNames.h"

#include "core/base/i18n/I18n.h"
#include "core/records/evaluateExpression.h"

namespace tevro {
namespace {

std::string titleOr(std::string_view title, std::string_view defaultKey) {
    std::string trimmed = trimSpaces(title);
    return trimmed.empty() ? t(defaultKey) : trimmed;
}

}  // namespace

std::string cutListDrawingTitle(std::string_view title) {
    return titleOr(title, "cutlist.pdfBody.defaultDrawingTitle");
}

std::string cutListPdfFileName(std::string_view drawingTitle) {
    return cutListDrawingTitle(drawingTitle) + t("cutlist.pdfBody.cutListFileSuffix");
}

std::string printDrawingTitle(std::string_view title) {
    return titleOr(title, "cutlist.print.pdfDefaultTitle");
}

std::string printPdfFileName(std::string_view title) {
    return printDrawingTitle(title) + t("cutlist.print.pdfFileSuffix");
}

}  // namespace tevro
