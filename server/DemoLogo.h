// Inside the database side only: the demo company logos are drawn by a small
// backend (libzp_server_cairo.so, cairo), opened when the demo data is made,
// so that a program that opens a database never maps cairo for it.
#pragma once

#include <string>

namespace server::detail {

class TLogoBackend {
public:
    // A 240 x 80 PNG: a rounded band in the colour (0..1 components) with the
    // initials in white; empty when cairo cannot draw it.
    virtual std::string LogoPng(const std::string& sigla, double r, double g, double b) const = 0;

protected:
    ~TLogoBackend() = default;
};

}  // namespace server::detail
