// The process in a Brazilian desktop's locale for the length of a scope:
// setlocale(LC_ALL, "pt_BR.UTF-8"), as a Qt front end sets it from such a
// desktop's environment, so that the C library's printf and strtod write
// and read "1,5". The locale the process had comes back at the end.
#pragma once

#include <clocale>
#include <string>

namespace test_support {

class TBrazilianLocale {
public:
    TBrazilianLocale() {
        const char* old = std::setlocale(LC_ALL, nullptr);
        saved_ = old ? old : "C";
        set_ = std::setlocale(LC_ALL, "pt_BR.UTF-8") != nullptr;
    }
    ~TBrazilianLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    TBrazilianLocale(const TBrazilianLocale&) = delete;
    TBrazilianLocale& operator=(const TBrazilianLocale&) = delete;

    // The C library writes a comma now (scripts/setup generates the locale).
    bool Active() const { return set_ && std::localeconv()->decimal_point == std::string(","); }
    static constexpr const char* kMissing = "the pt_BR.UTF-8 locale is not installed (scripts/setup generates it)";

private:
    std::string saved_;
    bool set_ = false;
};

}  // namespace test_support
