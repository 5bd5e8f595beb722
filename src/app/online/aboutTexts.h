// The maker's texts of the About dialog: the end-user licence agreement in
// English and Japanese, and the open-source software this build uses.
#pragma once

#include <string>
#include <vector>

namespace tevro {

struct AgreementParagraph {
    enum class Type { Title, Heading, Body } type;
    std::string text;
};

struct LicenseAgreementTexts {
    std::vector<AgreementParagraph> en;
    std::vector<AgreementParagraph> ja;
};

const LicenseAgreementTexts& LICENSE_AGREEMENT_TEXTS();

struct OpenSourceEntry {
    std::string name;
    std::string license;
    std::string url;  // the project's home page
    std::string noteKey;  // last part of an "about.licenses.note." key, or empty
};

struct OpenSourceSection {
    std::string title;
    std::vector<OpenSourceEntry> entries;
};

const std::vector<OpenSourceSection>& OPEN_SOURCE_LICENSES();

}  // namespace tevro
