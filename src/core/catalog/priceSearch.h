// The web and shop searches offered for a material or a paint, by interface
// language. The sites' hosts are build settings, given by the caller.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/standardEditorModel.h"

namespace tevro {

struct PriceSearchHosts {
    std::string googleJp, googleCom, amazonJp, amazonCom, rakuten;  // "www.example.com"
};

// Two sites for an English interface, three otherwise.
std::vector<LabeledOption> PRICE_SEARCH_SITES();
// The trimmed name, a space, the size in millimetres and "mm"; nothing for a blank name.
std::optional<std::string> priceSearchQuery(std::string_view groupName, const Vec3& size);
// An HTTPS address; nothing for an unknown site.
std::optional<std::string> priceSearchUrl(std::string_view siteId, std::string_view query,
                                          const PriceSearchHosts& hosts);
// Percent-encoding of one URI component: all but A-Z a-z 0-9 - _ . ! ~ * ' ( ).
std::string encodeUriComponent(std::string_view text);

}  // namespace tevro
