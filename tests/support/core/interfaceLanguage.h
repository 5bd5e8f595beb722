// Sets the interface language for one test and gives the previous one back.
#pragma once

#include <string>

#include "core/base/i18n/I18n.h"

namespace tevro::test {

class InterfaceLanguage {
  public:
    explicit InterfaceLanguage(const std::string& language) {
        I18n::getInstance().setLanguage(language);
    }
    ~InterfaceLanguage() { I18n::getInstance().setLanguage(_before); }
    InterfaceLanguage(const InterfaceLanguage&) = delete;
    InterfaceLanguage& operator=(const InterfaceLanguage&) = delete;

  private:
    std::string _before = I18n::getInstance().language();
};

}  // namespace tevro::test
